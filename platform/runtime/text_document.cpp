/*
 * Scans a byte text once into a sparse index of line starts and cell columns, then answers line,
 * offset and column lookups from it. A lookup finds the nearest sample at or before its goal by
 * binary search and walks forward over the bytes from there. The index holds offsets, not
 * pointers, and describes exactly the bytes it was built from, so text and index must change
 * together. The sampling rule in the build and the search limit in lineFrom also depend on each
 * other.
 */
#include "platform/runtime/text_document.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rt {
namespace {

constexpr std::uint64_t kSampleLines = 128;
// lineFrom relies on this distance to bound its search, and build needs a multiple of 64 because
// it sizes its mask buffer as kSampleBytes / 64.
constexpr std::uint64_t kSampleBytes = 4096;

inline bool isLineEndByte(unsigned char c) { return c == '\n' || c == '\r'; }

// Calls f(i) for every i in [from, to) where `wanted(d[i])`; `wanted` may only
// accept bytes up to 13 (TAB, LF, CR), which lets 16 bytes at a time be
// skipped with one comparison when none is a control byte.
template <class Wanted, class F>
inline void forEachControl(const unsigned char* d, std::uint64_t from, std::uint64_t to, Wanted wanted, F&& f)
{
    // f returns false to stop the scan early. Positions come in ascending order, which findLineEnd
    // needs to take the first hit as its answer.
    std::uint64_t i = from;
#if defined(__x86_64__)
    const __m128i thirteen = _mm_set1_epi8(13);
    for (; i + 64 <= to; i += 64) {
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16 * k));
            // The unsigned minimum with 13 leaves a byte unchanged exactly when it is 13 or less,
            // so equality marks 0 to 13; `wanted` then drops the others, such as NUL.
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

// For each 64-byte group of `d`, a mask of its control bytes up to 13 (the
// candidates for TAB, LF and CR). Building the index runs through every byte
// of the text, so it takes the widest vectors the processor has.
using ControlMasks = void (*)(const unsigned char* d, std::size_t groups, std::uint64_t* masks);

#if !defined(__x86_64__)
// Bit k of masks[g] stands for byte 64 * g + k, the layout that build decodes; the vector versions
// must agree with it.
void controlMasksPlain(const unsigned char* d, std::size_t groups, std::uint64_t* masks)
{
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint64_t m = 0;
        for (int k = 0; k < 64; ++k) m |= std::uint64_t(d[64 * g + std::size_t(k)] <= 13) << k;
        masks[g] = m;
    }
}
#else
void controlMasksSse2(const unsigned char* d, std::size_t groups, std::uint64_t* masks)
{
    const __m128i thirteen = _mm_set1_epi8(13);
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint64_t m = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 64 * g + 16 * std::size_t(k)));
            m |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v)))) << (16 * k);
        }
        masks[g] = m;
    }
}

// The attribute permits AVX2 instructions in this function alone, so it may run only after
// pickControlMasks has found that the processor supports them.
[[gnu::target("avx2")]] void controlMasksAvx2(const unsigned char* d, std::size_t groups, std::uint64_t* masks)
{
    const __m256i thirteen = _mm256_set1_epi8(13);
    for (std::size_t g = 0; g < groups; ++g) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 64 * g));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 64 * g + 32));
        const auto mlo = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(lo, thirteen), lo)));
        const auto mhi = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(hi, thirteen), hi)));
        masks[g] = std::uint64_t(mlo) | (std::uint64_t(mhi) << 32);
    }
}
#endif

ControlMasks pickControlMasks()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? controlMasksAvx2 : controlMasksSse2;
#else
    return controlMasksPlain;
#endif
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

// The bytes move in the body because bytes_ is declared before index_: in the initialiser list it
// would be initialised first and take the argument's contents before build read them.
TextDocument::TextDocument(std::string&& bytes) : index_(build(bytes)) { bytes_ = std::move(bytes); }

TextDocument::Index TextDocument::build(std::string_view text)
{
    Index ix;
    const auto* d = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint64_t n = text.size();
    ix.startLine.push_back(0);
    ix.startOffset.push_back(0);

    // segStart is the byte after the line's latest TAB, or lineStart if there is none yet, and
    // segColumn is the column there. Plain bytes then need no work until the next control byte: in
    // "ab\tc" the TAB sets segColumn 8 and segStart 3, and the end at 4 gives a width of 8 + 1 =
    // 9.
    std::uint64_t line = 0, lineStart = 0, segStart = 0;
    Cells segColumn = 0, widest = 0;
    std::uint64_t sampledLine = 0, sampledOffset = 0;
    static const ControlMasks controlMasks = pickControlMasks();
    std::uint64_t masks[kSampleBytes / 64];
    const auto at = [&](std::uint64_t i) {
        const unsigned char c = d[i];
        if (c != '\t' && c != '\n' && c != '\r') return;
        if (i < lineStart) return;  // the LF of a CR LF taken already
        if (c == '\t') {
            segColumn = AdvanceCells(segColumn + (i - segStart), '\t');
            segStart = i + 1;
            return;
        }
        widest = std::max(widest, segColumn + (i - segStart));
        std::uint64_t next = i + 1;
        // Looks in the whole text rather than the block's masks, so a CR LF split over two blocks
        // is still one line end.
        if (c == '\r' && next < n && d[next] == '\n') ++next;
        ++line;
        lineStart = segStart = next;
        segColumn = 0;
        // Measured from the last recorded start, so a line of 4096 bytes or more always has its
        // successor recorded; lineFrom depends on this.
        if (line - sampledLine >= kSampleLines || next - sampledOffset >= kSampleBytes) {
            ix.startLine.push_back(line);
            ix.startOffset.push_back(next);
            sampledLine = line;
            sampledOffset = next;
        }
    };
    for (std::uint64_t block = 0; block < n; block += kSampleBytes) {
        // A block boundary at a line's first byte needs no record, its column being 0, and one on
        // the LF of a CR LF already taken lies before lineStart.
        if (block > lineStart) {
            ix.columnOffset.push_back(block);
            ix.column.push_back(segColumn + (block - segStart));
        }
        const std::uint64_t blockEnd = std::min(n, block + kSampleBytes);
        const std::size_t groups = std::size_t((blockEnd - block) / 64);
        controlMasks(d + block, groups, masks);
        for (std::size_t g = 0; g < groups; ++g)
            for (std::uint64_t m = masks[g]; m; m &= m - 1) at(block + 64 * g + std::uint64_t(__builtin_ctzll(m)));
        // The bytes past the last whole group, at most 63, are tested singly so that no vector
        // load runs beyond the text.
        for (std::uint64_t i = block + 64 * groups; i < blockEnd; ++i) at(i);
    }
    ix.widest = std::max(widest, segColumn + (n - segStart));
    ix.lineCount = line + 1;
    return ix;
}

Line TextDocument::lineFrom(LineNumber n, ByteOffset begin) const
{
    const auto* d = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::uint64_t size = bytes_.size();
    // The last line runs to the end of the text. Any other line shorter
    // than the sampling distance ends within it; a longer one is followed by
    // a recorded line start, so its end need not be searched for.
    std::uint64_t end = size;
    if (n.value + 1 < index_.lineCount) {
        // One byte more than the sampling distance, so the line end of a line of exactly 4096
        // bytes is still within reach.
        const std::uint64_t limit = std::min(size, begin.value + kSampleBytes + 1);
        end = findLineEnd(d, begin.value, limit);
        if (end == limit) {
            const auto& offsets = index_.startOffset;
            const auto next = std::upper_bound(offsets.begin(), offsets.end(), begin.value);
            if (next != offsets.end()) {
                // The next recorded start directly follows this line's end, so stepping back one
                // byte, or two for CR LF, gives `end`.
                end = *next - 1;
                if (d[end] == '\n' && end > begin.value && d[end - 1] == '\r') --end;
            } else {
                end = findLineEnd(d, limit, size);
            }
        }
    }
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
    // The last-line test below ends the walk for an offset at or past the end of the text, where
    // no further line exists.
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
    // A record before the line's begin belongs to another line, so the count then starts from
    // column 0 at begin.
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
    // Columns are ascending only within one line, so the binary search by column needs the range
    // narrowed first to the records after begin and up to end.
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
    // On entry column never exceeds target, so the subtractions cannot wrap. In "ab\tcd", target 5
    // falls within the TAB (cells 2 to 7) and returns offset 2; target 9 passes it to column 8 at
    // offset 3 and returns 4.
    while (at < end) {
        // A TAB matters only before the target: look no further than that.
        const std::uint64_t reach = target - column < end - at ? at + (target - column) + 1 : end;
        const void* tab = std::memchr(d + at, '\t', reach - at);
        const std::uint64_t plainEnd = tab ? std::uint64_t(static_cast<const char*>(tab) - d) : reach;
        if (target < column + (plainEnd - at)) return ByteOffset{at + (target - column)};
        column += plainEnd - at;
        at = plainEnd;
        // Short of the end, the byte here is a TAB: a stretch without one would have returned
        // above.
        if (at == end) break;
        const Cells afterTab = AdvanceCells(column, '\t');
        if (target < afterTab) return ByteOffset{at};
        column = afterTab;
        ++at;
    }
    return l.end;
}

}  // namespace rt
