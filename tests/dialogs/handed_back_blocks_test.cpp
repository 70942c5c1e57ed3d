// The device-mode and device-names blocks that the print and page setup
// dialogs hand back: read, then freed, so a hundred dialogs hold no memory.
// The same on Qt's dialogs: tests/dialogs_qt/handed_back_blocks_qt_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/memory.h"
#include "tests/support/device_mode_block.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/handed_back_blocks.h"

using namespace comdlg;
using testing_support::DialogLibraryDouble;
using testing_support::HandedBack;
using testing_support::NewDevModeBlock;

namespace {

constexpr int kDialogs = 100;

// dmFields names the two settings that are filled in. The new block belongs to the caller until it
// goes into a record that a dialog hands back.
HGLOBAL devMode(int16_t copies, int16_t orientation)
{
    return NewDevModeBlock([=](DEVMODE& d) {
        d.dmSize = sizeof(DEVMODE);
        d.dmFields = DM_COPIES | DM_ORIENTATION;
        d.dmCopies = copies;
        d.dmOrientation = orientation;
    });
}

// Room for the header and 16 bytes behind it. Nothing is written there, as the tests follow the
// block's lifetime and not its names.
HGLOBAL devNames() { return GlobalAlloc(sizeof(DEVNAMES) + 16); }

// Cancelled and Failed give the same platform result, 0, and differ in the extended error code.
enum class Outcome { Confirmed, Cancelled, Failed };

struct Case {
    const char* name;
    Outcome outcome;
    bool sameBlockTwice;  // one handle in both fields
    // Lets GoogleTest print the case name instead of the bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class BlocksOnTheDouble : public ::testing::TestWithParam<Case> {
protected:
    // What the "user" did, with fresh blocks in the record as the platform
    // hands them back; the result the platform call gives.
    template <class Record>
    BOOL answer(Record& r, int call)
    {
        const Case& c = GetParam();
        // The values change with the call, so settings left from an earlier dialog show: call 0
        // gives 1 copy in portrait, call 1 gives 2 in landscape, call 8 gives 9, and call 9 starts
        // over at 1.
        r.hDevMode = devMode(static_cast<int16_t>(1 + call % 9), call % 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        // With the same handle in both fields, freeing each field on its own would free the block
        // twice.
        r.hDevNames = c.sameBlockTwice ? r.hDevMode : devNames();
        // Noted before the wrapper can free them, so live() can count at the end what is left.
        handed.note(r.hDevMode, r.hDevNames);
        library.extendedError = c.outcome == Outcome::Failed ? PDERR_PRINTERNOTFOUND : 0;
        return c.outcome == Outcome::Confirmed ? 1 : 0;
    }

    DialogLibraryDouble library;
    clsCommonDialog dialog;
    HandedBack handed;
};

TEST_P(BlocksOnTheDouble, PrintDialogsLeaveNoBlockLive)
{
    // The counter lives in the stored lambda, which is why that is mutable. It runs in step with
    // i, one platform call for each dialog.
    library.onPrintDlg = [this, call = 0](PRINTDLG* pd) mutable { return answer(*pd, call++); };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        int16_t copies = 0;
        const bool confirmed = GetParam().outcome == Outcome::Confirmed;
        EXPECT_EQ(dialog.VBPrintDlg(0, 0, false, 1, -1, false, copies), confirmed);
        // The block was read before it went.
        EXPECT_EQ(copies, confirmed ? 1 + i % 9 : 0);
    }
    EXPECT_EQ(handed.live(), 0) << "of " << handed.blocks.size() << " blocks handed back";
}

TEST_P(BlocksOnTheDouble, PageSetupDialogsLeaveNoBlockLive)
{
    library.onPageSetupDlg = [this, call = 0](PAGESETUPDLG* psd) mutable { return answer(*psd, call++); };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        int32_t paper = 0, orientation = 0, quality = 0;
        const bool confirmed = GetParam().outcome == Outcome::Confirmed;
        EXPECT_EQ(dialog.VBPageSetupDlg(0, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, paper,
                                        orientation, quality),
                  confirmed);
        // The same parity rule as in answer(): odd calls give landscape. Without confirmation the
        // 0 from above must remain, although a filled block was handed back.
        const int32_t chosen = i % 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        EXPECT_EQ(orientation, confirmed ? chosen : 0);
    }
    EXPECT_EQ(handed.live(), 0) << "of " << handed.blocks.size() << " blocks handed back";
}

// The case names become part of the test names, where GoogleTest takes letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, BlocksOnTheDouble,
                         ::testing::Values(Case{"confirmed", Outcome::Confirmed, false},
                                           Case{"confirmed_one_block_in_both_fields", Outcome::Confirmed, true},
                                           Case{"cancelled", Outcome::Cancelled, false},
                                           Case{"failed", Outcome::Failed, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A block the wrapper did not get from this call stays: a caller's own
// blocks are not the wrapper's to free.
TEST(BlocksOnTheDouble, OnlyTheBlocksOfTheCallAreFreed)
{
    DialogLibraryDouble library;
    clsCommonDialog dialog;
    // This handle is put into no record, so the wrapper does not get to see it.
    const HGLOBAL mine = devMode(2, DMORIENT_PORTRAIT);
    library.onPrintDlg = [](PRINTDLG* pd) {
        pd->hDevMode = devMode(4, DMORIENT_LANDSCAPE);
        return 1;
    };
    library.onPageSetupDlg = [](PAGESETUPDLG* psd) {
        psd->hDevMode = devMode(5, DMORIENT_LANDSCAPE);
        return 1;
    };
    int16_t copies = 0;
    ASSERT_TRUE(dialog.VBPrintDlg(0, 0, false, 1, -1, false, copies));
    EXPECT_EQ(copies, 4);
    ASSERT_TRUE(dialog.VBPageSetupDlg());
    // After two confirmed dialogs the block must still have its full size and, below, its own 2
    // copies, not the 4 or 5 of the dialogs' blocks.
    EXPECT_EQ(GlobalSize(mine), sizeof(DEVMODE));
    const auto* d = static_cast<const DEVMODE*>(GlobalLockBlock(mine));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dmCopies, 2);
    GlobalUnlockBlock(mine);
    // The test allocated this block and gives it back itself, after the unlock.
    GlobalFree(mine);
}

}  // namespace
