// The colour dialog on QColorDialog, and the system colours from the
// desktop's palette.
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/qt/color_ref.h"
#include "platform/qt/dialog_runner.h"
#include "platform/qt/qt_dialog_library.h"
#include "platform/qt/services.h"

namespace comdlg::qt {
namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour number -> the palette role that paints the same thing here.
constexpr std::array<PaletteEntry, 16> kSystemColors{{
    {QPalette::Active, QPalette::Midlight},         // scroll bar
    {QPalette::Active, QPalette::Dark},             // desktop background
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Disabled, QPalette::Highlight},      // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window background
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Button},           // active border
    {QPalette::Inactive, QPalette::Button},         // inactive border
    {QPalette::Active, QPalette::Mid},              // application workspace
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {QPalette::Active, QPalette::Button},           // button face
}};

constexpr int kCustomColors = 16;
using CustomColors = std::array<COLORREF, kCustomColors>;

// What the dialog is asked for.
struct ColorRequest {
    HWND owner;
    DWORD flags;
    QColor start;
    CustomColors custom;
};

// What it hands back. The custom colours come back after a cancel too: the
// user may have changed them before cancelling, as on the platform.
struct ColorAnswer {
    bool confirmed;
    COLORREF chosen;
    CustomColors custom;
};

Outcome<ColorRequest> readColorRequest(const CHOOSECOLOR* cc)
{
    if (!cc) return Failure(CDERR_INITIALIZATION);
    if (cc->lStructSize != kChooseColorSize) return Failure(CDERR_STRUCTSIZE);
    // No hook procedure or template is ever run by this library.
    if (cc->Flags & CC_ENABLEHOOK) return Failure(CDERR_NOHOOK);
    if (cc->Flags & (CC_ENABLETEMPLATE | CC_ENABLETEMPLATEHANDLE)) return Failure(CDERR_NOTEMPLATE);
    if (!cc->lpCustColors) return Failure(CDERR_INITIALIZATION);
    ColorRequest request{cc->hwndOwner, cc->Flags,
                         (cc->Flags & CC_RGBINIT) ? FromColorRef(cc->rgbResult) : QColor(Qt::black), {}};
    std::copy_n(cc->lpCustColors, kCustomColors, request.custom.begin());
    return request;
}

// QColorDialog keeps its custom colours process-wide and saves them to the
// user's QtProject.conf when a dialog is destroyed after they changed. Here
// the caller's table owns them: the scope loads the table into the dialog,
// hands the dialog's changes back, and before the dialog is destroyed puts
// the earlier colours back and points user settings where no file can be made.
// They stay pointed there: the program keeps no settings (it points them
// there at start too), and the dialog library keeps to that on its own.
class CustomColorScope {
public:
    explicit CustomColorScope(const CustomColors& table)
    {
        for (int i = 0; i < kCustomColors; ++i) {
            saved_[i] = QColorDialog::customColor(i);
            loaded_[i] = FromColorRef(table[i]);
            QColorDialog::setCustomColor(i, loaded_[i]);
        }
    }
    CustomColorScope(const CustomColorScope&) = delete;
    CustomColorScope& operator=(const CustomColorScope&) = delete;

    // Entries the user left alone keep their exact value, top byte and all.
    CustomColors writtenBack(CustomColors table) const
    {
        for (int i = 0; i < kCustomColors; ++i) {
            const QColor now = QColorDialog::customColor(i);
            if (now.rgb() != loaded_[i].rgb()) table[i] = ToColorRef(now);
        }
        return table;
    }

    void close()
    {
        for (int i = 0; i < kCustomColors; ++i) QColorDialog::setCustomColor(i, saved_[i]);
        rt::qt::KeepNoUserSettings();
    }

private:
    std::array<QColor, kCustomColors> saved_;
    std::array<QColor, kCustomColors> loaded_;
};

// The part of the dialog where custom colours are defined: the spectrum,
// the luminance bar, the colour fields and the two buttons that feed the
// custom row. The dialog opens with it hidden unless asked to open full; a
// "Define Custom Colors" button shows it, and is disabled when full open is
// prevented. Solid and any colour make no difference on a true-colour
// screen, where every colour is solid.
void arrangeFullOpen(QColorDialog& dialog, DWORD flags)
{
    std::vector<QWidget*> part;
    QBoxLayout* customColumn = nullptr;
    int addButtonAt = -1;
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QByteArray cls = w->metaObject()->className();
        if (cls == "QColorPicker" || cls == "QColorLuminancePicker" || cls == "QColorShower")
            part.push_back(w);
    }
    for (QBoxLayout* column : dialog.findChildren<QBoxLayout*>()) {
        std::vector<int> buttons;
        bool wells = false;
        for (int i = 0; i < column->count(); ++i) {
            QWidget* w = column->itemAt(i)->widget();
            if (!w) continue;
            if (qobject_cast<QPushButton*>(w)) buttons.push_back(i);
            if (QByteArray(w->metaObject()->className()) == "QWellArray") wells = true;
        }
        if (!wells || buttons.size() != 2) continue;
        // Pick Screen Color, then Add to Custom Colors.
        part.push_back(column->itemAt(buttons[0])->widget());
        part.push_back(column->itemAt(buttons[1])->widget());
        // Under Pick Screen Color, the label where picking reports itself:
        // empty, but two lines tall.
        if (QWidget* next = buttons[0] + 1 < column->count() ? column->itemAt(buttons[0] + 1)->widget() : nullptr)
            if (qobject_cast<QLabel*>(next)) part.push_back(next);
        customColumn = column;
        addButtonAt = buttons[1];
    }
    if (!customColumn) return;  // a layout we do not know: leave it all shown

    auto* define = new QPushButton(QColorDialog::tr("&Define Custom Colors >>"), &dialog);
    customColumn->insertWidget(addButtonAt + 1, define);
    const bool full = (flags & CC_FULLOPEN) != 0;
    for (QWidget* w : part) w->setVisible(full);
    define->setEnabled(!full && !(flags & CC_PREVENTFULLOPEN));
    QObject::connect(define, &QPushButton::clicked, &dialog, [define, part] {
        for (QWidget* w : part) w->show();
        define->setEnabled(false);
    });
}

ColorAnswer runColorDialog(const ColorRequest& request)
{
    CustomColorScope custom(request.custom);
    OwnedDialog<QColorDialog> dialog;
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setCurrentColor(request.start);
    arrangeFullOpen(*dialog, request.flags);
    const bool confirmed = RunDialog(*dialog, request.owner) == QDialog::Accepted && !dialog.gone();
    const ColorAnswer answer{confirmed, confirmed ? ToColorRef(dialog->selectedColor()) : 0,
                             custom.writtenBack(request.custom)};
    custom.close();
    return answer;
}

void writeColorAnswer(const ColorAnswer& answer, CHOOSECOLOR& cc)
{
    std::copy(answer.custom.begin(), answer.custom.end(), cc.lpCustColors);
    if (answer.confirmed) cc.rgbResult = answer.chosen;
}

}  // namespace

BOOL QtDialogLibrary::ChooseColorA(CHOOSECOLOR* cc)
{
    const Outcome<ColorRequest> request = readColorRequest(cc);
    if (!request) return fail(request.failure());
    const ColorAnswer answer = runColorDialog(*request);
    writeColorAnswer(answer, *cc);
    return answer.confirmed ? succeed() : fail(kCancelled);
}

COLORREF QtDialogLibrary::GetSysColor(int32_t index)
{
    // An index the platform has no colour for gives 0, as there.
    if (index < 0 || index >= static_cast<int32_t>(kSystemColors.size())) return 0;
    const PaletteEntry& e = kSystemColors[static_cast<std::size_t>(index)];
    return ToColorRef(QApplication::palette().color(e.group, e.role));
}

}  // namespace comdlg::qt
