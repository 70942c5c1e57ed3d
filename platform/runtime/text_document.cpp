#include "platform/runtime/text_document.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rt {
namespace {

constexpr std::uint64_t kSampleLines = 128;
constexpr std::uint64_t kSampleBytes = 4096;

// Where the TABs and the line ends (LF, CR) of a group of 64 bytes are, one
// bit a byte. Only these bytes are events of the index: NUL and the other
// control bytes are cells like letters, and cost no more.
struct GroupMasks {
    std::uint64_t tab, ends;
};

using MaskGroups = void (*)(const unsigned char* d, std::size_t groups, GroupMasks* masks);

// The masks of the first `n` bytes (n at most 64) of `d`, one byte at a time.
GroupMasks masksOf(const unsigned char* d, std::size_t n)
{
    GroupMasks m{0, 0};
    for (std::size_t k = 0; k < n; ++k) {
        m.tab |= std::uint64_t(d[k] == '\t') << k;
        m.ends |= std::uint64_t(d[k] == '\n' || d[k] == '\r') << k;
    }
    return m;
}

void maskGroupsPlain(const unsigned char* d, std::size_t groups, GroupMasks* masks)
{
    for (std::size_t g = 0; g < groups; ++g) masks[g] = masksOf(d + 64 * g, 64);
}

#if defined(__x86_64__)
void maskGroupsSse2(const unsigned char* d, std::size_t groups, GroupMasks* masks)
{
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (std::size_t g = 0; g < groups; ++g) {
        GroupMasks m{0, 0};
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 64 * g + 16 * std::size_t(k)));
            const auto bits = [&](__m128i eq) { return std::uint64_t(std::uint32_t(_mm_movemask_epi8(eq))) << (16 * k); };
            m.tab |= bits(_mm_cmpeq_epi8(v, tab));
            m.ends |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        }
        masks[g] = m;
    }
}

[[gnu::target("avx2")]] inline std::uint64_t bitsAvx2(__m256i lo, __m256i hi)
{
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(lo))) |
           (std::uint64_t(std::uint32_t(_mm256_movemask_epi8(hi))) << 32);
}

[[gnu::target("avx2")]] void maskGroupsAvx2(const unsigned char* d, std::size_t groups, GroupMasks* masks)
{
    const __m256i tab = _mm256_set1_epi8('\t'), lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    for (std::size_t g = 0; g < groups; ++g) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 64 * g));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 64 * g + 32));
        masks[g] = GroupMasks{
            bitsAvx2(_mm256_cmpeq_epi8(lo, tab), _mm256_cmpeq_epi8(hi, tab)),
            bitsAvx2(_mm256_or_si256(_mm256_cmpeq_epi8(lo, lf), _mm256_cmpeq_epi8(lo, cr)),
                     _mm256_or_si256(_mm256_cmpeq_epi8(hi, lf), _mm256_cmpeq_epi8(hi, cr)))};
    }
}
#endif

MaskGroups maskGroupsFor(ScanPath path)
{
#if defined(__x86_64__)
    if (path == ScanPath::Avx2) return maskGroupsAvx2;
    if (path == ScanPath::Sse2) return maskGroupsSse2;
#endif
    (void)path;
    return maskGroupsPlain;
}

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

// Bits 0 to `bit`, inclusive.
constexpr std::uint64_t upTo(unsigned bit) { return bit == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << bit) - 1; }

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

// The column, and the offset where it stands, after the TABs `t` of the
// group at `base` (no line end among them), from column `column` at offset
// `start` before them. Each TAB rounds up to the next tab stop.
[[gnu::always_inline]] inline std::pair<Cells, std::uint64_t> afterSparseTabs(Cells column, std::uint64_t start, std::uint64_t base,
                                                       std::uint64_t t)
{
    for (; t; t &= t - 1) {
        const std::uint64_t i = base + unsigned(__builtin_ctzll(t));
        column = AdvanceCells(column + (i - start), '\t');
        start = i + 1;
    }
    return {column, start};
}

// The same for a group thick with TABs. A TAB within eight bytes of the TAB
// before it stands 0 to 7 cells past a tab stop and so adds exactly eight
// cells: those are counted, not walked, so a line of nothing but TABs costs
// little more than letters. The others (the first, and any after a longer
// gap) round up one by one.
[[gnu::noinline]] std::pair<Cells, std::uint64_t> afterDenseTabs(Cells column, std::uint64_t start,
                                                                 std::uint64_t base, std::uint64_t t)
{
    std::uint64_t near = t << 1;
    near |= near << 1;
    near |= near << 2;
    near |= near << 4;
    const auto addNear = [&](std::uint64_t run) {
        if (!run) return;
        column += 8 * Cells(__builtin_popcountll(run));
        start = base + std::uint64_t(63 - __builtin_clzll(run)) + 1;
    };
    for (std::uint64_t far = t & ~near; far; far &= far - 1) {
        const auto f = unsigned(__builtin_ctzll(far));
        addNear(t & ((std::uint64_t(1) << f) - 1));
        std::tie(column, start) = afterSparseTabs(column, start, base, std::uint64_t(1) << f);
        t &= ~upTo(f);
    }
    addNear(t);
    return {column, start};
}

// Random TABs in a group come about 10 to 64 bytes; past 32 they are a run.
inline std::pair<Cells, std::uint64_t> afterTabs(Cells column, std::uint64_t start, std::uint64_t base,
                                                 std::uint64_t t)
{
    return __builtin_popcountll(t) <= 32 ? afterSparseTabs(column, start, base, t)
                                         : afterDenseTabs(column, start, base, t);
}

}  // namespace

// Both the index and the shared block are allocated before the bytes move,
// so a failure leaves them with the caller.
template <class Taken>
std::shared_ptr<const TextDocument::Content> TextDocument::make(Taken&& bytes, ScanPath path)
{
    Index index = build(std::string_view(bytes), path);
    auto content = std::make_shared<Content>();
    content->index = std::move(index);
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

bool HasScanPath(ScanPath path)
{
    switch (path) {
    case ScanPath::Plain: return true;
#if defined(__x86_64__)
    case ScanPath::Sse2: return true;
    case ScanPath::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

ScanPath FastestScanPath()
{
    static const ScanPath fastest = HasScanPath(ScanPath::Avx2)   ? ScanPath::Avx2
                                    : HasScanPath(ScanPath::Sse2) ? ScanPath::Sse2
                                                                  : ScanPath::Plain;
    return fastest;
}

TextDocument::Index TextDocument::build(std::string_view text, ScanPath path)
{
    Index ix;
    const auto* d = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint64_t n = text.size();
    ix.startLine.push_back(0);
    ix.startOffset.push_back(0);

    // The column at `segStart` is `segColumn`, and every byte from there up
    // to the next event is one cell.
    std::uint64_t line = 0, lineStart = 0, segStart = 0;
    Cells segColumn = 0, widest = 0;
    std::uint64_t sampledLine = 0, sampledOffset = 0;
    const auto lineEnd = [&](std::uint64_t i) __attribute__((always_inline)) {
        widest = std::max(widest, segColumn + (i - segStart));
        std::uint64_t next = i + 1;
        if (d[i] == '\r' && next < n && d[next] == '\n') ++next;
        ++line;
        lineStart = segStart = next;
        segColumn = 0;
        if (line - sampledLine >= kSampleLines || next - sampledOffset >= kSampleBytes) {
            ix.startLine.push_back(line);
            ix.startOffset.push_back(next);
            sampledLine = line;
            sampledOffset = next;
        }
    };
    const auto group = [&](std::uint64_t base, const GroupMasks& m) __attribute__((always_inline)) {
        std::uint64_t t = m.tab;
        if (!(m.ends | t)) return;
        for (std::uint64_t ends = m.ends; ends; ends &= ends - 1) {
            const auto e = unsigned(__builtin_ctzll(ends));
            if (base + e < lineStart) continue;  // the LF of a CR LF, taken with its CR
            const std::uint64_t before = t & ((std::uint64_t(1) << e) - 1);
            if (before) {
                std::tie(segColumn, segStart) = afterTabs(segColumn, segStart, base, before);
                t &= ~before;
            }
            lineEnd(base + e);
        }
        if (t) std::tie(segColumn, segStart) = afterTabs(segColumn, segStart, base, t);
    };

    const MaskGroups maskGroups = maskGroupsFor(path);
    GroupMasks masks[kSampleBytes / 64];
    for (std::uint64_t block = 0; block < n; block += kSampleBytes) {
        if (block > lineStart) {
            ix.columnOffset.push_back(block);
            ix.column.push_back(segColumn + (block - segStart));
        }
        const std::uint64_t blockEnd = std::min(n, block + kSampleBytes);
        const std::size_t groups = std::size_t((blockEnd - block) / 64);
        maskGroups(d + block, groups, masks);
        for (std::size_t g = 0; g < groups; ++g) group(block + 64 * g, masks[g]);
        const std::uint64_t tail = block + 64 * groups;
        if (tail < blockEnd) group(tail, masksOf(d + tail, std::size_t(blockEnd - tail)));
    }
    ix.widest = std::max(widest, segColumn + (n - segStart));
    ix.lineCount = line + 1;
    return ix;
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
