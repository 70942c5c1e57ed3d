// The font dialog of the Qt dialog library, driven offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QValidator>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/qt/qt_dialog_library.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/dialog_widgets.h"
#include "tests/support/qt/no_dialog_expected.h"

using namespace comdlg;
using comdlg::qt::QtLibrary;
using testing_support::ListWith;
using testing_support::Press;
using testing_support::Select;
using testing_support::SizeEdit;
using testing_support::WhenShown;
using testing_support::WithText;

namespace {

// DejaVu Sans is installed with the build's fonts; its plain style is
// called "Book", which Qt's dialog does not take for the plain one.
const QString kFace = QStringLiteral("DejaVu Sans");

int pixels(double points) { return static_cast<int>(std::nearbyint(points * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72.0)); }

// Reads up to the first zero byte, so it is for fields known to hold one; the test of a full field
// compares all bytes instead.
std::string faceOf(const LOGFONT& lf) { return reinterpret_cast<const char*>(lf.lfFaceName); }

// A request ChooseFontA accepts as it stands; tests change what they are about. cf points at the
// lf beside it, so a copy of this struct would still write to the original's font.
struct FontRequest {
    FontRequest()
    {
        std::memcpy(lf.lfFaceName, "DejaVu Sans", 12);
        // Negative means the height of the characters without the extra leading, in pixels; 14 is
        // 10.5 points at 96 dots per inch, matching the 105 tenths in iPointSize.
        lf.lfHeight = -14;
        lf.lfWeight = 400;
        cf.lStructSize = kChooseFontSize;
        cf.lpLogFont = &lf;
        cf.iPointSize = 105;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
        // The bytes run blue, green, red from the top, so 0x80 here is blue.
        cf.rgbColors = 0x00800000;  // navy
    }
    LOGFONT lf{};
    CHOOSEFONT cf{};
};

}  // namespace

TEST(QtChooseFont, ThePickedFontFillsTheRecord)
{
    ASSERT_TRUE(QFontDatabase::hasFamily(kFace));
    FontRequest r;
    QString colorAtStart;
    // Set up before the call, because ChooseFontA does not return until the dialog is closed; the
    // steps run while it waits. What the checks below need is copied into locals.
    WhenShown<QFontDialog>([&](QFontDialog& d) {
        auto* color = d.findChild<QComboBox*>("textColor");
        ASSERT_NE(color, nullptr);
        colorAtStart = color->currentText();
        Select(ListWith(d, "Bold"), "Bold");
        SizeEdit(d)->setText("14");
        WithText<QCheckBox>(d, "&Underline")->click();
        color->setCurrentIndex(color->findText("Red"));
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
    EXPECT_EQ(colorAtStart, "Navy");
    EXPECT_EQ(faceOf(r.lf), "DejaVu Sans");
    EXPECT_EQ(r.lf.lfHeight, -pixels(14));
    EXPECT_EQ(r.lf.lfWeight, 700);
    EXPECT_EQ(r.lf.lfItalic, 0);
    EXPECT_EQ(r.lf.lfUnderline, 1);
    EXPECT_EQ(r.lf.lfStrikeOut, 0);
    EXPECT_EQ(r.cf.iPointSize, 140);
    EXPECT_EQ(r.cf.rgbColors, 0x000000FFu);
    EXPECT_EQ(r.cf.nFontType, BOLD_FONTTYPE | SCREEN_FONTTYPE);
    EXPECT_EQ(r.cf.Flags, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS);
}

TEST(QtChooseFont, StartsFromTheRecordAndKeepsItWhenNothingChanges)
{
    struct Case {
        const char* name;
        LONG weight;
        BYTE italic, underline, strikeOut;
        INT pointSize;
        LONG height;
        WORD type;
        INT pointSizeAfter;
    };
    // A point size above zero wins over the height, and zero means the height decides: minus the
    // pixels of 12 points gives 120. Where both are given they agree only at 96 dots per inch,
    // which does not matter for that reason.
    const Case cases[] = {
        // 10.5 shows as a whole size, yet OK alone must not change it.
        {"plain 10.5", 400, 0, 0, 0, 105, -14, REGULAR_FONTTYPE, 105},
        {"bold italic, the platform's 255 for true", 700, 255, 255, 255, 120, -16, BOLD_FONTTYPE | ITALIC_FONTTYPE, 120},
        {"weight 0 is the normal weight", 0, 0, 0, 0, 90, -12, REGULAR_FONTTYPE, 90},
        {"no point size: from the height", 400, 0, 0, 0, 0, -pixels(12), REGULAR_FONTTYPE, 120},
        // Larger than Qt draws: shown capped, in its own style, and kept.
        {"50000 points", 400, 0, 0, 0, 500000, -66667, REGULAR_FONTTYPE, 500000},
        // Far more points than the size field holds in tenths: the dialog
        // starts from the largest size the field can hand back.
        {"a height beyond the size field", 400, 0, 0, 0, 0, INT_MIN, REGULAR_FONTTYPE, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontRequest r;
        r.lf.lfWeight = c.weight;
        r.lf.lfItalic = c.italic;
        r.lf.lfUnderline = c.underline;
        r.lf.lfStrikeOut = c.strikeOut;
        r.lf.lfHeight = c.height;
        r.cf.iPointSize = c.pointSize;
        QFont shown;
        WhenShown<QFontDialog>([&](QFontDialog& d) {
            shown = d.currentFont();
            Press(d, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
        EXPECT_EQ(shown.family(), kFace);
        EXPECT_EQ(shown.italic(), c.italic != 0);
        EXPECT_EQ(shown.underline(), c.underline != 0);
        EXPECT_EQ(faceOf(r.lf), "DejaVu Sans");
        // Weight 0 asks for the default and comes back as 400, while the flags come back as 1 for
        // whatever nonzero value went in, such as 255.
        EXPECT_EQ(r.lf.lfWeight, c.weight == 0 ? 400 : c.weight);
        EXPECT_EQ(r.lf.lfItalic, c.italic ? 1 : 0);
        EXPECT_EQ(r.lf.lfUnderline, c.underline ? 1 : 0);
        EXPECT_EQ(r.lf.lfStrikeOut, c.strikeOut ? 1 : 0);
        EXPECT_EQ(r.cf.iPointSize, c.pointSizeAfter);
        // Worked out anew from the final size for this screen, not copied from the input: 10.5
        // points give -14 at 96 dots per inch, 9 points give -12.
        EXPECT_EQ(r.lf.lfHeight, -pixels(c.pointSizeAfter / 10.0));
        EXPECT_EQ(r.cf.nFontType, c.type | SCREEN_FONTTYPE);
        EXPECT_EQ(r.cf.rgbColors, 0x00800000u);
    }
}

TEST(QtChooseFont, EffectsOnlyWhenAsked)
{
    FontRequest r;
    r.cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    r.lf.lfUnderline = 1;
    // These start at the opposite of what is expected, so the test fails if the steps are not run.
    bool effectsShown = true;
    bool colorOffered = true;
    int sampleHeight = 0, lineHeight = 0;
    WhenShown<QFontDialog>([&](QFontDialog& d) {
        for (QGroupBox* box : d.findChildren<QGroupBox*>())
            if (!box->findChildren<QCheckBox*>().isEmpty()) effectsShown = box->isVisible();
        colorOffered = d.findChild<QComboBox*>("textColor") != nullptr;
        // The sample shares a row with the hidden effects: it keeps room.
        sampleHeight = d.findChild<QLineEdit*>("qt_fontDialog_sampleEdit")->height();
        lineHeight = QFontMetrics(d.currentFont()).height();
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
    EXPECT_FALSE(effectsShown);
    EXPECT_FALSE(colorOffered);
    EXPECT_GT(sampleHeight, 2 * lineHeight);
    EXPECT_EQ(r.cf.rgbColors, 0x00800000u);
    EXPECT_EQ(r.lf.lfUnderline, 1);  // kept, though not offered
}

TEST(QtChooseFont, AColourOutsideTheSixteenIsKept)
{
    FontRequest r;
    // Red 0x56, green 0x34, blue 0x12, which the list of colours has no entry for; pressing OK
    // must not swap it for a listed one.
    r.cf.rgbColors = 0x00123456;
    WhenShown<QFontDialog>([&](QFontDialog& d) { Press(d, QDialogButtonBox::Ok); });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
    EXPECT_EQ(r.cf.rgbColors, 0x00123456u);
}

TEST(QtChooseFont, SizesStayWithinTheLimits)
{
    FontRequest r;
    r.cf.Flags |= CF_LIMITSIZE;
    r.cf.nSizeMin = 10;
    r.cf.nSizeMax = 12;
    QStringList offered;
    bool refused = false;
    QString message;
    WhenShown<QFontDialog>([&](QFontDialog& d) {
        QListView* sizes = ListWith(d, "11");
        ASSERT_NE(sizes, nullptr);
        // Sizes out of range stay in the model and have their rows hidden, so the rows are what
        // tells which sizes are offered.
        const QStringList all = qobject_cast<QStringListModel*>(sizes->model())->stringList();
        for (int row = 0; row < all.size(); ++row)
            if (!sizes->isRowHidden(row)) offered << all[row];
        SizeEdit(d)->setText("20");
        Press(d, QDialogButtonBox::Ok);
        // Still visible after OK means the dialog refused to close.
        refused = d.isVisible();
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->isVisible() && l->text().startsWith("Size must")) message = l->text();
        // A size within range, without which OK would not close the dialog and ChooseFontA would
        // not return.
        SizeEdit(d)->setText("11");
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
    EXPECT_EQ(offered, QStringList({"10", "11", "12"}));
    EXPECT_TRUE(refused);
    EXPECT_EQ(message, "Size must be between 10 and 12 points.");
    EXPECT_EQ(r.cf.iPointSize, 110);
}

TEST(QtChooseFont, CancelLeavesTheRecord)
{
    FontRequest r;
    const LOGFONT before = r.lf;
    WhenShown<QFontDialog>([&](QFontDialog& d) {
        // Something has to be changed first, or Cancel would have nothing to drop.
        Select(ListWith(d, "Bold"), "Bold");
        Press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 0);
    // Result 0 with code 0 is a cancel; a failure gives 0 with a nonzero code.
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::memcmp(&before, &r.lf, sizeof before), 0);
    EXPECT_EQ(r.cf.iPointSize, 105);
    EXPECT_EQ(r.cf.nFontType, 0);
}

TEST(QtChooseFont, PrinterFontsNeedAPrinter)
{
    struct Case {
        const char* name;
        DWORD flags;
        HDC dc;
        BOOL result;
        WORD type;
    };
    // With both kinds asked for, a missing printer leaves the screen fonts and the call succeeds.
    // Printer fonts alone without a printer are an error, tested below.
    const Case cases[] = {
        {"printer fonts", CF_PRINTERFONTS, 0x20010, 1, PRINTER_FONTTYPE},
        {"both kinds", CF_BOTH, 0x20010, 1, PRINTER_FONTTYPE | SCREEN_FONTTYPE},
        {"both kinds without a printer", CF_BOTH, 0, 1, SCREEN_FONTTYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontRequest r;
        r.cf.Flags = c.flags | CF_INITTOLOGFONTSTRUCT;
        r.cf.hDC = c.dc;
        WhenShown<QFontDialog>([&](QFontDialog& d) { Press(d, QDialogButtonBox::Ok); });
        EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), c.result);
        EXPECT_EQ(r.cf.nFontType, REGULAR_FONTTYPE | c.type);
    }
}

TEST(QtChooseFont, RecordsItCannotTakeFailWithTheirCode)
{
    struct Case {
        const char* name;
        std::function<void(CHOOSEFONT&)> spoil;
        DWORD error;
    };
    // Each entry spoils one thing in a request that would otherwise be accepted, so the code
    // belongs to that one thing.
    const Case cases[] = {
        {"size 59", [](CHOOSEFONT& cf) { cf.lStructSize = 59; }, CDERR_STRUCTSIZE},
        {"no logical font", [](CHOOSEFONT& cf) { cf.lpLogFont = nullptr; }, CDERR_INITIALIZATION},
        {"a hook", [](CHOOSEFONT& cf) { cf.Flags |= CF_ENABLEHOOK; }, CDERR_NOHOOK},
        {"a template", [](CHOOSEFONT& cf) { cf.Flags |= CF_ENABLETEMPLATE; }, CDERR_NOTEMPLATE},
        {"neither screen nor printer fonts", [](CHOOSEFONT& cf) { cf.Flags &= ~CF_SCREENFONTS; }, CFERR_NOFONTS},
        {"printer fonts without a printer",
         [](CHOOSEFONT& cf) { cf.Flags = (cf.Flags & ~CF_SCREENFONTS) | CF_PRINTERFONTS; }, CFERR_NOFONTS},
        {"smallest above largest",
         [](CHOOSEFONT& cf) { cf.Flags |= CF_LIMITSIZE; cf.nSizeMin = 20; cf.nSizeMax = 10; }, CFERR_MAXLESSTHANMIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the call and alive to the end of the case, so a refused record must fail
        // without a dialog opening.
        testing_support::NoDialogExpected guard;
        FontRequest r;
        c.spoil(r.cf);
        EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 0);
        // Asked of a new QtLibrary object, so the code of the last call is not kept in the object
        // it was made on.
        EXPECT_EQ(QtLibrary().CommDlgExtendedError(), c.error);
        EXPECT_EQ(r.cf.iPointSize, 105);
    }
    EXPECT_EQ(QtLibrary().ChooseFontA(nullptr), 0);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(QtChooseFont, FaceNamesStayWithinTheirField)
{
    // A face filling all 32 bytes, cut inside a two-byte character: the
    // dialog reads no further than the field and starts from what it has.
    FontRequest r;
    // No zero byte is left in the field: 31 letters A, then 0xD9, the first half of a two-byte
    // UTF-8 character.
    std::memset(r.lf.lfFaceName, 'A', LF_FACESIZE);
    r.lf.lfFaceName[LF_FACESIZE - 1] = static_cast<BYTE>(0xD9);
    QString startFamily;
    WhenShown<QFontDialog>([&](QFontDialog& d) {
        // A real family is chosen, so the name written back is known whatever the odd one turned
        // into.
        Select(ListWith(d, kFace), kFace);
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
    // All 32 bytes are compared: eleven letters and 21 zeros, so nothing of the longer old name is
    // left behind the new one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.lf.lfFaceName), LF_FACESIZE),
              std::string("DejaVu Sans") + std::string(21, '\0'));
}

TEST(QtChooseFont, AFamilyNamedWithItsFoundryGivesThePlainFaceName)
{
    QString qualified;
    // Qt adds the foundry in brackets to a family made by several, as in Name [Foundry]. The first
    // such family whose bare name is known too is used.
    for (const QString& family : QFontDatabase::families())
        if (family.endsWith(']') && QFontDatabase::hasFamily(family.left(family.lastIndexOf(" [")))) {
            qualified = family;
            break;
        }
    // Depends on the fonts of the machine, so a missing case is skipped, not failed.
    if (qualified.isEmpty()) GTEST_SKIP() << "no family here is made by several foundries";
    FontRequest r;
    WhenShown<QFontDialog>([&](QFontDialog& d) {
        Select(ListWith(d, qualified), qualified);
        Press(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(QtLibrary().ChooseFontA(&r.cf), 1);
    EXPECT_EQ(QString::fromStdString(faceOf(r.lf)), qualified.left(qualified.lastIndexOf(" [")));
}
