// The device-mode and device-names blocks that Qt's print and page setup
// dialogs hand back, offscreen (the PDF printer): read, then freed, so a
// hundred dialogs hold no memory.
#include <gtest/gtest.h>

#include <QPageSetupDialog>
#include <QPrintDialog>

#include "dialogs/clsCommonDialog.h"
#include "platform/qt/device_contexts.h"
#include "platform/qt/qt_dialog_library.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/handed_back_blocks.h"
#include "tests/support/qt/dialog_driver.h"

using namespace comdlg;
using comdlg::qt::QtLibrary;
using testing_support::DialogLibraryDouble;
using testing_support::HandedBack;
using testing_support::WhenShown;

namespace {

constexpr int kDialogs = 100;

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
        handed.note(pd->hDevMode, pd->hDevNames);
        return result;
    };
    for (int i = 0; i < kDialogs; ++i) {
        SCOPED_TRACE(i);
        WhenShown<QPrintDialog>([](QPrintDialog& d) { d.accept(); });
        int32_t hdc = 0;
        ASSERT_TRUE(dialog.VBPrintDlg(hdc));
        EXPECT_TRUE(rt::qt::DeleteDC(hdc)) << "the caller's device context";
    }
    ASSERT_EQ(handed.blocks.size(), 2u * kDialogs) << "Qt hands back both blocks";
    EXPECT_EQ(handed.live(), 0);
}

TEST_F(BlocksOnQt, ConfirmedPageSetupDialogsLeaveNoBlockLive)
{
    library.onPageSetupDlg = [this](PAGESETUPDLG* psd) {
        const BOOL result = QtLibrary().PageSetupDlgA(psd);
        handed.note(psd->hDevMode, psd->hDevNames);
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
    EXPECT_EQ(handed.live(), 0);
}

}  // namespace
