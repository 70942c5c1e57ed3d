// The runtime's message box, shown offscreen and closed as a user would.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/message_box.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/qt/dialog_driver.h"

using testing_support::WhenShown;

// The handler is set up first, because MsgBox does not return until the box is closed. It copies
// out what the box shows and clicks OK; the expectations then run on the copies.
TEST(MsgBox, ShowsThePromptWithItsIconAndOk)
{
    struct Case {
        const char* name;
        int32_t buttons;
        QMessageBox::Icon icon;
    } cases[] = {
        {"plain", rt::vbOKOnly, QMessageBox::NoIcon},
        {"exclamation", rt::vbExclamation, QMessageBox::Warning},
        {"critical", rt::vbCritical, QMessageBox::Critical},
        {"information", rt::vbInformation, QMessageBox::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title, text;
        // No case expects Question, so a handler that never ran cannot pass the icon check.
        QMessageBox::Icon icon = QMessageBox::Question;
        // Only the count is read after the call, so the pointers are not followed once the box has
        // closed.
        QList<QAbstractButton*> buttons;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = box.buttons();
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(rt::MsgBox(u"\"نامه.txt\" was not saved", c.buttons, u"Zarvelin"), rt::vbOK);
        EXPECT_EQ(title, QStringLiteral("Zarvelin"));
        EXPECT_EQ(text, QString::fromUtf8("\"نامه.txt\" was not saved"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons.size(), 1);
    }
}

TEST(MsgBox, ButtonsOtherThanOkAreRefused)
{
    // An icon does not excuse the buttons: vbExclamation is accepted above by itself, but refused
    // here combined with 3.
    for (int32_t buttons : {1, 4, 5, rt::vbExclamation | 3, 0x80}) {
        SCOPED_TRACE(buttons);
        EXPECT_RUNTIME_ERROR(rt::MsgBox(u"?", buttons), rt::errInvalidCall);
        EXPECT_EQ(testing_support::FindShown<QMessageBox>(), nullptr);
    }
}
