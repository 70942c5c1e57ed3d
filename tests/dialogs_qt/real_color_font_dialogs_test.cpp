// The colour and font operations through the real Qt dialogs, driven
// offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QPushButton>

#include "dialogs/clsCommonDialog.h"
#include "platform/runtime/font.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/dialog_widgets.h"

using testing_support::ListWith;
using testing_support::Press;
using testing_support::Select;
using testing_support::SizeEdit;
using testing_support::WhenShown;
using testing_support::WithText;

// Both dialogs are opened from the same object, so a colour added in the first must be held by
// that object and shown again in the second, with the untouched slot 1 still as it was set.
TEST(RealColorDialog, CustomColoursCarryOverBetweenDialogsOfOneObject)
{
    clsCommonDialog d;
    // Colours here keep red in the lowest byte, so 0x00FF0000 is pure blue, and QColor(0x10, 0x20,
    // 0x30) comes back as 0x00302010.
    d.CustomColor(int16_t{1}, 0x00FF0000);  // blue
    QColor shownAt1;
    // The handler is set up before the call because VBChooseColor returns only once the dialog has
    // closed; what it captures can be checked after that.
    WhenShown<QColorDialog>([&](QColorDialog& dialog) {
        shownAt1 = QColorDialog::customColor(1);
        dialog.setCurrentColor(QColor(0x10, 0x20, 0x30));
        WithText<QPushButton>(dialog, "&Add to Custom Colors")->click();
        Press(dialog, QDialogButtonBox::Ok);
    });
    int32_t color = 0x000080FF;
    EXPECT_TRUE(d.VBChooseColor(color, true, true));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(color, 0x00302010);
    EXPECT_EQ(shownAt1, QColor(0, 0, 255));
    EXPECT_EQ(d.CustomColor(int16_t{0}), 0x00302010);

    QColor shownAt0;
    WhenShown<QColorDialog>([&](QColorDialog& dialog) {
        shownAt0 = QColorDialog::customColor(0);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(d.VBChooseColor(color));
    // A cancel overwrites the caller's colour with -1. The extended error stays 0, which tells a
    // cancel from a failure.
    EXPECT_EQ(color, -1);
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), 0);
    EXPECT_EQ(shownAt0, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(d.CustomColor(int16_t{1}), 0x00FF0000);
}

TEST(RealFontDialog, TheChosenFontReachesTheFontObject)
{
    clsCommonDialog d;
    rt::ObjectRef font = rt::NewStdFont();
    font->PutById(rt::DISPID_FONT_NAME, u"DejaVu Sans");
    font->PutById(rt::DISPID_FONT_SIZE, 10.5);
    font->PutById(rt::DISPID_FONT_ITALIC, true);
    QFont start;
    WhenShown<QFontDialog>([&](QFontDialog& dialog) {
        start = dialog.currentFont();
        // The style list holds whole styles, so choosing plain "Bold" also drops the italic the
        // font started with. That is why italic reads false at the end.
        Select(ListWith(dialog, "Bold"), "Bold");
        SizeEdit(dialog)->setText("12");
        WithText<QCheckBox>(dialog, "&Underline")->click();
        auto* colors = dialog.findChild<QComboBox*>("textColor");
        colors->setCurrentIndex(colors->findText("Red"));
        Press(dialog, QDialogButtonBox::Ok);
    });
    // Both are in and out: the colour goes in as 0x00800000 and is replaced by the red picked,
    // 0x000000FF, while flags goes in as 0.
    int32_t color = 0x00800000, flags = 0;
    EXPECT_TRUE(d.VBChooseFont(font, -1, -1, color, 0, 0, flags));
    EXPECT_EQ(start.family(), "DejaVu Sans");
    EXPECT_TRUE(start.italic());
    EXPECT_EQ(color, 0x000000FF);
    EXPECT_EQ(flags, 0x141);
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_NAME), rt::Variant(u"DejaVu Sans"));
    // Currency counts in ten-thousandths, so the typed size 12 is 120000 scaled.
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_SIZE), rt::Variant(rt::Currency::FromScaled(120000)));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_BOLD), rt::Variant(true));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_WEIGHT), rt::Variant(int16_t{700}));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_ITALIC), rt::Variant(false));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_UNDER), rt::Variant(true));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_STRIKE), rt::Variant(false));
}
