#pragma once
// The text box's document: the bytes it was given, one per character, and a
// line index over them (line_index.h: what a line and a cell are).
//
// A document never changes once made. Its bytes and index are shared by its
// copies, so a copy is cheap and may be read on another thread (a search)
// while the text box moves on to another text; the bytes go with the last
// copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/bytes.h"
#include "platform/runtime/line_index.h"

namespace rt {

// Byte offsets into the text and line numbers are kept apart as types, so
// that one is never passed for the other.
struct ByteOffset {
    std::uint64_t value = 0;
    friend auto operator<=>(ByteOffset, ByteOffset) = default;
};

struct LineNumber {
    std::uint64_t value = 0;
    friend auto operator<=>(LineNumber, LineNumber) = default;
};

// One line: its bytes are [begin, end); its line end (none on the last line)
// is [end, next).
struct Line {
    LineNumber number;
    ByteOffset begin;
    ByteOffset end;
    ByteOffset next;
    friend bool operator==(const Line&, const Line&) = default;
};

class TextDocument {
public:
    TextDocument();
    // Takes the bytes without copying them, and the line index built as
    // they were read when they bring one. Otherwise the index is built
    // before the bytes are taken: when it cannot be (std::bad_alloc),
    // `bytes` is left as it was. `path` must be one the processor has.
    explicit TextDocument(Bytes&& bytes, ScanPath path = FastestScanPath());
    explicit TextDocument(std::string&& bytes, ScanPath path = FastestScanPath());

    // A copy shares the bytes and the index. A moved-from document is
    // copied too: it stays whole.
    TextDocument(const TextDocument&) noexcept = default;
    TextDocument& operator=(const TextDocument&) noexcept = default;

    std::string_view bytes() const { return content_->bytes.view(); }
    std::uint64_t size() const { return content_->bytes.size(); }
    // The file the bytes were read from, if they were.
    const std::optional<FileIdentity>& source() const { return content_->bytes.source(); }
    std::uint64_t lineCount() const { return content_->index.lineCount; }
    // Cells of the widest line.
    Cells widestLine() const { return content_->index.widest; }

    // Line n, n below lineCount().
    Line line(LineNumber n) const;
    // The line after `l` (l must not be the last line).
    Line nextLine(const Line& l) const;
    // The line that holds `offset`; an offset within a line end, or at the
    // end of the text, belongs to the line that it ends.
    Line lineAt(ByteOffset offset) const;
    std::string_view text(const Line& l) const;

    // The cell at which the byte at `offset` (begin <= offset <= end) of
    // line `l` is laid out.
    Cells columnOf(const Line& l, ByteOffset offset) const;
    // The byte of line `l` whose cell span holds `column`, or `l.end` past
    // the last one. For a TAB, that is the TAB's own offset.
    ByteOffset offsetAt(const Line& l, Cells column) const;

    const LineIndex& index() const { return content_->index; }

private:
    Line lineFrom(LineNumber n, ByteOffset begin) const;
    // Nearest recorded column at or before `offset` within line `l`.
    void columnStart(const Line& l, ByteOffset offset, std::uint64_t& at, Cells& column) const;

    struct Content {
        Bytes bytes;
        LineIndex index;
    };
    template <class Taken>
    static std::shared_ptr<const Content> make(Taken&& bytes, ScanPath path);

    ScanPath path_;
    std::shared_ptr<const Content> content_;
};

}  // namespace rt
