// The device-mode and device-names blocks that the print and page setup
// dialogs hand back: read, then freed, so a hundred dialogs hold no memory.
#include <gtest/gtest.h>

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/memory.h"
#include "platform/qt/device_contexts.h"
#include "platform/qt/qt_dialog_library.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/dialog_library_double.h"

using namespace comdlg;
using testing_support::DialogLibraryDouble;
using testing_support::WhenShown;

namespace {

constexpr int kDialogs = 100;

// Every block a dialog handed back, to see which of them are still live.
struct HandedBack {
    std::vector<HGLOBAL> blocks;

    void Note(HGLOBAL devMode, HGLOBAL devNames)
    {
        for (HGLOBAL h : {devMode, devNames})
            if (h) blocks.push_back(h);
    }
    // The blocks handed out here are never empty, so a size means a block.
    long Live() const
    {
        return std::count_if(blocks.begin(), blocks.end(), [](HGLOBAL h) { return GlobalSize(h) != 0; });
    }
};

HGLOBAL DevMode(int16_t copies, int16_t orientation)
{
    const HGLOBAL h = GlobalAlloc(sizeof(DEVMODE));
    auto* d = static_cast<DEVMODE*>(GlobalLockBlock(h));
    d->dmSize = sizeof(DEVMODE);
    d->dmFields = DM_COPIES | DM_ORIENTATION;
    d->dmCopies = copies;
    d->dmOrientation = orientation;
    GlobalUnlockBlock(h);
    return h;
}

HGLOBAL DevNames() { return GlobalAlloc(sizeof(DEVNAMES) + 16); }

enum class Outcome { Confirmed, Cancelled, Failed };

struct Case {
    const char* name;
    Outcome outcome;
    bool sameBlockTwice;  // one handle in both fields
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class BlocksOnTheDouble : public ::testing::TestWithParam<Case> {
protected:
    // What the "user" did, with fresh blocks in the record as the platform
    // hands them back; the result the platform call gives.
    template <class Record>
    BOOL Answer(Record& r, int call)
    {
        const Case& c = GetParam();
        r.hDevMode = DevMode(static_cast<int16_t>(1 + call % 9), call % 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        r.hDevNames = c.sameBlockTwice ? r.hDevMode : DevNames();
        handed.Note(r.hDevMode, r.hDevNames);
        library.extendedError = c.outcome == Outcome::Failed ? PDERR_PRINTERNOTFOUND : 0;
        return c.outcome == Outcome::Confirmed ? 1 : 0;
    }

    DialogLibraryDouble library;
    clsCommonDialog dialog;
    HandedBack handed;
};

TEST_P(BlocksOnTheDouble, PrintDialogsLeaveNoBlockLive)
{
    library.onPrintDlg = [this, call = 0](PRINTDLG* pd) mutable { return Answer(*pd, call++); };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        int16_t copies = 0;
        const bool confirmed = GetParam().outcome == Outcome::Confirmed;
        EXPECT_EQ(dialog.VBPrintDlg(0, 0, false, 1, -1, false, copies), confirmed);
        // The block was read before it went.
        EXPECT_EQ(copies, confirmed ? 1 + i % 9 : 0);
    }
    EXPECT_EQ(handed.Live(), 0) << "of " << handed.blocks.size() << " blocks handed back";
}

TEST_P(BlocksOnTheDouble, PageSetupDialogsLeaveNoBlockLive)
{
    library.onPageSetupDlg = [this, call = 0](PAGESETUPDLG* psd) mutable { return Answer(*psd, call++); };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        int32_t paper = 0, orientation = 0, quality = 0;
        const bool confirmed = GetParam().outcome == Outcome::Confirmed;
        EXPECT_EQ(dialog.VBPageSetupDlg(0, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, paper,
                                        orientation, quality),
                  confirmed);
        const int32_t chosen = i % 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        EXPECT_EQ(orientation, confirmed ? chosen : 0);
    }
    EXPECT_EQ(handed.Live(), 0) << "of " << handed.blocks.size() << " blocks handed back";
}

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
    const HGLOBAL mine = DevMode(2, DMORIENT_PORTRAIT);
    library.onPrintDlg = [](PRINTDLG* pd) {
        pd->hDevMode = DevMode(4, DMORIENT_LANDSCAPE);
        return 1;
    };
    library.onPageSetupDlg = [](PAGESETUPDLG* psd) {
        psd->hDevMode = DevMode(5, DMORIENT_LANDSCAPE);
        return 1;
    };
    int16_t copies = 0;
    ASSERT_TRUE(dialog.VBPrintDlg(0, 0, false, 1, -1, false, copies));
    EXPECT_EQ(copies, 4);
    ASSERT_TRUE(dialog.VBPageSetupDlg());
    EXPECT_EQ(GlobalSize(mine), sizeof(DEVMODE));
    const auto* d = static_cast<const DEVMODE*>(GlobalLockBlock(mine));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dmCopies, 2);
    GlobalUnlockBlock(mine);
    GlobalFree(mine);
}

// The real Qt dialogs, offscreen (the PDF printer), each confirmed: the
// double only passes the calls on to Qt's library and notes the blocks.
struct BlocksOnQt : ::testing::Test {
    DialogLibraryDouble library;
    clsCommonDialog dialog;
    HandedBack handed;
};

TEST_F(BlocksOnQt, ConfirmedPrintDialogsLeaveNoBlockLive)
{
    library.onPrintDlg = [this](PRINTDLG* pd) {
        const BOOL result = QtLibrary().PrintDlgA(pd);
        handed.Note(pd->hDevMode, pd->hDevNames);
        return result;
    };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        WhenShown<QPrintDialog>([](QPrintDialog& d) { d.accept(); });
        int32_t hdc = 0;
        ASSERT_TRUE(dialog.VBPrintDlg(hdc));
        EXPECT_TRUE(rt::DeleteDC(hdc)) << "the caller's device context";
    }
    ASSERT_EQ(handed.blocks.size(), 2u * kDialogs) << "Qt hands back both blocks";
    EXPECT_EQ(handed.Live(), 0);
}

TEST_F(BlocksOnQt, ConfirmedPageSetupDialogsLeaveNoBlockLive)
{
    library.onPageSetupDlg = [this](PAGESETUPDLG* psd) {
        const BOOL result = QtLibrary().PageSetupDlgA(psd);
        handed.Note(psd->hDevMode, psd->hDevNames);
        return result;
    };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        WhenShown<QPageSetupDialog>([](QPageSetupDialog& d) { d.accept(); });
        int32_t orientation = 0;
        ASSERT_TRUE(dialog.VBPageSetupDlg(0, false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          orientation));
        EXPECT_NE(orientation, 0) << "the block was read before it went";
    }
    ASSERT_EQ(handed.blocks.size(), 2u * kDialogs) << "Qt hands back both blocks";
    EXPECT_EQ(handed.Live(), 0);
}

}  // namespace
