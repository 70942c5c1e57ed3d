#pragma once
// Bytes held for the text box, one per character: storage of our own that is
// never zero-filled before the bytes arrive. Large texts are aligned to
// 2 MiB and offered to transparent huge pages, so that reading a large file
// takes few page faults. They may bring their line index, built as they
// were read. Bytes read from a file know which file that was.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/line_index.h"

namespace rt {

// A file as the file system knows it, whatever its name: its device and
// inode. Another name of the same file (a hard link, a symbolic link to it)
// has the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class Bytes {
public:
    // Where large texts start, and the step their storage grows by.
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    Bytes() = default;
    // Takes the string's bytes without copying them.
    explicit Bytes(std::string&& bytes) noexcept : string_(std::move(bytes)), size_(string_.size()) {}
    // Storage for `size` bytes holding whatever the allocator left there:
    // the caller writes every one. Throws std::bad_alloc.
    static Bytes uninitialized(std::size_t size);

    Bytes(Bytes&& other) noexcept;
    Bytes& operator=(Bytes&& other) noexcept;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes();

    char* data() { return storage_ ? storage_ : string_.data(); }
    const char* data() const { return storage_ ? storage_ : string_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data(), size_}; }
    operator std::string_view() const { return view(); }

    // The line index of these bytes, when it was built as they were read.
    bool hasLineIndex() const { return index_ != nullptr; }
    void setLineIndex(LineIndex&& index) { index_ = std::make_unique<LineIndex>(std::move(index)); }
    // Moves the line index out (hasLineIndex() must be true).
    LineIndex takeLineIndex();

    // The file these bytes were read from, if they were.
    const std::optional<FileIdentity>& source() const { return source_; }
    void setSource(FileIdentity file) { source_ = file; }

    friend bool operator==(const Bytes& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const Bytes& bytes);

private:
    void release() noexcept;

    std::string string_;         // the bytes taken from a string, or
    char* storage_ = nullptr;    // our own storage: from malloc, or
    std::size_t mapped_ = 0;     // mapped, this many bytes
    std::size_t size_ = 0;
    std::unique_ptr<LineIndex> index_;
    std::optional<FileIdentity> source_;
};

}  // namespace rt
