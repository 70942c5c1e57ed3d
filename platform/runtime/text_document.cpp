#include "platform/runtime/text_document.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rt {
namespace {

constexpr std::uint64_t kSampleBytes = kIndexSampleBytes;

// The first CR or LF in [from, to), or `to`.
std::uint64_t findLineEnd(const unsigned char* d, std::uint64_t from, std::uint64_t to, ScanPath path)
{
    std::uint64_t i = from;
#if defined(__x86_64__)
    if (path != ScanPath::Plain) {
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        for (; i + 16 <= to; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
            if (ends) return i + std::uint64_t(__builtin_ctz(unsigned(ends)));
        }
    }
#endif
    (void)path;
    for (; i < to; ++i)
        if (d[i] == '\n' || d[i] == '\r') return i;
    return to;
}

// Columns across [from, to), starting at `column`, with no line end inside.
inline Cells advanceOver(const char* d, std::uint64_t from, std::uint64_t to, Cells column)
{
    while (from < to) {
        const void* tab = std::memchr(d + from, '\t', to - from);
        if (!tab) return column + (to - from);
        const auto at = std::uint64_t(static_cast<const char*>(tab) - d);
        column = AdvanceCells(column + (at - from), '\t');
        from = at + 1;
    }
    return column;
}

}  // namespace

namespace {

// The index the bytes bring, built as they were read, or a new one.
LineIndex indexed(Bytes& bytes, ScanPath path)
{
    return bytes.hasLineIndex() ? bytes.takeLineIndex() : LineIndexBuilder::indexOf(bytes.view(), path);
}

LineIndex indexed(const std::string& bytes, ScanPath path) { return LineIndexBuilder::indexOf(bytes, path); }

}  // namespace

// Both the index and the shared block are allocated before the bytes move,
// so a failure leaves them with the caller.
template <class Taken>
std::shared_ptr<const TextDocument::Content> TextDocument::make(Taken&& bytes, ScanPath path)
{
    auto content = std::make_shared<Content>();
    content->index = indexed(bytes, path);  // last: taking the index the bytes bring cannot fail
    content->bytes = Bytes(std::move(bytes));
    return content;
}

TextDocument::TextDocument() : path_(ScanPath::Plain)
{
    static const std::shared_ptr<const Content> empty = make(std::string(), path_);
    content_ = empty;
}

TextDocument::TextDocument(Bytes&& bytes, ScanPath path) : path_(path), content_(make(std::move(bytes), path)) {}

TextDocument::TextDocument(std::string&& bytes, ScanPath path) : path_(path), content_(make(std::move(bytes), path))
{
}

Line TextDocument::lineFrom(LineNumber n, ByteOffset begin) const
{
    const auto* d = reinterpret_cast<const unsigned char*>(content_->bytes.data());
    const std::uint64_t size = content_->bytes.size();
    // The last line runs to the end of the text. Any other line shorter
    // than the sampling distance ends within it; a longer one is followed by
    // a recorded line start, so its end need not be searched for.
    std::uint64_t end = size;
    if (n.value + 1 < content_->index.lineCount) {
        const std::uint64_t limit = std::min(size, begin.value + kSampleBytes + 1);
        end = findLineEnd(d, begin.value, limit, path_);
        if (end == limit) {
            const auto& offsets = content_->index.startOffset;
            const auto next = std::upper_bound(offsets.begin(), offsets.end(), begin.value);
            if (next != offsets.end()) {
                end = *next - 1;
                if (d[end] == '\n' && end > begin.value && d[end - 1] == '\r') --end;
            } else {
                end = findLineEnd(d, limit, size, path_);
            }
        }
    }
    std::uint64_t next = end;
    if (end < size) next += (d[end] == '\r' && end + 1 < size && d[end + 1] == '\n') ? 2 : 1;
    return Line{n, begin, ByteOffset{end}, ByteOffset{next}};
}

Line TextDocument::line(LineNumber n) const
{
    const auto& lines = content_->index.startLine;
    const auto i = std::size_t(std::upper_bound(lines.begin(), lines.end(), n.value) - lines.begin() - 1);
    Line l = lineFrom(LineNumber{lines[i]}, ByteOffset{content_->index.startOffset[i]});
    while (l.number < n) l = nextLine(l);
    return l;
}

Line TextDocument::nextLine(const Line& l) const { return lineFrom(LineNumber{l.number.value + 1}, l.next); }

Line TextDocument::lineAt(ByteOffset offset) const
{
    const auto& offsets = content_->index.startOffset;
    const auto i = std::size_t(std::upper_bound(offsets.begin(), offsets.end(), offset.value) - offsets.begin() - 1);
    Line l = lineFrom(LineNumber{content_->index.startLine[i]}, ByteOffset{offsets[i]});
    while (offset >= l.next && l.number.value + 1 < content_->index.lineCount) l = nextLine(l);
    return l;
}

std::string_view TextDocument::text(const Line& l) const
{
    return content_->bytes.view().substr(l.begin.value, l.end.value - l.begin.value);
}

void TextDocument::columnStart(const Line& l, ByteOffset offset, std::uint64_t& at, Cells& column) const
{
    const auto& offsets = content_->index.columnOffset;
    const auto it = std::upper_bound(offsets.begin(), offsets.end(), offset.value);
    if (it != offsets.begin() && *(it - 1) > l.begin.value) {
        at = *(it - 1);
        column = content_->index.column[std::size_t(it - 1 - offsets.begin())];
    } else {
        at = l.begin.value;
        column = 0;
    }
}

Cells TextDocument::columnOf(const Line& l, ByteOffset offset) const
{
    offset = std::clamp(offset, l.begin, l.end);
    std::uint64_t at;
    Cells column;
    columnStart(l, offset, at, column);
    return advanceOver(content_->bytes.data(), at, offset.value, column);
}

ByteOffset TextDocument::offsetAt(const Line& l, Cells target) const
{
    // The last recorded column inside the line at or before `target`.
    const auto& offsets = content_->index.columnOffset;
    const auto lo = std::size_t(std::upper_bound(offsets.begin(), offsets.end(), l.begin.value) - offsets.begin());
    const auto hi = std::size_t(std::upper_bound(offsets.begin(), offsets.end(), l.end.value) - offsets.begin());
    const auto columns = content_->index.column.begin();
    const auto k = std::size_t(std::upper_bound(columns + lo, columns + hi, target) - columns);
    std::uint64_t at = l.begin.value;
    Cells column = 0;
    if (k > lo) {
        at = offsets[k - 1];
        column = content_->index.column[k - 1];
    }

    const char* d = content_->bytes.data();
    const std::uint64_t end = l.end.value;
    while (at < end) {
        // A TAB matters only before the target: look no further than that.
        const std::uint64_t reach = target - column < end - at ? at + (target - column) + 1 : end;
        const void* tab = std::memchr(d + at, '\t', reach - at);
        const std::uint64_t plainEnd = tab ? std::uint64_t(static_cast<const char*>(tab) - d) : reach;
        if (target < column + (plainEnd - at)) return ByteOffset{at + (target - column)};
        column += plainEnd - at;
        at = plainEnd;
        if (at == end) break;
        const Cells afterTab = AdvanceCells(column, '\t');
        if (target < afterTab) return ByteOffset{at};
        column = afterTab;
        ++at;
    }
    return l.end;
}

}  // namespace rt
