#include "platform/qt/qt_dialog_library.h"

// Placeholder until the Qt font dialog lands.
namespace comdlg {
BOOL QtDialogLibrary::ChooseFontA(CHOOSEFONT*) { SetExtendedError(CDERR_DIALOGFAILURE); return 0; }
}  // namespace comdlg
