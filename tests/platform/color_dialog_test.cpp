// The colour dialog and the system colours of the Qt dialog library, driven
// offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <array>
#include <functional>

#include "platform/qt/qt_dialog_library.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/dialog_widgets.h"
#include "tests/support/qt/no_dialog_expected.h"

using namespace comdlg;
using comdlg::qt::QtLibrary;
using testing_support::Press;
using testing_support::WhenShown;
using testing_support::WithText;

namespace {

// QColorPicker is private to Qt and cannot be named as a type here, so it is found by its class
// name. The first match decides; a dialog without one counts as not visible.
bool pickerVisible(QWidget& dialog)
{
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (QByteArray(w->metaObject()->className()) == "QColorPicker") return w->isVisible();
    return false;
}

// Gives the whole settings file as text. A file that is missing or cannot be opened gives an empty
// string, so the checks that nothing was saved also hold when Qt never wrote one.
QString savedSettings()
{
    QFile f(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/QtProject.conf");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A valid request that the tests then alter. The record points into the table beside it, so a
// copied request would still point at the table of the first one.
struct ColorRequest {
    ColorRequest()
    {
        // Sixteen distinct colours: entry 0 is 0x00010203, entry 1 is 0x00020406 and entry 15 is
        // 0x00102030. The bytes stay small enough that none carries into the next, so a swapped
        // slot or channel shows.
        for (int i = 0; i < 16; ++i) table[i] = 0x00010203u * static_cast<COLORREF>(i + 1);
        table[7] = 0xFF00FF00;  // a top byte the dialog cannot show, kept as it is
        cc.lStructSize = kChooseColorSize;
        cc.rgbResult = 0x00204060;
        cc.lpCustColors = table.data();
        cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    }
    std::array<COLORREF, 16> table{};
    CHOOSECOLOR cc{};
};

}  // namespace

TEST(QtChooseColor, ThePickedColourAndANewCustomColourComeBack)
{
    ColorRequest r;
    const std::array<COLORREF, 16> before = r.table;
    std::array<QColor, 16> ownStatics;
    // Qt keeps its custom colours in statics shared by the whole process. They are noted before
    // the call and compared after it, because the dialog shows the request's table through them.
    for (int i = 0; i < 16; ++i) ownStatics[i] = QColorDialog::customColor(i);
    QColor start;
    std::array<QColor, 16> shown;
    WhenShown<QColorDialog>([&](QColorDialog& d) {
        start = d.currentColor();
        for (int i = 0; i < 16; ++i) shown[i] = QColorDialog::customColor(i);
        d.setCurrentColor(QColor(0x12, 0x34, 0x56));
        // The added colour goes to slot 0 as 0x00563412. The colour set afterwards is a separate
        // matter and becomes the result, 0x00EFCDAB.
        WithText<QPushButton>(d, "&Add to Custom Colors")->click();
        d.setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseColorA(&r.cc), 1);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);

    EXPECT_EQ(start, QColor(0x60, 0x40, 0x20));
    // The bytes are unpacked red first. Entry 7 shows as plain green (0, 255, 0), since its top
    // byte has no place in the shown colour, yet the returned table must still hold 0xFF00FF00.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shown[i].rgb(), QColor(before[i] & 0xFF, (before[i] >> 8) & 0xFF, (before[i] >> 16) & 0xFF).rgb()) << i;
    EXPECT_EQ(r.cc.rgbResult, 0x00EFCDABu);
    std::array<COLORREF, 16> expected = before;
    expected[0] = 0x00563412;
    EXPECT_EQ(r.table, expected);

    // Qt's own custom colours are as they were, and nothing was saved.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(QColorDialog::customColor(i), ownStatics[i]) << i;
    EXPECT_FALSE(savedSettings().contains("customColors")) << savedSettings().toStdString();
}

// Cancelling returns 0 with no error and leaves rgbResult alone, but the custom colours are
// written back all the same: the one added before the cancel is in entry 0.
TEST(QtChooseColor, CancelKeepsTheColourButNotTheOldCustomColours)
{
    ColorRequest r;
    WhenShown<QColorDialog>([&](QColorDialog& d) {
        d.setCurrentColor(QColor(0x11, 0x22, 0x33));
        WithText<QPushButton>(d, "&Add to Custom Colors")->click();
        Press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(QtLibrary().ChooseColorA(&r.cc), 0);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
    EXPECT_EQ(r.cc.rgbResult, 0x00204060u);
    EXPECT_EQ(r.table[0], 0x00332211u);
    EXPECT_FALSE(savedSettings().contains("customColors"));
}

TEST(QtChooseColor, StartsBlackWithoutTheInitialColourFlag)
{
    ColorRequest r;
    // The request still carries 0x00204060. Without CC_RGBINIT that value must be ignored, so
    // accepting at once gives black.
    r.cc.Flags = CC_ANYCOLOR;
    QColor start;
    WhenShown<QColorDialog>([&](QColorDialog& d) {
        start = d.currentColor();
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseColorA(&r.cc), 1);
    EXPECT_EQ(start, QColor(Qt::black));
    EXPECT_EQ(r.cc.rgbResult, 0u);
}

// The define button can be used just where the picker is closed and may still open. With full open
// there is nothing left to open, and with opening prevented the picker stays hidden.
TEST(QtChooseColor, FullOpenShowsWhereCustomColoursAreDefined)
{
    struct Case {
        const char* name;
        DWORD flags;
        bool fullAtStart;
        bool defineEnabled;
    };
    const Case cases[] = {
        {"closed, may open", CC_RGBINIT, false, true},
        {"full open", CC_RGBINIT | CC_FULLOPEN, true, false},
        {"opening prevented", CC_RGBINIT | CC_PREVENTFULLOPEN, false, false},
        {"solid colours, closed", CC_RGBINIT | CC_SOLIDCOLOR, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorRequest r;
        r.cc.Flags = c.flags;
        bool full = false, enabled = false, fullAfterClick = false;
        WhenShown<QColorDialog>([&](QColorDialog& d) {
            full = pickerVisible(d);
            QPushButton* define = WithText<QPushButton>(d, "&Define Custom Colors >>");
            ASSERT_NE(define, nullptr);
            enabled = define->isEnabled();
            // Clicked only when enabled, so the picker is expected afterwards if it was open from
            // the start or if the button could open it.
            if (enabled) define->click();
            fullAfterClick = pickerVisible(d);
            Press(d, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(QtLibrary().ChooseColorA(&r.cc), 0);
        EXPECT_EQ(full, c.fullAtStart);
        EXPECT_EQ(enabled, c.defineEnabled);
        EXPECT_EQ(fullAfterClick, c.fullAtStart || c.defineEnabled);
    }
}

// Each case spoils one thing in an otherwise valid record, so the code reported can be traced to
// that one thing.
TEST(QtChooseColor, RecordsItCannotTakeFailWithTheirCode)
{
    struct Case {
        const char* name;
        std::function<void(CHOOSECOLOR&)> spoil;
        DWORD error;
    };
    const Case cases[] = {
        {"size 35", [](CHOOSECOLOR& cc) { cc.lStructSize = 35; }, CDERR_STRUCTSIZE},
        {"size 0", [](CHOOSECOLOR& cc) { cc.lStructSize = 0; }, CDERR_STRUCTSIZE},
        {"no custom colours", [](CHOOSECOLOR& cc) { cc.lpCustColors = nullptr; }, CDERR_INITIALIZATION},
        {"a hook", [](CHOOSECOLOR& cc) { cc.Flags |= CC_ENABLEHOOK; }, CDERR_NOHOOK},
        {"a template", [](CHOOSECOLOR& cc) { cc.Flags |= CC_ENABLETEMPLATE; }, CDERR_NOTEMPLATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands over the call because a refused record has to fail before a dialog comes up.
        testing_support::NoDialogExpected guard;
        ColorRequest r;
        c.spoil(r.cc);
        EXPECT_EQ(QtLibrary().ChooseColorA(&r.cc), 0);
        // The call and this query are made on two separate temporary QtLibrary objects, so the
        // last error has to outlive the object that set it.
        EXPECT_EQ(QtLibrary().CommDlgExtendedError(), c.error);
        EXPECT_EQ(r.cc.rgbResult, 0x00204060u);
    }
    // A null record is refused with the same code as a record without custom colours.
    EXPECT_EQ(QtLibrary().ChooseColorA(nullptr), 0);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(QtGetSysColor, SystemColoursComeFromThePaletteRedInTheLowestByte)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // tests run later would otherwise see these colours.
    const QPalette saved = QApplication::palette();
    QPalette p = saved;
    // Each role gets a colour of its own, so an index answered from the wrong role cannot pass.
    // QColor(0x12, 0x34, 0x56) has to come back as 0x00563412.
    p.setColor(QPalette::Active, QPalette::Base, QColor(0x12, 0x34, 0x56));
    p.setColor(QPalette::Active, QPalette::Text, QColor(0x01, 0x02, 0x03));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(0xFF, 0x00, 0x80));
    p.setColor(QPalette::Active, QPalette::HighlightedText, QColor(0xFE, 0xFD, 0xFC));
    p.setColor(QPalette::Active, QPalette::Button, QColor(0xC0, 0xC1, 0xC2));
    QApplication::setPalette(p);
    struct Case {
        int32_t index;
        COLORREF color;
    };
    // Highlight answers for two indices, the selection and the active caption. The indices -1 and
    // 16 give 0.
    const Case cases[] = {
        {COLOR_WINDOW, 0x00563412}, {COLOR_WINDOWTEXT, 0x00030201}, {COLOR_HIGHLIGHT, 0x008000FF},
        {COLOR_ACTIVECAPTION, 0x008000FF}, {COLOR_HIGHLIGHTTEXT, 0x00FCFDFE}, {COLOR_BTNFACE, 0x00C2C1C0},
        {-1, 0}, {16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(QtLibrary().GetSysColor(c.index), c.color);
    }
    QApplication::setPalette(saved);
}
