#pragma once
// Movable memory blocks by 32-bit handle, as the print and page setup
// dialogs hand them out. The platform owns the table; blocks that nobody
// frees stay valid for the life of the program, at the same address.
#include <cstddef>

#include "platform/dialogs/records.h"

namespace comdlg {

// The largest block a 32-bit size can describe.
constexpr std::size_t kMaxGlobalBlock = 0x7FFFFFFF;

// A zero-filled block of `bytes`; 0 when it cannot be had (more than
// kMaxGlobalBlock, out of memory, or no handle left).
HGLOBAL GlobalAlloc(std::size_t bytes);
// The block's address, one lock count up; null for an unknown handle and
// for a block of 0 bytes, which has no memory behind it.
void* GlobalLockBlock(HGLOBAL block);
// One lock count down. Non-zero while the block stays locked; 0 once it is
// unlocked, and for an unknown handle or a block that was not locked.
BOOL GlobalUnlockBlock(HGLOBAL block);
// The block's size in bytes; 0 for an unknown handle.
std::size_t GlobalSize(HGLOBAL block);
// 0 when freed; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL block);

// The platform's RtlMoveMemory: copies count bytes, overlapping allowed.
void RtlMoveMemory(void* destination, const void* source, std::size_t count);

}  // namespace comdlg
