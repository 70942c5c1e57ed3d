#pragma once
// Movable memory blocks by 32-bit handle, as the print and page setup
// dialogs hand them out. The platform owns the table; blocks that nobody
// frees stay valid for the life of the program.
#include <cstddef>

#include "platform/dialogs/records.h"

namespace comdlg {

// A zero-filled block of `bytes`; 0 when it cannot be had.
HGLOBAL GlobalAlloc(std::size_t bytes);
// The block's address and a lock count step; null for an unknown handle.
void* GlobalLockBlock(HGLOBAL block);
// One lock count step back; false for an unknown handle or no lock.
BOOL GlobalUnlockBlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// 0 when freed (or handle unknown: then returns the handle).
HGLOBAL GlobalFree(HGLOBAL block);

// The platform's RtlMoveMemory: copies count bytes, overlapping allowed.
void RtlMoveMemory(void* destination, const void* source, std::size_t count);

}  // namespace comdlg
