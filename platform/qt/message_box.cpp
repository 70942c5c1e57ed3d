/*
 * Shows a modal QMessageBox with a single OK button, its icon picked by Buttons; a value asking
 * for more raises errInvalidCall before any window appears.
 */
#include "platform/gui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/runtime/error.h"

namespace rt {

VbMsgBoxResult MsgBox(const Text& Prompt, int32_t Buttons, const Text& Title)
{
    constexpr int32_t kIcons = 0x70;
    // Bits outside the icon mask must be clear: 0x24 leaves 0x04 and raises.
    if ((Buttons & ~kIcons) != vbOKOnly) Raise(errInvalidCall);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (Buttons & kIcons) {
    case 0: break;
    case vbCritical: icon = QMessageBox::Critical; break;
    case vbQuestion: icon = QMessageBox::Question; break;
    case vbExclamation: icon = QMessageBox::Warning; break;
    case vbInformation: icon = QMessageBox::Information; break;
    // The icon bits are one number, not separate flags: 0x50 passes the mask but matches no case.
    default: Raise(errInvalidCall);
    }
    const auto toQString = [](const Text& t) { return QString::fromUtf16(t.data(), qsizetype(t.size())); };
    QMessageBox box(icon, Title.empty() ? QGuiApplication::applicationDisplayName() : toQString(Title),
                    toQString(Prompt), QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The result of exec() is not needed: closing the box with Esc also counts as OK.
    return vbOK;
}

}  // namespace rt
