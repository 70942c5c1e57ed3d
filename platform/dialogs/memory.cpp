#include "platform/dialogs/memory.h"

#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace comdlg {
namespace {

struct Block {
    std::vector<unsigned char> bytes;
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
    try {
        Block b;
        b.bytes.assign(bytes == 0 ? 1 : bytes, 0);  // a real address even for 0 bytes
        b.bytes.resize(bytes);
        const HGLOBAL h = t.next;
        t.next += 4;
        t.blocks.emplace(h, std::move(b));
        return h;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void* GlobalLockBlock(HGLOBAL block)
{
    auto it = table().blocks.find(block);
    if (it == table().blocks.end()) return nullptr;
    ++it->second.locks;
    return it->second.bytes.data();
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
    return it == table().blocks.end() ? 0 : it->second.bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    return table().blocks.erase(block) ? 0 : block;
}

void RtlMoveMemory(void* destination, const void* source, std::size_t count)
{
    if (count) std::memmove(destination, source, count);
}

}  // namespace comdlg
