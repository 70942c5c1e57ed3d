// The Qt print and page setup dialogs, driven offscreen. No printer is
// installed here, so the dialogs offer the PDF printer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <cstring>
#include <functional>
#include <string>

#include "platform/dialogs/memory.h"
#include "platform/qt/device_contexts.h"
#include "platform/qt/qt_dialog_library.h"
#include "tests/support/device_mode_block.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/dialog_widgets.h"
#include "tests/support/qt/no_dialog_expected.h"

using namespace comdlg;
using comdlg::qt::QtDialogLibrary;
using comdlg::qt::QtLibrary;
using testing_support::NamedChild;
using testing_support::NewDevModeBlock;
using testing_support::NoDialogExpected;
using testing_support::WhenShown;

namespace {

// Copies the structure out while the block is locked, so the result stays usable after the unlock.
// If the block cannot be locked the result is all zeros, which the callers' expectations then
// report.
DEVMODE devModeIn(HGLOBAL block)
{
    DEVMODE d{};
    EXPECT_GE(GlobalSize(block), sizeof d);
    if (const void* p = GlobalLockBlock(block)) {
        std::memcpy(&d, p, sizeof d);
        GlobalUnlockBlock(block);
    }
    return d;
}

// A DEVNAMES block is a header followed by its strings, and wDeviceOffset counts from the start of
// the block, so the name is read relative to p and before the unlock. Each use also checks that
// the block names the default printer. The result is empty if the block cannot be locked.
std::string deviceIn(HGLOBAL block)
{
    std::string device;
    if (const auto* p = static_cast<const char*>(GlobalLockBlock(block))) {
        DEVNAMES names{};
        std::memcpy(&names, p, sizeof names);
        device = p + names.wDeviceOffset;
        EXPECT_EQ(names.wDefault, DN_DEFAULTPRN);
        GlobalUnlockBlock(block);
    }
    return device;
}

// Takes only 32-byte fields, such as dmDeviceName and dmFormName, and reads up to the first NUL,
// so the field must contain one.
std::string nameIn(const BYTE (&field)[32]) { return reinterpret_cast<const char*>(field); }

// A request that is valid as it stands, with the widest page range a WORD can hold. All other
// members are zero, so a handle that is nonzero afterwards was set by the test or by the library.
PRINTDLG newPrintDlg(DWORD flags)
{
    PRINTDLG pd{};
    pd.lStructSize = kPrintDlgSize;
    pd.Flags = flags;
    pd.nFromPage = 1;
    pd.nToPage = 65535;
    pd.nMinPage = 1;
    pd.nMaxPage = 65535;
    return pd;
}

PAGESETUPDLG newPageSetupDlg(DWORD flags)
{
    PAGESETUPDLG psd{};
    psd.lStructSize = kPageSetupDlgSize;
    psd.Flags = flags;
    return psd;
}

TEST(QtPrintDialog, RefusesWhatItCannotShow)
{
    // Shared by two cases that expect different errors: with PD_RETURNDEFAULT a device mode is
    // refused for being there at all, and without it for the printer it names.
    const HGLOBAL unknownPrinter =
        NewDevModeBlock([](DEVMODE& d) { std::strcpy(reinterpret_cast<char*>(d.dmDeviceName), "No Such Printer"); });
    // Each case spoils a fresh, valid request in one respect, so the error can be traced to that
    // change.
    struct Case {
        const char* name;
        std::function<void(PRINTDLG&)> change;
        DWORD error;
    } cases[] = {
        {"size 64", [](PRINTDLG& pd) { pd.lStructSize = 64; }, CDERR_STRUCTSIZE},
        {"size 120", [](PRINTDLG& pd) { pd.lStructSize = 120; }, CDERR_STRUCTSIZE},
        {"print hook", [](PRINTDLG& pd) { pd.Flags |= PD_ENABLEPRINTHOOK; }, CDERR_NOHOOK},
        {"setup template", [](PRINTDLG& pd) { pd.Flags |= PD_ENABLESETUPTEMPLATE; }, CDERR_NOTEMPLATE},
        {"defaults with a device mode", [=](PRINTDLG& pd) { pd.Flags |= PD_RETURNDEFAULT; pd.hDevMode = unknownPrinter; },
         PDERR_RETDEFFAILURE},
        {"a printer not installed", [=](PRINTDLG& pd) { pd.hDevMode = unknownPrinter; }, PDERR_PRINTERNOTFOUND},
        {"a block that is not there", [](PRINTDLG& pd) { pd.hDevMode = 0x7FFFFF00; }, CDERR_MEMLOCKFAILURE},
    };
    QtDialogLibrary& library = QtLibrary();
    // Stands for the whole test: each of these calls has to fail before a dialog comes up.
    NoDialogExpected guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A device context is asked for, so that hDC still being 0 after the failure means
        // something.
        PRINTDLG pd = newPrintDlg(PD_RETURNDC);
        c.change(pd);
        EXPECT_EQ(library.PrintDlgA(&pd), 0);
        // Read straight after the call it belongs to, as the next dialog call replaces the error.
        EXPECT_EQ(library.CommDlgExtendedError(), c.error);
        EXPECT_EQ(pd.hDC, 0);
    }
    PAGESETUPDLG psd = newPageSetupDlg(PSD_MARGINS);
    // The page setup dialog checks its own structure size, apart from the print dialog's.
    psd.lStructSize = 66;
    EXPECT_EQ(library.PageSetupDlgA(&psd), 0);
    EXPECT_EQ(library.CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST(QtPrintDialog, DefaultsWithoutADialogAreThePdfPrinter)
{
    QtDialogLibrary& library = QtLibrary();
    NoDialogExpected guard;
    // PD_RETURNDEFAULT answers without a dialog and needs both handles to be 0 on entry, as
    // newPrintDlg leaves them.
    PRINTDLG pd = newPrintDlg(PD_RETURNDEFAULT | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE);
    ASSERT_EQ(library.PrintDlgA(&pd), 1);
    EXPECT_EQ(library.CommDlgExtendedError(), 0u);
    const DEVMODE d = devModeIn(pd.hDevMode);
    EXPECT_EQ(nameIn(d.dmDeviceName), "PDF");
    EXPECT_EQ(d.dmSize, sizeof(DEVMODE));
    EXPECT_EQ(d.dmCopies, 1);
    EXPECT_EQ(d.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_GT(d.dmPaperSize, 0);
    // Positive values are dots per inch; the draft to high presets of DEVMODE are negative and
    // would fail here.
    EXPECT_GT(d.dmPrintQuality, 0) << "a resolution in dots per inch";
    EXPECT_EQ(deviceIn(pd.hDevNames), "PDF");
    ASSERT_NE(rt::qt::PrinterFromDC(pd.hDC), nullptr);
    // The caller owns the returned device context. Once it is deleted, its handle no longer leads
    // to a printer.
    EXPECT_TRUE(rt::qt::DeleteDC(pd.hDC));
    EXPECT_EQ(rt::qt::PrinterFromDC(pd.hDC), nullptr);
}

TEST(QtPrintDialog, PageRangeCopiesAndCollateComeBack)
{
    // The user makes the same choices in both cases: 3 copies, collated. With the flag they stay
    // in the device mode and nCopies reads 1; without it they go to nCopies and PD_COLLATE, and
    // the device mode is reset to a single uncollated copy. dcCopies equals dmCopies, so that the
    // copies are not made twice, by the printer and by the caller.
    struct Case {
        const char* name;
        DWORD flags;
        WORD nCopies, dmCopies;
        bool collateFlag;
        int16_t dmCollate;
        int dcCopies;
    } cases[] = {
        {"in the device mode", PD_USEDEVMODECOPIESANDCOLLATE, 1, 3, false, DMCOLLATE_TRUE, 3},
        {"to the caller", 0, 3, 1, true, DMCOLLATE_FALSE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PRINTDLG pd = newPrintDlg(PD_RETURNDC | PD_PAGENUMS | c.flags);
        pd.nFromPage = 2;
        pd.nToPage = 5;
        std::string seen;
        // Has to be set up before PrintDlgA, which does not return until the dialog is closed.
        // What the dialog showed at first is noted before anything is changed, to tell the values
        // passed in from those chosen.
        WhenShown<QPrintDialog>([&seen](QPrintDialog& dialog) {
            auto& from = NamedChild<QSpinBox>(dialog, "from");
            auto& to = NamedChild<QSpinBox>(dialog, "to");
            seen = std::to_string(from.value()) + ".." + std::to_string(to.value()) +
                   (NamedChild<QRadioButton>(dialog, "printRange").isChecked() ? " range" : " no range");
            to.setValue(7);
            NamedChild<QSpinBox>(dialog, "copies").setValue(3);
            NamedChild<QCheckBox>(dialog, "collate").setChecked(true);
            dialog.accept();
        });
        ASSERT_EQ(QtLibrary().PrintDlgA(&pd), 1);
        EXPECT_EQ(seen, "2..5 range");
        EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
        EXPECT_FALSE(pd.Flags & PD_SELECTION);
        EXPECT_TRUE(pd.Flags & PD_PRINTTOFILE) << "the PDF printer prints into a file";
        // The user changed only the last page, so the first one comes back as it was given.
        EXPECT_EQ(pd.nFromPage, 2);
        EXPECT_EQ(pd.nToPage, 7);
        EXPECT_EQ(pd.nCopies, c.nCopies);
        EXPECT_EQ((pd.Flags & PD_COLLATE) != 0, c.collateFlag);
        const DEVMODE d = devModeIn(pd.hDevMode);
        EXPECT_EQ(d.dmCopies, c.dmCopies);
        EXPECT_EQ(d.dmCollate, c.dmCollate);
        QPrinter* printer = rt::qt::PrinterFromDC(pd.hDC);
        ASSERT_NE(printer, nullptr);
        // Read before DeleteDC, since the printer is reached through the device context.
        EXPECT_EQ(printer->copyCount(), c.dcCopies);
        EXPECT_EQ(printer->fromPage(), 2);
        EXPECT_EQ(printer->toPage(), 7);
        rt::qt::DeleteDC(pd.hDC);
    }
}

TEST(QtPrintDialog, CollateBoxStartsAsTheCallerSaysWithCopiesInView)
{
    const HGLOBAL collatedPdf = NewDevModeBlock([](DEVMODE& d) {
        std::strcpy(reinterpret_cast<char*>(d.dmDeviceName), "PDF");
        // dmFields says which members count, so this device mode speaks for collation and leaves
        // the copies and the paper open.
        d.dmFields = DM_COLLATE;
        d.dmCollate = DMCOLLATE_TRUE;
    });
    struct Case {
        const char* name;
        DWORD flags;
        HGLOBAL devMode;
        bool ticked;
    } cases[] = {
        {"no collate flag", 0, 0, false},
        {"collate flag", PD_COLLATE, 0, true},
        {"a collated device mode", 0, collatedPdf, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PRINTDLG pd = newPrintDlg(PD_USEDEVMODECOPIESANDCOLLATE | c.flags);
        pd.hDevMode = c.devMode;
        // Starts as the opposite of what is expected, so a handler that never ran fails the check.
        bool ticked = !c.ticked, copiesInView = false;
        WhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
            ticked = NamedChild<QCheckBox>(dialog, "collate").isChecked();
            // isVisible is true only if every parent is shown as well, so a spin box inside a
            // folded panel would fail.
            copiesInView = NamedChild<QSpinBox>(dialog, "copies").isVisible();
            dialog.accept();
        });
        ASSERT_EQ(QtLibrary().PrintDlgA(&pd), 1);
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_TRUE(copiesInView) << "not folded away behind the options button";
        // Nothing was touched in the dialog, so the starting state has to come back. For the
        // "collate flag" case it goes in through Flags and comes out in the device mode.
        EXPECT_EQ(devModeIn(pd.hDevMode).dmCollate, c.ticked ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
    }
}

// The PDF printer is the one device here: it prints into a file, but that
// is the user's choice of a file only where the box could be ticked.
TEST(QtPrintDialog, PrintToFileIsTheBoxNotTheDevice)
{
    // Hiding or disabling the box is each enough to keep the flag off. In the last case the caller
    // passes the flag in, and it survives although the user could not reach the box.
    struct Case {
        const char* name;
        DWORD flags;
        bool toFile;
    } cases[] = {
        {"box shown", 0, true},
        {"box hidden", PD_HIDEPRINTTOFILE, false},
        {"box disabled", PD_DISABLEPRINTTOFILE, false},
        {"box hidden and disabled", PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE, false},
        {"box hidden, disabled and ticked", PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE | PD_PRINTTOFILE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PRINTDLG pd = newPrintDlg(c.flags);
        WhenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
        ASSERT_EQ(QtLibrary().PrintDlgA(&pd), 1);
        EXPECT_EQ((pd.Flags & PD_PRINTTOFILE) != 0, c.toFile);
    }
}

TEST(QtPrintDialog, RangeChoicesAndLimits)
{
    // The page numbers come back unchanged unless the user edits them, even when they lie outside
    // the limits (0 to 9 with limits 3 to 6), run backwards (4 to 2) or go unused because a
    // selection or all pages are printed. 40000 is above 32767, so it would be lost if a page
    // number passed through a signed 16-bit value.
    struct Case {
        const char* name;
        DWORD flags;
        WORD from, to, minPage, maxPage;
        std::function<void(QPrintDialog&)> user;
        DWORD rangeFlags;
        WORD from2, to2;
    } cases[] = {
        {"whole range kept", PD_PAGENUMS, 1, 65535, 1, 65535, {}, PD_PAGENUMS, 1, 65535},
        {"40000 entered", PD_PAGENUMS, 1, 65535, 1, 65535,
         [](QPrintDialog& d) { NamedChild<QSpinBox>(d, "from").setValue(40000); }, PD_PAGENUMS, 40000, 65535},
        {"selection chosen", PD_PAGENUMS, 2, 5, 1, 65535,
         [](QPrintDialog& d) { NamedChild<QRadioButton>(d, "printSelection").setChecked(true); }, PD_SELECTION, 2, 5},
        {"all pages kept", 0, 2, 5, 1, 65535, {}, 0, 2, 5},
        {"pages outside the limits kept", PD_PAGENUMS, 0, 9, 3, 6, {}, PD_PAGENUMS, 0, 9},
        {"no limits given", PD_PAGENUMS, 4, 2, 0, 0, {}, PD_PAGENUMS, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PRINTDLG pd = newPrintDlg(c.flags);
        pd.nFromPage = c.from;
        pd.nToPage = c.to;
        pd.nMinPage = c.minPage;
        pd.nMaxPage = c.maxPage;
        WhenShown<QPrintDialog>([&c](QPrintDialog& dialog) {
            // Cases with {} leave the dialog alone; calling an empty std::function would throw.
            if (c.user) c.user(dialog);
            dialog.accept();
        });
        ASSERT_EQ(QtLibrary().PrintDlgA(&pd), 1);
        // The two flags exclude each other here, and neither of them set means all pages.
        EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_SELECTION), c.rangeFlags);
        EXPECT_EQ(pd.nFromPage, c.from2);
        EXPECT_EQ(pd.nToPage, c.to2);
        EXPECT_EQ(pd.hDC, 0) << "no device context was asked for";
    }
}

TEST(QtPrintDialog, DisabledChoicesCannotBeMade)
{
    PRINTDLG pd = newPrintDlg(PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE);
    // Both start as true, the failing value, so the handler has to run for the test to pass.
    bool rangeOffered = true, selectionOffered = true;
    WhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        rangeOffered = NamedChild<QRadioButton>(dialog, "printRange").isEnabled();
        auto& selection = NamedChild<QRadioButton>(dialog, "printSelection");
        // The choice counts as withdrawn if the button is either disabled or hidden.
        selectionOffered = selection.isEnabled() && !selection.isHidden();
        // click() does nothing on a disabled button, as for a real user, whereas setChecked()
        // would go through.
        NamedChild<QRadioButton>(dialog, "printRange").click();  // refused while disabled
        dialog.accept();
    });
    ASSERT_EQ(QtLibrary().PrintDlgA(&pd), 1);
    EXPECT_FALSE(rangeOffered);
    EXPECT_FALSE(selectionOffered);
    EXPECT_FALSE(pd.Flags & (PD_PAGENUMS | PD_SELECTION));
}

TEST(QtPrintDialog, CancelReturnsZeroWithoutAnError)
{
    // PrintDlgA returns 0 for a cancel and for a failure alike; only an extended error of 0 tells
    // the caller that the user cancelled.
    PRINTDLG pd = newPrintDlg(PD_RETURNDC);
    WhenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(QtLibrary().PrintDlgA(&pd), 0);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDC, 0);
    // After a cancel no block is handed back, so the caller has nothing to free.
    EXPECT_EQ(pd.hDevMode, 0);

    PAGESETUPDLG psd = newPageSetupDlg(PSD_MARGINS);
    WhenShown<QPageSetupDialog>([](QPageSetupDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(QtLibrary().PageSetupDlgA(&psd), 0);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
    EXPECT_EQ(psd.hDevMode, 0);
}

TEST(QtPageSetupDialog, MarginsRoundTripInBothUnits)
{
    // The dialog shows whole units, the structure holds fractions of them: 1500 thousandths show
    // as 1.5 in, and 1270 hundredths as 12.7 mm. The four margins of a case all differ, so two
    // sides mixed up would be noticed.
    struct Case {
        const char* name;
        DWORD unit;
        RECT margins, minimum;
        const char* suffix;
        double shownLeft, shownMinimum;
    } cases[] = {
        {"thousandths of an inch", PSD_INTHOUSANDTHSOFINCHES, {1500, 500, 2500, 1000}, {250, 250, 250, 250}, "in", 1.5, 0.25},
        {"hundredths of a millimetre", PSD_INHUNDREDTHSOFMILLIMETERS, {1270, 2000, 1000, 2540}, {500, 0, 0, 0}, "mm", 12.7, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // PSD_MARGINS and PSD_MINMARGINS make the dialog start from the two rectangles given here.
        PAGESETUPDLG psd = newPageSetupDlg(PSD_MARGINS | PSD_MINMARGINS | c.unit);
        psd.rtMargin = c.margins;
        psd.rtMinMargin = c.minimum;
        double shownLeft = 0, shownMinimum = 0;
        QString suffix;
        WhenShown<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
            auto& left = NamedChild<QDoubleSpinBox>(dialog, "leftMargin");
            shownLeft = left.value();
            shownMinimum = left.minimum();
            suffix = left.suffix();
            dialog.accept();
        });
        ASSERT_EQ(QtLibrary().PageSetupDlgA(&psd), 1);
        EXPECT_DOUBLE_EQ(shownLeft, c.shownLeft);
        EXPECT_DOUBLE_EQ(shownMinimum, c.shownMinimum);
        EXPECT_EQ(suffix.toStdString(), c.suffix);
        // The margins pass through the spin boxes as floating point and still have to return as
        // the same integers, so a conversion that cut off instead of rounding could fail here.
        EXPECT_EQ(psd.rtMargin.left, c.margins.left);
        EXPECT_EQ(psd.rtMargin.top, c.margins.top);
        EXPECT_EQ(psd.rtMargin.right, c.margins.right);
        EXPECT_EQ(psd.rtMargin.bottom, c.margins.bottom);
        EXPECT_EQ(psd.rtMinMargin.left, c.minimum.left);
        // The unit asked for stays set and the other stays clear, so the caller can tell how to
        // read the margins.
        EXPECT_EQ(psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS), c.unit);
        // Portrait, as no orientation was asked for: the paper is higher than it is wide.
        EXPECT_GT(psd.ptPaperSize.y, psd.ptPaperSize.x);
        EXPECT_EQ(deviceIn(psd.hDevNames), "PDF");
    }
}

TEST(QtPageSetupDialog, ChosenPaperAndOrientationComeBackAsCodes)
{
    PAGESETUPDLG psd = newPageSetupDlg(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS);
    psd.rtMargin = {1000, 1000, 1000, 1000};
    WhenShown<QPageSetupDialog>([](QPageSetupDialog& dialog) {
        auto& paper = NamedChild<QComboBox>(dialog, "pageSizeCombo");
        // Matched by its beginning, so text after the paper's name in the entry does not matter.
        paper.setCurrentIndex(paper.findText(QStringLiteral("A5"), Qt::MatchStartsWith));
        NamedChild<QRadioButton>(dialog, "landscape").click();
        // The spin box is in millimetres, so 25.4 comes back as 2540 hundredths in rtMargin.top.
        NamedChild<QDoubleSpinBox>(dialog, "topMargin").setValue(25.4);
        dialog.accept();
    });
    ASSERT_EQ(QtLibrary().PageSetupDlgA(&psd), 1);
    const DEVMODE d = devModeIn(psd.hDevMode);
    EXPECT_EQ(d.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(d.dmPaperSize, DMPAPER_A5);
    // A5 is 148 by 210 mm. The device mode keeps the upright width, 1480 tenths, and states the
    // turn in dmOrientation, while ptPaperSize below is already turned and counts in hundredths:
    // 21000.
    EXPECT_EQ(d.dmPaperWidth, 1480) << "the paper's own width, in tenths of a millimetre";
    EXPECT_EQ(nameIn(d.dmFormName), "A5");
    EXPECT_EQ(psd.rtMargin.top, 2540);
    EXPECT_EQ(psd.ptPaperSize.x, 21000) << "landscape A5 is 210 mm across";
}

TEST(QtPageSetupDialog, DisableFlagsDisableTheirControls)
{
    // Every pass looks at all three controls, so a flag that disabled a second control as well
    // would be caught.
    struct Case { const char* name; DWORD flag; const char* control; } cases[] = {
        {"margins", PSD_DISABLEMARGINS, "topMargin"},
        {"orientation", PSD_DISABLEORIENTATION, "landscape"},
        {"paper", PSD_DISABLEPAPER, "pageSizeCombo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PAGESETUPDLG psd = newPageSetupDlg(c.flag);
        std::string enabled;
        WhenShown<QPageSetupDialog>([&](QPageSetupDialog& dialog) {
            // Gives one digit for each control in the order of the table: "011" for margins, "101"
            // for orientation and "110" for paper.
            for (const auto& other : cases)
                enabled += NamedChild<QWidget>(dialog, other.control).isEnabled() ? "1" : "0";
            dialog.accept();
        });
        ASSERT_EQ(QtLibrary().PageSetupDlgA(&psd), 1);
        std::string expected;
        // Built in the same order as the string from the dialog, with a 0 only where the flag is
        // the one under test.
        for (const auto& other : cases) expected += other.flag == c.flag ? "0" : "1";
        EXPECT_EQ(enabled, expected);
    }
}

}  // namespace
