/*
 * Holds text in one of three ways: a string taken over, a malloc block below 2 MiB, or an
 * anonymous mapping from there up. A non-zero mapped_ marks the mapping, which decides how
 * release() gives the storage back. Moves hand over the storage, line index and source together
 * and leave the other object empty, so each block has one owner.
 */
#include "platform/runtime/bytes.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <sys/mman.h>
#include <utility>

namespace rt {

Bytes Bytes::uninitialized(std::size_t size)
{
    Bytes b;
    if (size < kHugePage) {
        // At least one byte is asked for, since malloc(0) may return null and would look like a
        // failure.
        b.storage_ = static_cast<char*>(std::malloc(size ? size : 1));
        if (!b.storage_) throw std::bad_alloc();
        b.size_ = size;
        return b;
    }
    // Mapped with room to start on a 2 MiB boundary, and the rest given
    // back, so that every 2 MiB of the text can be one huge page.
    if (size > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    // Rounded up to whole huge pages: 3 MiB becomes 4, and 6 are mapped so that an aligned 4 lie
    // inside.
    const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* const area = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(area, aligned - start);
    // What lies beyond the aligned part; a mapping that was aligned from the start gives back a
    // full 2 MiB here.
    if (const std::uintptr_t tail = start + kHugePage - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: without transparent huge pages the text still reads.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    b.storage_ = reinterpret_cast<char*>(aligned);
    b.mapped_ = length;
    b.size_ = size;
    return b;
}

Bytes::Bytes(Bytes&& other) noexcept
    : string_(std::move(other.string_)),
      storage_(std::exchange(other.storage_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      size_(std::exchange(other.size_, 0)),
      index_(std::move(other.index_)),
      source_(std::exchange(other.source_, std::nullopt))
{
    // A moved-from string may still hold characters, so it is emptied to agree with the zero size.
    other.string_.clear();
}

Bytes& Bytes::operator=(Bytes&& other) noexcept
{
    // Assigning to itself would otherwise release the very bytes to be kept.
    if (this != &other) {
        release();
        string_ = std::move(other.string_);
        other.string_.clear();
        storage_ = std::exchange(other.storage_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        size_ = std::exchange(other.size_, 0);
        index_ = std::move(other.index_);
        source_ = std::exchange(other.source_, std::nullopt);
    }
    return *this;
}

Bytes::~Bytes() { release(); }

void Bytes::release() noexcept
{
    // With a string held, storage_ is null and free does nothing.
    if (mapped_) ::munmap(storage_, mapped_);
    else std::free(storage_);
    storage_ = nullptr;
    mapped_ = 0;
    size_ = 0;
    string_.clear();
    index_.reset();
    source_.reset();
}

LineIndex Bytes::takeLineIndex()
{
    LineIndex index = std::move(*index_);
    // Dropped so that hasLineIndex() turns false once the index is taken.
    index_.reset();
    return index;
}

std::ostream& operator<<(std::ostream& out, const Bytes& bytes) { return out << bytes.view(); }

}  // namespace rt
