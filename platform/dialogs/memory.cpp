/*
 * Keeps memory blocks in one table keyed by handle, which every function but RtlMoveMemory looks
 * up. A block is allocated, locked to get its address, unlocked and freed; the lock count only
 * feeds the unlock result and does not hold back a free.
 */
#include "platform/dialogs/memory.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>

namespace comdlg {
namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;  // never moves while the block lives
    std::size_t size = 0;
    int locks = 0;
};

struct Table {
    std::map<HGLOBAL, Block> blocks;
    HGLOBAL next = 0x1000;
};

Table& table()
{
    static Table t;
    return t;
}

}  // namespace

HGLOBAL GlobalAlloc(std::size_t bytes)
{
    Table& t = table();
    if (bytes > kMaxGlobalBlock) return 0;
    // Handles are never reused, so a stale handle cannot reach a new block.
    if (t.next > std::numeric_limits<HGLOBAL>::max() - 4) return 0;
    Block b;
    if (bytes != 0) {
        // The () zero-fills the bytes, and nothrow turns exhausted memory into handle 0 instead of
        // an exception.
        b.bytes.reset(new (std::nothrow) unsigned char[bytes]());
        if (!b.bytes) return 0;
    }
    b.size = bytes;
    const HGLOBAL h = t.next;
    t.next += 4;
    t.blocks.emplace(h, std::move(b));
    return h;
}

void* GlobalLockBlock(HGLOBAL block)
{
    auto it = table().blocks.find(block);
    // Returns before counting, so a failed lock needs no unlock.
    if (it == table().blocks.end() || it->second.size == 0) return nullptr;
    ++it->second.locks;
    return it->second.bytes.get();
}

BOOL GlobalUnlockBlock(HGLOBAL block)
{
    auto it = table().blocks.find(block);
    if (it == table().blocks.end() || it->second.locks == 0) return 0;
    --it->second.locks;
    return it->second.locks > 0;
}

std::size_t GlobalSize(HGLOBAL block)
{
    auto it = table().blocks.find(block);
    return it == table().blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    // Erasing also releases the bytes, so addresses from earlier locks become invalid.
    return table().blocks.erase(block) ? 0 : block;
}

void RtlMoveMemory(void* destination, const void* source, std::size_t count)
{
    if (count) std::memmove(destination, source, count);
}

}  // namespace comdlg
