#include "platform/qt/qt_dialog_library.h"

// Placeholder until the Qt file dialogs land.
namespace comdlg {
BOOL QtDialogLibrary::GetOpenFileNameA(OPENFILENAME*) { SetExtendedError(CDERR_DIALOGFAILURE); return 0; }
BOOL QtDialogLibrary::GetSaveFileNameA(OPENFILENAME*) { SetExtendedError(CDERR_DIALOGFAILURE); return 0; }
int16_t QtDialogLibrary::GetFileTitleA(LPCSTR, LPSTR, WORD) { return -1; }
}  // namespace comdlg
