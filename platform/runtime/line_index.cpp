#include "platform/runtime/line_index.h"

#include <algorithm>
#include <tuple>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rt {
namespace {

constexpr std::uint64_t kSampleLines = kIndexSampleLines;
constexpr std::uint64_t kSampleBytes = kIndexSampleBytes;

// Where the TABs and the line ends (LF, CR) of a group of 64 bytes are, one
// bit a byte. Only these bytes are events of the index: NUL and the other
// control bytes are cells like letters, and cost no more.
struct GroupMasks {
    std::uint64_t tab, ends;
};

// The line ends among a group's CRs and LFs: an LF right after a CR ends
// the line with it, and is left out here rather than skipped one by one (an
// LF after a CR in the group before is still skipped by the scan).
constexpr std::uint64_t lineEnds(std::uint64_t cr, std::uint64_t lf) { return cr | (lf & ~(cr << 1)); }

using MaskGroups = void (*)(const unsigned char* d, std::size_t groups, GroupMasks* masks);

// The masks of the first `n` bytes (n at most 64) of `d`, one byte at a time.
GroupMasks masksOf(const unsigned char* d, std::size_t n)
{
    std::uint64_t tab = 0, cr = 0, lf = 0;
    for (std::size_t k = 0; k < n; ++k) {
        tab |= std::uint64_t(d[k] == '\t') << k;
        cr |= std::uint64_t(d[k] == '\r') << k;
        lf |= std::uint64_t(d[k] == '\n') << k;
    }
    return {tab, lineEnds(cr, lf)};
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
        std::uint64_t tabs = 0, crs = 0, lfs = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 64 * g + 16 * std::size_t(k)));
            const auto bits = [&](__m128i eq) { return std::uint64_t(std::uint32_t(_mm_movemask_epi8(eq))) << (16 * k); };
            tabs |= bits(_mm_cmpeq_epi8(v, tab));
            crs |= bits(_mm_cmpeq_epi8(v, cr));
            lfs |= bits(_mm_cmpeq_epi8(v, lf));
        }
        masks[g] = {tabs, lineEnds(crs, lfs)};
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
        masks[g] = GroupMasks{bitsAvx2(_mm256_cmpeq_epi8(lo, tab), _mm256_cmpeq_epi8(hi, tab)),
                              lineEnds(bitsAvx2(_mm256_cmpeq_epi8(lo, cr), _mm256_cmpeq_epi8(hi, cr)),
                                       bitsAvx2(_mm256_cmpeq_epi8(lo, lf), _mm256_cmpeq_epi8(hi, lf)))};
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

// Bits 0 to `bit`, inclusive.
constexpr std::uint64_t upTo(unsigned bit) { return bit == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << bit) - 1; }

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

LineIndexBuilder::LineIndexBuilder(std::uint64_t size, ScanPath path) : path_(path), size_(size)
{
    ix_.startLine.push_back(0);
    ix_.startOffset.push_back(0);
}

LineIndex LineIndexBuilder::indexOf(std::string_view text, ScanPath path)
{
    LineIndexBuilder builder(text.size(), path);
    builder.add(text.data(), text.size());
    return builder.finish();
}

LineIndex LineIndexBuilder::finish()
{
    ix_.widest = std::max(widest_, segColumn_ + (size_ - segStart_));
    ix_.lineCount = line_ + 1;
    return std::move(ix_);
}

void LineIndexBuilder::add(const char* text, std::uint64_t to)
{
    const auto* d = reinterpret_cast<const unsigned char*>(text);
    const std::uint64_t n = size_;
    LineIndex& ix = ix_;
    // The state in locals, so that it stays in registers across the scan.
    // The column at `segStart` is `segColumn`, and every byte from there up
    // to the next event is one cell.
    std::uint64_t line = line_, lineStart = lineStart_, segStart = segStart_;
    Cells segColumn = segColumn_, widest = widest_;
    std::uint64_t sampledLine = sampledLine_, sampledOffset = sampledOffset_;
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

    const MaskGroups maskGroups = maskGroupsFor(path_);
    GroupMasks masks[kSampleBytes / 64];
    for (std::uint64_t block = done_; block < to; block += kSampleBytes) {
        if (block > lineStart) {
            ix.columnOffset.push_back(block);
            ix.column.push_back(segColumn + (block - segStart));
        }
        const std::uint64_t blockEnd = std::min(to, block + kSampleBytes);
        const std::size_t groups = std::size_t((blockEnd - block) / 64);
        maskGroups(d + block, groups, masks);
        for (std::size_t g = 0; g < groups; ++g) group(block + 64 * g, masks[g]);
        const std::uint64_t tail = block + 64 * groups;
        if (tail < blockEnd) group(tail, masksOf(d + tail, std::size_t(blockEnd - tail)));
    }
    line_ = line;
    lineStart_ = lineStart;
    segStart_ = segStart;
    segColumn_ = segColumn;
    widest_ = widest;
    sampledLine_ = sampledLine;
    sampledOffset_ = sampledOffset;
    done_ = to;
}

}  // namespace rt
