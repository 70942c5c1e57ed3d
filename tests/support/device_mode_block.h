#pragma once
// A device-mode block as the platform hands one out, for a test to put in
// a record or to answer a dialog with.
#include <cstddef>
#include <functional>

#include "platform/dialogs/memory.h"

namespace testing_support {

// A new zero-filled block of `bytes`, its device mode filled by `fill`.
// `bytes` may be smaller than the record, for a block too short to hold it.
inline comdlg::HGLOBAL NewDevModeBlock(const std::function<void(comdlg::DEVMODE&)>& fill,
                                       std::size_t bytes = sizeof(comdlg::DEVMODE))
{
    const comdlg::HGLOBAL h = comdlg::GlobalAlloc(bytes);
    fill(*static_cast<comdlg::DEVMODE*>(comdlg::GlobalLockBlock(h)));
    comdlg::GlobalUnlockBlock(h);
    return h;
}

}  // namespace testing_support
