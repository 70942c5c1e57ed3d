/*
 * Chooses the dialog library that callers get, a replacement from the service slot or else the one
 * shared Qt instance, which also keeps the last error code.
 */
#include "platform/qt/qt_dialog_library.h"

#include "platform/dialogs/memory.h"

namespace comdlg {

QtDialogLibrary& QtLibrary()
{
    static QtDialogLibrary library;
    return library;
}

DialogLibrary& Library()
{
    // Asked on every call, so a replacement set later still takes effect.
    if (DialogLibrary* replacement = rt::ServiceSlot<DialogLibrary>::Override()) return *replacement;
    return QtLibrary();
}

DWORD QtDialogLibrary::CommDlgExtendedError() { return lastError_; }

void* QtDialogLibrary::GlobalLock(HGLOBAL block) { return GlobalLockBlock(block); }
BOOL QtDialogLibrary::GlobalUnlock(HGLOBAL block) { return GlobalUnlockBlock(block); }

}  // namespace comdlg
