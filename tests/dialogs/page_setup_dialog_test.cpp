/*
 * Runs the page setup operation against a dialog library double and checks both directions: the
 * record sent to the platform, and the margins, codes and printer settings that come back. A test
 * first installs the platform's behaviour with answer(), then calls the wrapper; the installed
 * handler keeps a copy of the record in seen before it lets the pretended user change it. Cases in
 * a loop share one library and one dialog object, so the call log is cleared wherever a case
 * compares it. Errors stored by an earlier dialog are part of what is tested, since page setup has
 * to reset them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/memory.h"
#include "tests/support/access.h"
#include "tests/support/device_mode_block.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/printer_object_double.h"

using namespace comdlg;
using testing_support::DialogLibraryDouble;
using testing_support::NewDevModeBlock;
using testing_support::PrinterObjectDouble;

namespace {

// All margins of one call, in the wrapper's parameter order.
struct Margins {
    // Here each margin is followed by its minimum, while a RECT runs left, top, right, bottom. The
    // initialiser {1, 0, 2, 0, 3, 0, 4, 0} therefore means left 1, right 2, top 3, bottom 4.
    int32_t left = 0, minLeft = 0, right = 0, minRight = 0, top = 0, minTop = 0, bottom = 0, minBottom = 0;
};

struct PageSetupDialogTest : ::testing::Test {
    DialogLibraryDouble library;
    clsCommonDialog dialog;
    // The record as the wrapper sent it in the latest call, and zeros before the first one.
    PAGESETUPDLG seen{};

    // Must come before the call it is meant for, and stays in force until it is replaced. The
    // handler outlives this function, so it holds result and user by value.
    void answer(BOOL result, std::function<void(PAGESETUPDLG&)> user = {})
    {
        library.onPageSetupDlg = [this, result, user](PAGESETUPDLG* psd) {
            // Copied before user runs, or the checks on what went out would see the user's
            // changes.
            seen = *psd;
            if (user) user(*psd);
            return result;
        };
    }
    // Fixes owner 0 and leaves the margins, paper, orientation and printer sections enabled. The
    // margins and the three codes are passed by reference, so the caller sees what is written
    // back.
    bool call(Margins& m, int32_t units, int32_t& paper, int32_t& orientation, int32_t& quality,
              rt::ObjectRef printer = {})
    {
        return dialog.VBPageSetupDlg(0, false, false, false, false, m.left, m.minLeft, m.right, m.minRight,
                                     m.top, m.minTop, m.bottom, m.minBottom, paper, orientation, quality,
                                     units, printer);
    }
};

TEST_F(PageSetupDialogTest, NoArgumentsGiveZeroMarginsInThousandthsOfAnInch)
{
    answer(0);
    EXPECT_FALSE(dialog.VBPageSetupDlg());
    EXPECT_EQ(seen.lStructSize, 84u);
    EXPECT_EQ(seen.hwndOwner, 0);
    // The two margin flags are set even though the margins are 0, so the platform takes the zeros
    // as given values and not its own defaults.
    EXPECT_EQ(seen.Flags, PSD_MINMARGINS | PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES);
    // The OR of the four sides is 0 just when each side is 0.
    EXPECT_EQ(seen.rtMargin.left | seen.rtMargin.top | seen.rtMargin.right | seen.rtMargin.bottom, 0);
    EXPECT_EQ(seen.rtMinMargin.left | seen.rtMinMargin.top | seen.rtMinMargin.right | seen.rtMinMargin.bottom, 0);
    EXPECT_EQ(seen.hDevMode, 0);
    EXPECT_EQ(seen.hDevNames, 0);
    EXPECT_EQ(seen.ptPaperSize.x | seen.ptPaperSize.y, 0);
    EXPECT_EQ(seen.lpfnPageSetupHook, nullptr);
    EXPECT_EQ(seen.lpfnPagePaintHook, nullptr);
}

TEST_F(PageSetupDialogTest, EachArgumentAddsItsFlag)
{
    // The flags common to every case; a unit flag and the disabling flags come on top.
    const DWORD base = PSD_MINMARGINS | PSD_MARGINS;
    struct Case {
        const char* name;
        std::function<void(clsCommonDialog&)> call;
        DWORD flags;
    } cases[] = {
        {"owner -1 as is", [](clsCommonDialog& d) { d.VBPageSetupDlg(-1); }, base | PSD_INTHOUSANDTHSOFINCHES},
        {"no margins", [](clsCommonDialog& d) { d.VBPageSetupDlg(0, true); },
         base | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEMARGINS},
        {"no orientation", [](clsCommonDialog& d) { d.VBPageSetupDlg(0, false, true); },
         base | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEORIENTATION},
        {"no paper", [](clsCommonDialog& d) { d.VBPageSetupDlg(0, false, false, true); },
         base | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEPAPER},
        {"no printer", [](clsCommonDialog& d) { d.VBPageSetupDlg(0, false, false, false, true); },
         base | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEPRINTER},
        {"units 1",
         [](clsCommonDialog& d) {
             // The last argument is the unit. 0 means thousandths of an inch, and both 1 and the
             // -7 of the next case mean hundredths of a millimetre.
             d.VBPageSetupDlg(0, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -1, 1);
         },
         base | PSD_INHUNDREDTHSOFMILLIMETERS},
        {"units -7",
         [](clsCommonDialog& d) {
             d.VBPageSetupDlg(0, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -1, -7);
         },
         base | PSD_INHUNDREDTHSOFMILLIMETERS},
        {"caller's flags take no part",
         [](clsCommonDialog& d) {
             // Neither the hook bit nor the return-default bit gets into the record; the expected
             // word is the same as for a call without flags.
             d.VBPageSetupDlg(0, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0,
                              rt::ObjectRef{}, int32_t(PSD_ENABLEPAGESETUPHOOK | PSD_RETURNDEFAULT));
         },
         base | PSD_INTHOUSANDTHSOFINCHES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(0);
        c.call(dialog);
        EXPECT_EQ(seen.Flags, c.flags);
    }
    EXPECT_EQ(static_cast<uint32_t>(seen.hwndOwner), 0u);
    answer(0);
    // Here -1 goes out as it is, with all 32 bits set. The file dialogs differ and turn an owner
    // of -1 into 0.
    dialog.VBPageSetupDlg(-1);
    EXPECT_EQ(static_cast<uint32_t>(seen.hwndOwner), 0xFFFFFFFFu);
}

TEST_F(PageSetupDialogTest, MarginsGoOutMultipliedAndComeBackRoundedToEven)
{
    // Every field gets a different value, so a swapped field shows.
    struct Case {
        const char* name;
        // The unit sets the factor: 1000 for inches, 100 for millimetres. A bottom margin of -4 mm
        // goes out as -400, so negative values are not refused.
        int32_t units;
        Margins in;
        RECT margin, minMargin;    // what the dialog is given
        RECT margin2, minMargin2;  // what the user leaves in it
        // A half goes to the even neighbour: 500 / 1000 = 0.5 gives 0, 1500 gives 2 and 2500 gives
        // 2 as well. Other fractions go to the nearest number, as 1270 / 100 = 12.7 gives 13 and
        // 1249 gives 12.
        Margins out;
    } cases[] = {
        {"inches", 0, {1, 0, 2, 0, 3, 0, 4, 0}, {1000, 3000, 2000, 4000}, {0, 0, 0, 0},
         {500, 1500, 2500, 750}, {-500, -1500, -2500, 2147483000}, {0, 0, 2, -2, 2, -2, 1, 2147483}},
        {"millimetres", 1, {20, 1, 5, 2, 10, 3, -4, 4}, {2000, 1000, 500, -400}, {100, 300, 200, 400},
         {1270, 1250, 1350, 1249}, {50, 150, 250, 151}, {13, 0, 14, 2, 12, 2, 12, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(1, [&c](PAGESETUPDLG& psd) {
            psd.rtMargin = c.margin2;
            psd.rtMinMargin = c.minMargin2;
        });
        // A copy, because the call writes its results over the margins it was given.
        Margins m = c.in;
        int32_t paper = 1, orientation = 1, quality = -1;
        EXPECT_TRUE(call(m, c.units, paper, orientation, quality));
        EXPECT_EQ(seen.rtMargin.left, c.margin.left);
        EXPECT_EQ(seen.rtMargin.top, c.margin.top);
        EXPECT_EQ(seen.rtMargin.right, c.margin.right);
        EXPECT_EQ(seen.rtMargin.bottom, c.margin.bottom);
        EXPECT_EQ(seen.rtMinMargin.left, c.minMargin.left);
        EXPECT_EQ(seen.rtMinMargin.top, c.minMargin.top);
        EXPECT_EQ(seen.rtMinMargin.right, c.minMargin.right);
        EXPECT_EQ(seen.rtMinMargin.bottom, c.minMargin.bottom);
        EXPECT_EQ(m.left, c.out.left);
        EXPECT_EQ(m.minLeft, c.out.minLeft);
        EXPECT_EQ(m.right, c.out.right);
        EXPECT_EQ(m.minRight, c.out.minRight);
        EXPECT_EQ(m.top, c.out.top);
        EXPECT_EQ(m.minTop, c.out.minTop);
        EXPECT_EQ(m.bottom, c.out.bottom);
        EXPECT_EQ(m.minBottom, c.out.minBottom);
        // Stays 0 after a confirmed dialog, unlike the file dialogs, which store the platform's 1
        // here. The return value is the one sign of success.
        EXPECT_EQ(dialog.APIReturn(), 0);
        EXPECT_EQ(dialog.ExtendedError(), 0);
    }
}

TEST_F(PageSetupDialogTest, MarginProductsOutsideThirtyTwoBitsOverflowBeforeTheDialog)
{
    // The largest 32-bit value is 2,147,483,647. 2,147,483 inches give 2,147,483,000 and fit; one
    // more gives 2,147,484,000 and does not. In millimetres 21,474,836 gives 2,147,483,600 and
    // fits, while 21,474,837 gives 2,147,483,700. The minimum margins are checked in the same way.
    struct Case { const char* name; int32_t units; Margins in; bool overflows; } cases[] = {
        {"top 2147483 in", 0, {.top = 2147483}, false},
        {"top 2147484 in", 0, {.top = 2147484}, true},
        {"left -2147483 in", 0, {.left = -2147483}, false},
        {"left -2147484 in", 0, {.left = -2147484}, true},
        {"min bottom 2147484 in", 0, {.minBottom = 2147484}, true},
        {"right 21474836 mm", 1, {.right = 21474836}, false},
        {"min right 21474837 mm", 2, {.minRight = 21474837}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(0);
        library.log.clear();
        Margins m = c.in;
        int32_t paper = 1, orientation = 1, quality = -1;
        if (c.overflows) {
            EXPECT_RUNTIME_ERROR(call(m, c.units, paper, orientation, quality), rt::errOverflow);
            // The products are worked out before the platform call, so an overflow opens no
            // dialog.
            EXPECT_EQ(library.log, "");
        } else {
            EXPECT_FALSE(call(m, c.units, paper, orientation, quality));
            EXPECT_EQ(library.log, "PageSetupDlgA;");
        }
        // Holds for both branches: neither an overflow nor a cancel changes the margins.
        EXPECT_EQ(m.top, c.in.top);
        EXPECT_EQ(m.minBottom, c.in.minBottom);
        EXPECT_EQ(dialog.APIReturn(), 0);
        EXPECT_EQ(dialog.ExtendedError(), 0);
    }
}

TEST_F(PageSetupDialogTest, DeviceModeCodesComeBackAndReachThePrinterInOrder)
{
    // The print dialog's settings first: page setup must not change them.
    const HGLOBAL printed = NewDevModeBlock([](DEVMODE& d) { d.dmOrientation = DMORIENT_PORTRAIT; d.dmCopies = 4; });
    // These settings, portrait and 4 copies, are stored in the dialog object and compared again at
    // the end of each case.
    library.onPrintDlg = [printed](PRINTDLG* pd) { pd->hDevMode = printed; return 1; };
    ASSERT_TRUE(dialog.VBPrintDlg(0));

    // The quality is a negative code such as draft or a positive resolution. -32768 is the lowest
    // 16-bit value and shows whether the sign survives the widening to 32 bits.
    struct Case { const char* name; int16_t paper, orientation, quality; } cases[] = {
        {"landscape letter draft", DMPAPER_LETTER, DMORIENT_LANDSCAPE, DMRES_DRAFT},
        {"portrait A4 at 600 dpi", DMPAPER_A4, DMORIENT_PORTRAIT, 600},
        {"user paper, quality -32768", 256, DMORIENT_LANDSCAPE, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new block for each case, since the wrapper frees the one it is handed.
        const HGLOBAL block = NewDevModeBlock([&c](DEVMODE& d) {
            // Differs from the 4 copies of the print dialog, so a mix-up of the two settings
            // shows.
            d.dmCopies = 2;
            d.dmPaperSize = c.paper;
            d.dmOrientation = c.orientation;
            d.dmPrintQuality = c.quality;
        });
        answer(1, [block](PAGESETUPDLG& psd) { psd.hDevMode = block; });
        library.extendedError = PDERR_PRINTERNOTFOUND;  // never asked for
        library.log.clear();
        // A new double for each case, so its list of puts starts empty and can be compared by
        // index.
        auto printer = std::make_shared<PrinterObjectDouble>();
        Margins m;
        // Start values that no case returns, so the codes compared below must come from the block.
        int32_t paper = 0, orientation = 0, quality = 0;
        EXPECT_TRUE(call(m, 0, paper, orientation, quality, printer));
        EXPECT_EQ(paper, c.paper);
        EXPECT_EQ(orientation, c.orientation);
        EXPECT_EQ(quality, c.quality) << "negative codes stay negative";
        ASSERT_EQ(printer->puts.size(), 4u);
        // The order of the four puts is part of the check, and the values arrive as 16-bit
        // variants, not as the 32-bit numbers the caller gets.
        EXPECT_EQ(printer->puts[0], std::make_pair(std::u16string(u"Copies"), rt::Variant(int16_t{2})));
        EXPECT_EQ(printer->puts[1], std::make_pair(std::u16string(u"Orientation"), rt::Variant(c.orientation)));
        EXPECT_EQ(printer->puts[2], std::make_pair(std::u16string(u"PaperSize"), rt::Variant(c.paper)));
        EXPECT_EQ(printer->puts[3], std::make_pair(std::u16string(u"PrintQuality"), rt::Variant(c.quality)));
        // The size is asked for before the block is locked and copied, and the lock is released
        // before the block is freed. The printer gets its values from the copy.
        EXPECT_EQ(library.log, "PageSetupDlgA;GlobalSize;GlobalLock;RtlMoveMemory;GlobalUnlock;GlobalFree;");
        EXPECT_EQ(dialog.ExtendedError(), 0);
        EXPECT_EQ(clsCommonDialogAccess::PrinterSettings(dialog).dmOrientation, DMORIENT_PORTRAIT);
        EXPECT_EQ(clsCommonDialogAccess::PrinterSettings(dialog).dmCopies, 4);
    }
}

TEST_F(PageSetupDialogTest, AnyNonZeroSixteenBitResultConfirms)
{
    // Just the low 16 bits of the result count. 0xFFFF is nonzero there and confirms; 0x10000 has
    // its one bit above them, reads as 0 and counts as a cancel. The file dialogs are stricter and
    // take 1 alone.
    struct Case { BOOL result; bool ok; } cases[] = {{1, true}, {2, true}, {0xFFFF, true}, {0x10000, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // 3000 comes back as 3 when the result confirms; otherwise the 1 passed in must stay.
        answer(c.result, [](PAGESETUPDLG& psd) { psd.rtMargin.top = 3000; });
        library.extendedError = CDERR_DIALOGFAILURE;
        library.log.clear();
        Margins m{.top = 1};
        // Unusual values, so a default written in their place would show. The record has no
        // device-mode block, so they stay even on success.
        int32_t paper = 5, orientation = 6, quality = 7;
        EXPECT_EQ(call(m, 0, paper, orientation, quality), c.ok);
        EXPECT_EQ(m.top, c.ok ? 3 : 1);
        EXPECT_EQ(dialog.APIReturn(), 0);
        EXPECT_EQ(dialog.ExtendedError(), 0);
        EXPECT_EQ(library.log, "PageSetupDlgA;") << "no extended error is fetched, no block read";
        EXPECT_EQ(paper, 5);
        EXPECT_EQ(orientation, 6);
        EXPECT_EQ(quality, 7);
    }
}

TEST_F(PageSetupDialogTest, CancelLeavesEveryArgumentAndClearsAnEarlierError)
{
    // Leaves an error code in the dialog object, which the cancelled page setup has to clear.
    library.onPrintDlg = [](PRINTDLG*) { return 0; };
    library.extendedError = PDERR_NODEFAULTPRN;
    ASSERT_FALSE(dialog.VBPrintDlg(0));
    ASSERT_EQ(dialog.ExtendedError(), PDERR_NODEFAULTPRN);

    const HGLOBAL block = NewDevModeBlock([](DEVMODE& d) { d.dmPaperSize = DMPAPER_A3; });
    // The platform changes the record and hands over a block although it reports a cancel. Taking
    // any of it would turn the margins into 9 and the paper into A3.
    answer(0, [block](PAGESETUPDLG& psd) {
        psd.rtMargin = {9000, 9000, 9000, 9000};
        psd.hDevMode = block;
    });
    auto printer = std::make_shared<PrinterObjectDouble>();
    // Eight different values, so a margin written back to the wrong place shows.
    Margins m{1, 2, 3, 4, 5, 6, 7, 8};
    int32_t paper = 1, orientation = 1, quality = -1;
    EXPECT_FALSE(call(m, 0, paper, orientation, quality, printer));
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(m.minLeft, 2);
    EXPECT_EQ(m.minBottom, 8);
    EXPECT_EQ(paper, 1);
    EXPECT_TRUE(printer->puts.empty());
    EXPECT_EQ(dialog.APIReturn(), 0);
    EXPECT_EQ(dialog.ExtendedError(), 0);
}

TEST_F(PageSetupDialogTest, NoDeviceModeKeepsCodesAndSkipsThePrinter)
{
    // A confirmed dialog can come without a block. The margins sit in the record itself and do not
    // depend on it.
    answer(1, [](PAGESETUPDLG& psd) { psd.rtMargin.left = 2000; psd.hDevMode = 0; });
    auto printer = std::make_shared<PrinterObjectDouble>();
    Margins m;
    int32_t paper = 1, orientation = 1, quality = -1;
    EXPECT_TRUE(call(m, 0, paper, orientation, quality, printer));
    EXPECT_EQ(m.left, 2) << "the margins still come back";
    EXPECT_EQ(paper, 1);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(quality, -1);
    EXPECT_TRUE(printer->puts.empty());
    // With no handle there is nothing to measure, lock or free, so no memory call follows the
    // dialog.
    EXPECT_EQ(library.log, "PageSetupDlgA;");
}

}  // namespace
