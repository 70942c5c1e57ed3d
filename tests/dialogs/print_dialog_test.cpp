/*
 * Drives VBPrintDlg of clsCommonDialog against a double of the dialog library, so no real dialog
 * opens. A handler set on the double receives the PRINTDLG record, plays the user's part by
 * changing it, and returns the library's result. The tests look at both directions: how the
 * arguments become flags and page numbers in the record, and how the record, the result and the
 * device-mode block come back into the arguments, PrinterSettings and the printer object. A
 * handler goes in before the call it serves, and the double's log shows which library calls were
 * made and in what order. The last test calls devmode::Transfer directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "dialogs/clsCommonDialog.h"
#include "dialogs/device_mode.h"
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

// strncpy fills what is left of the 32 bytes with zeros, so "Office" gives 6 letters and 26 nulls.
// A name of 32 bytes or more would be cut off without a terminating null.
void setName(BYTE (&field)[32], const char* utf8) { std::strncpy(reinterpret_cast<char*>(field), utf8, 32); }

// The expected form of a name in DevModeRecord: 32 characters, trailing nulls included. Comparing
// with plain "Office" would fail, because the 26 nulls count in the text's length.
rt::Text padded(rt::Text name)
{
    name.resize(32, u'\0');
    return name;
}

// A printer's device mode: 3 collated copies, landscape A4, high quality.
HGLOBAL threeCollatedCopies()
{
    return NewDevModeBlock([](DEVMODE& d) {
        setName(d.dmDeviceName, "Office");
        d.dmSize = sizeof(DEVMODE);
        d.dmFields = DM_COPIES | DM_COLLATE | DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
        d.dmCopies = 3;
        d.dmCollate = DMCOLLATE_TRUE;
        d.dmOrientation = DMORIENT_LANDSCAPE;
        d.dmPaperSize = DMPAPER_A4;
        d.dmPrintQuality = DMRES_HIGH;
    });
}

struct PrintDialogTest : ::testing::Test {
    // Declared before `dialog`, so it is constructed first and destroyed last, and outlives the
    // object whose calls it receives.
    DialogLibraryDouble library;
    clsCommonDialog dialog;
    PRINTDLG seen{};  // the record as the wrapper filled it

    // The user confirms; `user` plays what they chose.
    void confirm(std::function<void(PRINTDLG&)> user = {}, BOOL result = 1)
    {
        // `user` and `result` are captured by value because the handler runs later, inside
        // VBPrintDlg, when the parameters of confirm() are gone.
        library.onPrintDlg = [this, user, result](PRINTDLG* pd) {
            // The copy is taken before anything is changed. `seen` therefore shows only what went
            // in, and its hDC is still 0 although the next line sets one.
            seen = *pd;
            pd->hDC = 0x5150;
            // The default `user` is an empty std::function, and calling that would throw.
            if (user) user(*pd);
            return result;
        };
    }
    void cancel()
    {
        // Returns 0 and leaves the library's extendedError alone, so a test that sets no error
        // sees a plain cancel.
        library.onPrintDlg = [this](PRINTDLG* pd) {
            seen = *pd;
            return 0;
        };
    }
};

TEST_F(PrintDialogTest, OnlyHdcOffersAllPagesWithHiddenDisabledPrintToFile)
{
    cancel();
    // An arbitrary value that a cancelled dialog must leave in place; a 0 here could not be told
    // from a cleared argument.
    int32_t hdc = 77;
    EXPECT_FALSE(dialog.VBPrintDlg(hdc));
    // The size of the 32-bit record without padding: six 4-byte fields, five 2-byte fields and
    // eight more 4-byte fields, 24 + 10 + 32 = 66. Padding to a multiple of four would make it 68.
    EXPECT_EQ(seen.lStructSize, 66u);
    EXPECT_EQ(seen.hwndOwner, 0);
    EXPECT_EQ(seen.Flags, PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE | PD_DISABLEPRINTTOFILE |
                              PD_HIDEPRINTTOFILE);
    EXPECT_EQ(seen.nFromPage, 1);
    // The page fields are unsigned 16-bit numbers, so a last page of -1 arrives as 65535, which is
    // also the upper limit in nMaxPage.
    EXPECT_EQ(seen.nToPage, 65535);
    EXPECT_EQ(seen.nMinPage, 1);
    EXPECT_EQ(seen.nMaxPage, 65535);
    EXPECT_EQ(seen.nCopies, 0);
    EXPECT_EQ(seen.hDevMode, 0);
    EXPECT_EQ(seen.hDevNames, 0);
    EXPECT_EQ(seen.hDC, 0);
    EXPECT_EQ(seen.lpfnPrintHook, nullptr);
    EXPECT_EQ(seen.lpfnSetupHook, nullptr);
    EXPECT_EQ(seen.lpPrintTemplateName, nullptr);
    EXPECT_EQ(hdc, 77);
    EXPECT_EQ(dialog.APIReturn(), 0);
    EXPECT_EQ(dialog.ExtendedError(), 0);
}

// Each row gives the arguments up to the one it is about, mostly at their defaults, and compares
// the whole flag word, so a flag too many fails just as a missing one does.
TEST_F(PrintDialogTest, EachArgumentAddsItsFlag)
{
    const DWORD always = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    // Present unless the caller turns them off: asking to show the box drops only the hide flag,
    // and a further false for the disabling argument drops the other.
    const DWORD hidden = PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE;
    struct Case {
        const char* name;
        std::function<void(clsCommonDialog&)> call;
        DWORD flags;
    } cases[] = {
        {"range 1", [](clsCommonDialog& d) { d.VBPrintDlg(0, 1); }, always | hidden | PD_PAGENUMS},
        {"range 2", [](clsCommonDialog& d) { d.VBPrintDlg(0, 2); }, always | hidden | PD_SELECTION},
        {"range 3 is all", [](clsCommonDialog& d) { d.VBPrintDlg(0, 3); }, always | hidden},
        {"range -1 is all", [](clsCommonDialog& d) { d.VBPrintDlg(0, -1); }, always | hidden},
        {"no page numbers", [](clsCommonDialog& d) { d.VBPrintDlg(0, 0, true); }, always | hidden | PD_NOPAGENUMS},
        {"no selection", [](clsCommonDialog& d) { d.VBPrintDlg(0, 0, false, 1, -1, true); },
         always | hidden | PD_NOSELECTION},
        {"shown print to file",
         [](clsCommonDialog& d) { d.VBPrintDlg(0, 0, false, 1, -1, false, 0, true); },
         always | PD_DISABLEPRINTTOFILE},
        {"shown enabled print to file",
         [](clsCommonDialog& d) { d.VBPrintDlg(0, 0, false, 1, -1, false, 0, true, false); }, always},
        {"print to file ticked",
         [](clsCommonDialog& d) { d.VBPrintDlg(0, 0, false, 1, -1, false, 0, false, true, true); },
         always | hidden | PD_PRINTTOFILE},
        {"collate",
         [](clsCommonDialog& d) { d.VBPrintDlg(0, 0, false, 1, -1, false, 0, false, true, false, true); },
         always | hidden | PD_COLLATE},
        {"no warning",
         [](clsCommonDialog& d) {
             d.VBPrintDlg(0, 0, false, 1, -1, false, 0, false, true, false, false, true);
         },
         always | hidden | PD_NOWARNING},
        {"caller's flags take no part",
         [](clsCommonDialog& d) {
             // The last argument holds flags of the caller's own. The expected word is the same as
             // without them, so neither the hook nor the selection nor the return-default flag
             // reaches the record.
             d.VBPrintDlg(0, 0, false, 1, -1, false, 0, false, true, false, false, false, 0,
                          rt::ObjectRef{}, int32_t(PD_ENABLEPRINTHOOK | PD_SELECTION | PD_RETURNDEFAULT));
         },
         always | hidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cancel();
        c.call(dialog);
        EXPECT_EQ(seen.Flags, c.flags);
    }
}

TEST_F(PrintDialogTest, ConfirmedChoicesComeBackInTheArguments)
{
    struct Case {
        const char* name;
        int32_t range;
        std::function<void(PRINTDLG&)> user;
        // The values expected in the caller's variables after the call; `range` above is the one
        // passed in.
        int32_t range2, from2, to2;
    } cases[] = {
        {"range kept", 1, {}, 1, 2, 5},
        {"selection chosen instead", 1,
         [](PRINTDLG& pd) { pd.Flags = (pd.Flags & ~PD_PAGENUMS) | PD_SELECTION; }, 2, 2, 5},
        {"page numbers win over selection", 0,
         [](PRINTDLG& pd) { pd.Flags |= PD_PAGENUMS | PD_SELECTION; }, 1, 2, 5},
        {"range 3 kept comes back as all", 3, {}, 0, 2, 5},
        {"40000 chosen", 1, [](PRINTDLG& pd) { pd.nFromPage = 40000; pd.nToPage = 65535; }, 1, -25536, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        confirm(c.user);
        // Set anew for each row, because the call writes its results into these variables. In the
        // row with 40000, `from` comes back as 40000 - 65536 = -25536 and `to` as -1.
        int32_t hdc = 0, range = c.range, from = 2, to = 5;
        EXPECT_TRUE(dialog.VBPrintDlg(hdc, range, false, from, to));
        EXPECT_EQ(seen.nFromPage, 2);
        EXPECT_EQ(seen.nToPage, 5);
        EXPECT_EQ(hdc, 0x5150);
        EXPECT_EQ(range, c.range2);
        EXPECT_EQ(from, c.from2);
        EXPECT_EQ(to, c.to2);
        EXPECT_EQ(dialog.APIReturn(), 1);
        EXPECT_EQ(dialog.ExtendedError(), 0);
    }
}

// Page numbers are accepted as signed 16-bit values and carried as unsigned ones. On the way in
// -32768 becomes 32768 and -1 becomes 65535; on the way out the same bits are read as signed
// again, so the caller gets back what was passed.
TEST_F(PrintDialogTest, PageNumbersNarrowToSixteenBits)
{
    confirm();
    int32_t from = -32768, to = -1;
    EXPECT_TRUE(dialog.VBPrintDlg(0, 1, false, from, to));
    EXPECT_EQ(seen.nFromPage, 32768);
    EXPECT_EQ(seen.nToPage, 65535);
    EXPECT_EQ(from, -32768);
    EXPECT_EQ(to, -1);

    // One step outside the range -32768 to 32767 on either side is an overflow. 65535 is refused
    // too, although -1 would put that very number into the record.
    struct Case { const char* name; int32_t from, to; } overflows[] = {
        {"from 32768", 32768, -1}, {"to 32768", 1, 32768}, {"to -32769", 1, -32769}, {"from 65535", 65535, 1},
    };
    for (const auto& c : overflows) {
        SCOPED_TRACE(c.name);
        // Drops the calls logged by the confirmed dialog above and by earlier rows, so that an
        // empty log means the error came before any library call.
        library.log.clear();
        int32_t hdc = 9, range = 1, f = c.from, t = c.to;
        EXPECT_RUNTIME_ERROR(dialog.VBPrintDlg(hdc, range, false, f, t), rt::errOverflow);
        EXPECT_EQ(library.log, "") << "no dialog is shown";
        EXPECT_EQ(hdc, 9);
        EXPECT_EQ(f, c.from);
        // The confirmed dialog above left 1 here, so the 0 shows that the old result is cleared
        // even when the call ends in an overflow.
        EXPECT_EQ(dialog.APIReturn(), 0);
        EXPECT_EQ(dialog.ExtendedError(), 0);
    }
}

TEST_F(PrintDialogTest, PrintToFileAndOwnerPassAsGiven)
{
    // The box goes in unticked and the user ticks it, so the true that comes back can only stem
    // from the returned flags.
    confirm([](PRINTDLG& pd) { pd.Flags |= PD_PRINTTOFILE; });
    bool printToFile = false;
    EXPECT_TRUE(dialog.VBPrintDlg(0, 0, false, 1, -1, false, 0, true, false, printToFile, false, false, -1));
    EXPECT_TRUE(printToFile);
    EXPECT_EQ(static_cast<uint32_t>(seen.hwndOwner), 0xFFFFFFFFu) << "-1 is a handle, not no owner";

    // The reverse: printToFile is now true from the first call, goes in ticked, and comes back
    // false once the flag is cleared.
    confirm([](PRINTDLG& pd) { pd.Flags &= ~PD_PRINTTOFILE; });
    EXPECT_TRUE(dialog.VBPrintDlg(0, 0, false, 1, -1, false, 0, true, false, printToFile));
    EXPECT_FALSE(printToFile);
}

TEST_F(PrintDialogTest, CopiesAndCollateReachAPrinterObjectThatLacksAProperty)
{
    const HGLOBAL block = threeCollatedCopies();
    confirm([block](PRINTDLG& pd) { pd.hDevMode = block; });
    auto printer = std::make_shared<PrinterObjectDouble>();
    // PaperSize is missing from the object and Orientation raises an error when set. Neither may
    // stop the transfer: Copies before them and PrintQuality after them must still arrive.
    printer->lacking.insert(u"PaperSize");
    printer->refusing[u"Orientation"] = rt::errInvalidPropertyValue;
    int16_t copies = 0;
    bool collate = false;
    rt::ObjectRef object = printer;
    EXPECT_TRUE(dialog.VBPrintDlg(0, 0, false, 1, -1, false, copies, false, true, false, collate,
                                  false, 0, object));
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(collate);
    ASSERT_EQ(printer->puts.size(), 2u);
    EXPECT_EQ(printer->puts[0].first, u"Copies");
    EXPECT_EQ(printer->puts[0].second, rt::Variant(int16_t{3}));
    EXPECT_EQ(printer->puts[1].first, u"PrintQuality");
    EXPECT_EQ(printer->puts[1].second, rt::Variant(int16_t{DMRES_HIGH}));
    // The values the printer object would not take are still kept here, since the settings come
    // from the block and do not depend on the object.
    const DevModeRecord& settings = clsCommonDialogAccess::PrinterSettings(dialog);
    EXPECT_EQ(settings.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(settings.dmPaperSize, DMPAPER_A4);
    // The size is asked before the block is locked, and the block is unlocked before it is freed.
    // CommDlgExtendedError is absent because a confirmed dialog has no error to fetch.
    EXPECT_EQ(library.log, "PrintDlgA;GlobalSize;GlobalLock;RtlMoveMemory;GlobalUnlock;GlobalFree;");
}

TEST_F(PrintDialogTest, CollateOnlyForOne)
{
    // Exactly 1 counts as collated. Other nonzero values do not, not even -1, which is how a Basic
    // True looks as a number.
    for (int16_t value : {int16_t{1}, int16_t{0}, int16_t{2}, int16_t{-1}}) {
        SCOPED_TRACE(value);
        const HGLOBAL block = NewDevModeBlock([value](DEVMODE& d) { d.dmCollate = value; d.dmCopies = 1; });
        confirm([block](PRINTDLG& pd) { pd.hDevMode = block; });
        // Starts as the opposite of the expected result, so an argument left untouched would fail.
        // For 0, 2 and -1 it goes in as true and sets PD_COLLATE, yet comes back false: the block
        // decides, not the flag.
        bool collate = value != 1;
        EXPECT_TRUE(dialog.VBPrintDlg(0, 0, false, 1, -1, false, 0, false, true, false, collate));
        EXPECT_EQ(collate, value == 1);
    }
}

TEST_F(PrintDialogTest, ResultIsTakenAsSixteenBits)
{
    // Only the low 16 bits count, read as signed: 0x10001 becomes 1 and succeeds, 0xFFFF becomes
    // -1, and 0x10000 becomes 0 and looks like a cancel. Success means exactly 1, so 2 fails as
    // well.
    struct Case { BOOL result; bool ok; int32_t apiReturn; } cases[] = {
        {1, true, 1}, {0x10001, true, 1}, {2, false, 2}, {0xFFFF, false, -1}, {0x10000, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        confirm({}, c.result);
        library.extendedError = c.ok ? 0 : PDERR_NODEFAULTPRN;
        int32_t hdc = 0;
        EXPECT_EQ(dialog.VBPrintDlg(hdc), c.ok);
        EXPECT_EQ(dialog.APIReturn(), c.apiReturn);
        EXPECT_EQ(dialog.ExtendedError(), c.ok ? 0 : PDERR_NODEFAULTPRN);
        // The handler writes 0x5150 into the record in every row, but the caller's variable takes
        // it only on success.
        EXPECT_EQ(hdc, c.ok ? 0x5150 : 0);
    }
}

TEST_F(PrintDialogTest, CancelAndFailureLeaveEverythingAsPassed)
{
    // A confirmed dialog first, so there are settings to keep.
    const HGLOBAL block = threeCollatedCopies();
    confirm([block](PRINTDLG& pd) { pd.hDevMode = block; });
    ASSERT_TRUE(dialog.VBPrintDlg(0));
    // A copy rather than a reference, so later changes to the dialog's settings could not change
    // the value compared against.
    const DevModeRecord before = clsCommonDialogAccess::PrinterSettings(dialog);

    // Both rounds return 0 from the dialog. Only the extended error tells a cancel, 0, from a
    // failure.
    for (DWORD error : {DWORD{0}, DWORD(PDERR_NODEFAULTPRN)}) {
        SCOPED_TRACE(error);
        // Fills the record with results and then returns 0, so each of them must be ignored. They
        // differ from the caller's values, for example page 7 against 3, so one that leaked
        // through would show.
        library.onPrintDlg = [block](PRINTDLG* pd) {
            pd->hDC = 1;
            pd->Flags |= PD_PAGENUMS | PD_PRINTTOFILE;
            pd->nFromPage = 7;
            pd->hDevMode = block;
            return 0;
        };
        library.extendedError = error;
        library.log.clear();
        auto printer = std::make_shared<PrinterObjectDouble>();
        int32_t hdc = 5, range = 2, from = 3, to = 4;
        int16_t copies = 8;
        bool printToFile = false, collate = false;
        rt::ObjectRef object = printer;
        EXPECT_FALSE(dialog.VBPrintDlg(hdc, range, false, from, to, false, copies, true, false,
                                       printToFile, collate, false, 0, object));
        EXPECT_EQ(dialog.APIReturn(), 0);
        EXPECT_EQ(dialog.ExtendedError(), static_cast<int32_t>(error));
        EXPECT_EQ(library.log, "PrintDlgA;CommDlgExtendedError;GlobalFree;") << "the block is freed unread";
        EXPECT_EQ(hdc, 5);
        EXPECT_EQ(range, 2);
        EXPECT_EQ(from, 3);
        EXPECT_EQ(to, 4);
        EXPECT_EQ(copies, 8);
        EXPECT_FALSE(printToFile);
        EXPECT_FALSE(collate);
        EXPECT_TRUE(printer->puts.empty());
        EXPECT_EQ(clsCommonDialogAccess::PrinterSettings(dialog).dmCopies, before.dmCopies);
    }
}

TEST_F(PrintDialogTest, NoUsableDeviceModeLeavesSettingsCopiesAndPrinter)
{
    // A first dialog puts "Office" and 3 copies into the settings, which the rows below must find
    // unchanged.
    const HGLOBAL block = threeCollatedCopies();
    confirm([block](PRINTDLG& pd) { pd.hDevMode = block; });
    ASSERT_TRUE(dialog.VBPrintDlg(0));

    // The block's size is asked of the library; nothing is locked or read
    // when it cannot hold the fields, and what was handed back is freed.
    struct Case { const char* name; HGLOBAL block; const char* calls; } cases[] = {
        {"no block", 0, "PrintDlgA;"},
        {"unknown handle", 0x7FFF0000, "PrintDlgA;GlobalSize;GlobalFree;"},
        {"block shorter than the fields", NewDevModeBlock([](DEVMODE& d) { d.dmCopies = 9; }, 100),
         "PrintDlgA;GlobalSize;GlobalFree;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // PD_PAGENUMS turns the range from 0 to 1, which shows that an unusable block spoils only
        // what is read from it and not the rest of the record.
        confirm([&c](PRINTDLG& pd) { pd.hDevMode = c.block; pd.Flags |= PD_PAGENUMS; });
        library.log.clear();
        auto printer = std::make_shared<PrinterObjectDouble>();
        int16_t copies = 8;
        bool collate = false;
        int32_t range = 0;
        rt::ObjectRef object = printer;
        EXPECT_TRUE(dialog.VBPrintDlg(0, range, false, 1, -1, false, copies, false, true, false,
                                      collate, false, 0, object));
        EXPECT_EQ(range, 1) << "the dialog's other results still come back";
        // Still the caller's 8. Had the 100-byte block been read, its 9 copies would show up here,
        // but 100 bytes are fewer than the 122 the transfer needs.
        EXPECT_EQ(copies, 8);
        EXPECT_FALSE(collate);
        EXPECT_TRUE(printer->puts.empty());
        EXPECT_EQ(clsCommonDialogAccess::PrinterSettings(dialog).dmCopies, 3);
        EXPECT_EQ(clsCommonDialogAccess::PrinterSettings(dialog).dmDeviceName, padded(u"Office"));
        // A handle of 0 leads to neither a size query nor a free. Any other handle is freed, even
        // one whose size query rules out reading it.
        EXPECT_EQ(library.log, c.calls);
    }
}

TEST_F(PrintDialogTest, TransferCopiesOneHundredTwentyTwoBytesAndConvertsTheNames)
{
    // The block is 16 bytes longer than DEVMODE, matching dmDriverExtra. The extra bytes must not
    // disturb the transfer, which stops before them.
    const HGLOBAL block = NewDevModeBlock([](DEVMODE& d) {
        setName(d.dmDeviceName, "\xDA\x86\xD8\xA7\xD9\xBE\xDA\xAF\xD8\xB1");  // a Persian printer name
        setName(d.dmFormName, "A4");
        d.dmSpecVersion = 0x0401;
        d.dmSize = sizeof(DEVMODE);
        d.dmDriverExtra = 16;
        d.dmFields = 0x8000FFFF;
        d.dmPaperLength = 2970;
        d.dmPaperWidth = 2100;
        d.dmScale = 100;
        d.dmDuplex = 2;
        d.dmLogPixels = 600;
        d.dmPelsHeight = 0xFFFFFFFF;
        d.dmDisplayFlags = 0x12345678;
        d.dmDisplayFrequency = 0xABCD0001;
    }, sizeof(DEVMODE) + 16);
    confirm([block](PRINTDLG& pd) { pd.hDevMode = block; });
    ASSERT_TRUE(dialog.VBPrintDlg(0));
    const DevModeRecord& s = clsCommonDialogAccess::PrinterSettings(dialog);
    // The ten UTF-8 bytes become five characters, and the padding is counted after the conversion:
    // 5 characters and 27 nulls, not 22.
    EXPECT_EQ(s.dmDeviceName, padded(u"\u0686\u0627\u067E\u06AF\u0631"));
    EXPECT_EQ(s.dmFormName, padded(u"A4"));
    EXPECT_EQ(s.dmSpecVersion, 0x0401);
    EXPECT_EQ(s.dmSize, sizeof(DEVMODE));
    EXPECT_EQ(s.dmDriverExtra, 16);
    // The record's field is signed, so with the top bit set it is negative; the cast allows a
    // comparison with the unsigned pattern.
    EXPECT_EQ(static_cast<uint32_t>(s.dmFields), 0x8000FFFFu);
    EXPECT_EQ(s.dmPaperLength, 2970);
    EXPECT_EQ(s.dmPaperWidth, 2100);
    EXPECT_EQ(s.dmScale, 100);
    EXPECT_EQ(s.dmDuplex, 2);
    EXPECT_EQ(s.dmLogPixels, 600);
    // All 32 bits are copied unchanged, so 0xFFFFFFFF reads as -1 in the signed field.
    EXPECT_EQ(s.dmPelsHeight, -1);
    EXPECT_EQ(s.dmDisplayFlags, 0x12345678);
    EXPECT_EQ(s.dmDisplayFrequency, 1) << "the high half is not copied";
}

// The 122 bytes end two bytes into dmDisplayFrequency, so only its low half is overwritten. With
// 0x00021234 in the block and 0x7FFF0000 in the target, the result is 0x7FFF1234: the source's
// 0002 is dropped and the target's 7FFF stays.
TEST(DeviceModeTransfer, KeepsTheTargetsHighHalfOfDisplayFrequency)
{
    DialogLibraryDouble library;
    const HGLOBAL block = NewDevModeBlock([](DEVMODE& d) { d.dmDisplayFrequency = 0x00021234; d.dmCopies = 2; });
    DevModeRecord target;
    target.dmDisplayFrequency = 0x7FFF0000;
    // Differs from the block's 2, to show that a field lying wholly inside the copied bytes is
    // replaced.
    target.dmCopies = 5;
    ASSERT_TRUE(devmode::Transfer(block, target));
    EXPECT_EQ(target.dmDisplayFrequency, 0x7FFF1234);
    EXPECT_EQ(target.dmCopies, 2);
}

}  // namespace
