/*
 * Keeps the outcome of the last dialog call in one field and hands the memory calls on to the
 * platform's shared functions.
 */
#include "platform/qt/qt_dialog_library.h"

#include "platform/dialogs/memory.h"

namespace comdlg::qt {

QtDialogLibrary& QtLibrary()
{
    static QtDialogLibrary library;
    return library;
}

// Reading does not clear the value: it stays until succeed or fail next overwrites it.
DWORD QtDialogLibrary::CommDlgExtendedError() { return lastError_; }

// Movable blocks are the platform's own table, the same with any dialogs.
void* QtDialogLibrary::GlobalLock(HGLOBAL block) { return GlobalLockBlock(block); }
BOOL QtDialogLibrary::GlobalUnlock(HGLOBAL block) { return GlobalUnlockBlock(block); }
// The qualifier is needed: a bare GlobalFree here would find this member and call itself without
// end.
HGLOBAL QtDialogLibrary::GlobalFree(HGLOBAL block) { return comdlg::GlobalFree(block); }
std::size_t QtDialogLibrary::GlobalSize(HGLOBAL block) { return comdlg::GlobalSize(block); }

void QtDialogLibrary::RtlMoveMemory(void* destination, const void* source, std::size_t count)
{
    comdlg::RtlMoveMemory(destination, source, count);
}

BOOL QtDialogLibrary::succeed()
{
    lastError_ = 0;
    return 1;
}

BOOL QtDialogLibrary::fail(Failure failure)
{
    lastError_ = failure.code;
    return 0;
}

}  // namespace comdlg::qt
