#include "platform/qt/qt_dialog_library.h"

// Placeholder until the Qt colour dialog lands.
namespace comdlg {
BOOL QtDialogLibrary::ChooseColorA(CHOOSECOLOR*) { SetExtendedError(CDERR_DIALOGFAILURE); return 0; }
COLORREF QtDialogLibrary::GetSysColor(int32_t) { return 0; }
}  // namespace comdlg
