#include "platform/qt/qt_dialog_library.h"

// Placeholder until the Qt print and page setup dialogs land.
namespace comdlg {
BOOL QtDialogLibrary::PrintDlgA(PRINTDLG*) { SetExtendedError(CDERR_DIALOGFAILURE); return 0; }
BOOL QtDialogLibrary::PageSetupDlgA(PAGESETUPDLG*) { SetExtendedError(CDERR_DIALOGFAILURE); return 0; }
}  // namespace comdlg
