#include "platform/runtime/text_document.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {
namespace {

constexpr std::uint64_t kSampleLines = 128;
constexpr std::uint64_t kSampleBytes = 4096;

inline bool isLayoutByte(unsigned char c) { return c == '\n' || c == '\r' || c == '\t'; }
inline bool isLineEndByte(unsigned char c) { return c == '\n' || c == '\r'; }

// Calls f(i) for every i in [from, to) where `wanted(d[i])`; `wanted` may only
// accept bytes up to 13 (TAB, LF, CR), which lets 16 bytes at a time be
// skipped with one comparison when none is a control byte.
template <class Wanted, class F>
inline void forEachControl(const unsigned char* d, std::uint64_t from, std::uint64_t to, Wanted wanted, F&& f)
{
    std::uint64_t i = from;
#if defined(__SSE2__)
    const __m128i thirteen = _mm_set1_epi8(13);
    for (; i + 64 <= to; i += 64) {
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16 * k));
            const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v);
            mask |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(low))) << (16 * k);
        }
        while (mask) {
            const std::uint64_t at = i + std::uint64_t(__builtin_ctzll(mask));
            mask &= mask - 1;
            if (wanted(d[at]) && !f(at)) return;
        }
    }
#endif
    for (; i < to; ++i)
        if (wanted(d[i]) && !f(i)) return;
}

// The first CR or LF at or after `from`, or `to`.
inline std::uint64_t findLineEnd(const unsigned char* d, std::uint64_t from, std::uint64_t to)
{
    std::uint64_t found = to;
    forEachControl(d, from, to, isLineEndByte, [&](std::uint64_t at) {
        found = at;
        return false;
    });
    return found;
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

TextDocument::TextDocument() : index_(build({})) {}

TextDocument::TextDocument(std::string&& bytes) : index_(build(bytes)) { bytes_ = std::move(bytes); }

TextDocument::Index TextDocument::build(std::string_view text)
{
    Index ix;
    const auto* d = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint64_t n = text.size();
    ix.startLine.push_back(0);
    ix.startOffset.push_back(0);

    std::uint64_t line = 0, lineStart = 0, segStart = 0;
    Cells segColumn = 0, widest = 0;
    std::uint64_t sampledLine = 0, sampledOffset = 0;
    for (std::uint64_t block = 0; block < n; block += kSampleBytes) {
        if (block > lineStart) {
            ix.columnOffset.push_back(block);
            ix.column.push_back(segColumn + (block - segStart));
        }
        forEachControl(d, block, std::min(n, block + kSampleBytes), isLayoutByte, [&](std::uint64_t at) {
            if (at < lineStart) return true;  // the LF of a CR LF taken already
            if (d[at] == '\t') {
                segColumn = AdvanceCells(segColumn + (at - segStart), '\t');
                segStart = at + 1;
                return true;
            }
            widest = std::max(widest, segColumn + (at - segStart));
            std::uint64_t next = at + 1;
            if (d[at] == '\r' && next < n && d[next] == '\n') ++next;
            ++line;
            lineStart = segStart = next;
            segColumn = 0;
            if (line - sampledLine >= kSampleLines || next - sampledOffset >= kSampleBytes) {
                ix.startLine.push_back(line);
                ix.startOffset.push_back(next);
                sampledLine = line;
                sampledOffset = next;
            }
            return true;
        });
    }
    ix.widest = std::max(widest, segColumn + (n - segStart));
    ix.lineCount = line + 1;
    return ix;
}

Line TextDocument::lineFrom(LineNumber n, ByteOffset begin) const
{
    const auto* d = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::uint64_t size = bytes_.size();
    const std::uint64_t end = findLineEnd(d, begin.value, size);
    std::uint64_t next = end;
    if (end < size) next += (d[end] == '\r' && end + 1 < size && d[end + 1] == '\n') ? 2 : 1;
    return Line{n, begin, ByteOffset{end}, ByteOffset{next}};
}

Line TextDocument::line(LineNumber n) const
{
    const auto& lines = index_.startLine;
    const auto i = std::size_t(std::upper_bound(lines.begin(), lines.end(), n.value) - lines.begin() - 1);
    Line l = lineFrom(LineNumber{lines[i]}, ByteOffset{index_.startOffset[i]});
    while (l.number < n) l = nextLine(l);
    return l;
}

Line TextDocument::nextLine(const Line& l) const { return lineFrom(LineNumber{l.number.value + 1}, l.next); }

Line TextDocument::lineAt(ByteOffset offset) const
{
    const auto& offsets = index_.startOffset;
    const auto i = std::size_t(std::upper_bound(offsets.begin(), offsets.end(), offset.value) - offsets.begin() - 1);
    Line l = lineFrom(LineNumber{index_.startLine[i]}, ByteOffset{offsets[i]});
    while (offset >= l.next && l.number.value + 1 < index_.lineCount) l = nextLine(l);
    return l;
}

std::string_view TextDocument::text(const Line& l) const
{
    return std::string_view(bytes_).substr(l.begin.value, l.end.value - l.begin.value);
}

void TextDocument::columnStart(const Line& l, ByteOffset offset, std::uint64_t& at, Cells& column) const
{
    const auto& offsets = index_.columnOffset;
    const auto it = std::upper_bound(offsets.begin(), offsets.end(), offset.value);
    if (it != offsets.begin() && *(it - 1) > l.begin.value) {
        at = *(it - 1);
        column = index_.column[std::size_t(it - 1 - offsets.begin())];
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
    return advanceOver(bytes_.data(), at, offset.value, column);
}

ByteOffset TextDocument::offsetAt(const Line& l, Cells target) const
{
    // The last recorded column inside the line at or before `target`.
    const auto& offsets = index_.columnOffset;
    const auto lo = std::size_t(std::upper_bound(offsets.begin(), offsets.end(), l.begin.value) - offsets.begin());
    const auto hi = std::size_t(std::upper_bound(offsets.begin(), offsets.end(), l.end.value) - offsets.begin());
    const auto columns = index_.column.begin();
    const auto k = std::size_t(std::upper_bound(columns + lo, columns + hi, target) - columns);
    std::uint64_t at = l.begin.value;
    Cells column = 0;
    if (k > lo) {
        at = offsets[k - 1];
        column = index_.column[k - 1];
    }

    const char* d = bytes_.data();
    const std::uint64_t end = l.end.value;
    while (at < end) {
        const void* tab = std::memchr(d + at, '\t', end - at);
        const std::uint64_t plainEnd = tab ? std::uint64_t(static_cast<const char*>(tab) - d) : end;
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
