// Every Qt dialog of the dialog library when its owner window goes away
// while the dialog is open: the dialog goes with it, the call ends as a
// cancel, and nothing is freed twice.
#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "platform/qt/qt_dialog_library.h"
#include "platform/qt/windows.h"
#include "tests/support/qt/dialog_driver.h"

using namespace comdlg;
using comdlg::qt::QtLibrary;

namespace {

// An open or save record with its own zeroed buffer, so a first byte of '\0' afterwards shows that
// no path was written. The record points into the buffer beside it, so a copied FileCall would
// still point at the first one's buffer; use it in place.
struct FileCall {
    std::array<char, 520> file{};
    OPENFILENAME ofn{};
    explicit FileCall(HWND owner)
    {
        ofn.lStructSize = kOpenFileNameSize;
        ofn.hwndOwner = owner;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = 260;
        ofn.Flags = OFN_HIDEREADONLY;
    }
};

}  // namespace

// Each row builds a fresh record, runs one dialog with the given owner, and compares the output
// fields with what they held before the call.
TEST(QtDialogOwner, OwnerClosedWhileTheDialogIsOpenEndsTheCallAsACancel)
{
    struct Case {
        const char* name;
        // Runs the dialog with that owner; false when it wrote anything back.
        std::function<BOOL(HWND owner, bool& untouched)> call;
    } cases[] = {
        {"open",
         [](HWND owner, bool& untouched) {
             FileCall c(owner);
             const BOOL result = QtLibrary().GetOpenFileNameA(&c.ofn);
             untouched = c.file[0] == '\0' && c.ofn.nFileOffset == 0;
             return result;
         }},
        {"save",
         [](HWND owner, bool& untouched) {
             FileCall c(owner);
             const BOOL result = QtLibrary().GetSaveFileNameA(&c.ofn);
             untouched = c.file[0] == '\0' && c.ofn.nFileOffset == 0;
             return result;
         }},
        {"colour",
         [](HWND owner, bool& untouched) {
             std::array<COLORREF, 16> table{};
             CHOOSECOLOR cc{};
             cc.lStructSize = kChooseColorSize;
             cc.hwndOwner = owner;
             cc.lpCustColors = table.data();
             // A colour other than zero, so that a result overwritten with black would be noticed.
             cc.rgbResult = 0x00204060;
             cc.Flags = CC_RGBINIT;
             const BOOL result = QtLibrary().ChooseColorA(&cc);
             untouched = cc.rgbResult == 0x00204060;
             return result;
         }},
        {"font",
         [](HWND owner, bool& untouched) {
             LOGFONT lf{};
             CHOOSEFONT cf{};
             cf.lStructSize = kChooseFontSize;
             cf.hwndOwner = owner;
             cf.lpLogFont = &lf;
             cf.Flags = CF_SCREENFONTS;
             const BOOL result = QtLibrary().ChooseFontA(&cf);
             untouched = lf.lfFaceName[0] == 0 && cf.iPointSize == 0 && cf.nFontType == 0;
             return result;
         }},
        {"print",
         [](HWND owner, bool& untouched) {
             PRINTDLG pd{};
             pd.lStructSize = kPrintDlgSize;
             pd.hwndOwner = owner;
             pd.Flags = PD_RETURNDC;
             const BOOL result = QtLibrary().PrintDlgA(&pd);
             untouched = pd.hDC == 0 && pd.hDevMode == 0 && pd.hDevNames == 0 && pd.Flags == PD_RETURNDC;
             return result;
         }},
        {"page setup",
         [](HWND owner, bool& untouched) {
             PAGESETUPDLG psd{};
             psd.lStructSize = kPageSetupDlgSize;
             psd.hwndOwner = owner;
             psd.Flags = PSD_INTHOUSANDTHSOFINCHES;
             const BOOL result = QtLibrary().PageSetupDlgA(&psd);
             untouched = psd.hDevMode == 0 && psd.hDevNames == 0 && psd.ptPaperSize.x == 0;
             return result;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = new QWidget;
        window->resize(300, 200);
        window->show();
        // The dialogs take their owner as a handle, so the window is registered before the call.
        const HWND owner = rt::qt::RegisterWindow(window);
        bool ownedByIt = false;
        // Set up before the call, which does not return while the dialog is open. The callback
        // runs inside that call and destroys the owner while the dialog is still on screen.
        testing_support::WhenShown<QDialog>([&](QDialog& d) {
            // Read before the delete: a child dialog is destroyed with its parent, so d must not
            // be touched after the next line.
            ownedByIt = d.parentWidget() == window;
            delete window;
        });
        bool untouched = false;
        // A result of 0 with an extended error of 0 is how the library reports a cancel; a failure
        // would leave an error code.
        EXPECT_EQ(c.call(owner, untouched), 0);
        EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
        // Stays false if no dialog came up, so a call that returned 0 without showing one fails
        // here.
        EXPECT_TRUE(ownedByIt);
        EXPECT_TRUE(untouched);
        // The test does not unregister the window, so destroying it must be enough to make its
        // handle resolve to nothing.
        EXPECT_EQ(rt::qt::WindowFromHandle(owner), nullptr);
    }
}
