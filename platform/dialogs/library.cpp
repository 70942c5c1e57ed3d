/*
 * Holds the one slot through which callers reach the dialog library in force, and raises an error
 * when it is empty.
 */
#include "platform/dialogs/library.h"

#include "platform/runtime/error.h"

template <>
rt::ServiceSlot<comdlg::DialogLibrary>& rt::ServiceSlot<comdlg::DialogLibrary>::get()
{
    // Constructed on the first call, so static initialisation order does not matter.
    static ServiceSlot slot;
    return slot;
}

namespace comdlg {

DialogLibrary& Library()
{
    DialogLibrary* library = rt::ServiceSlot<DialogLibrary>::get().current();
    if (!library) rt::Raise(rt::errObjectNotSet);
    return *library;
}

}  // namespace comdlg
