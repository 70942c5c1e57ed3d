#pragma once
// The line index of a text: where its lines start and how wide they are,
// built in one pass over the bytes, all at once or a piece at a time as
// they are read.
//
// Lines end at CR LF, LF or a lone CR; a text of n line ends has n + 1 lines
// (the last one may be empty). Every other byte is one cell, TAB advancing to
// the next multiple of eight cells.
//
// The index is sampled so that it stays small for any line length: a line
// start is recorded every 128 lines, and at the first line start 4 KiB or
// more past the last one recorded; inside a line, the cell column is recorded
// at every 4 KiB boundary. Any lookup then scans at most 4 KiB or 128 lines.
#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

// A count or position of cells on a line.
using Cells = std::uint64_t;

// The cell that follows `column` once `byte` has been laid out at it.
constexpr Cells AdvanceCells(Cells column, unsigned char byte)
{
    return byte == '\t' ? (column / 8 + 1) * 8 : column + 1;
}

// How the text is scanned for its line ends and TABs: byte by byte, or 64
// bytes at a time with SSE2 or AVX2. Every path gives the same index.
enum class ScanPath { Plain, Sse2, Avx2 };

// Whether this build and this processor can take `path`.
bool HasScanPath(ScanPath path);
// The widest path this processor has.
ScanPath FastestScanPath();

// Distances between the samples.
constexpr std::uint64_t kIndexSampleLines = 128;
constexpr std::uint64_t kIndexSampleBytes = 4096;

struct LineIndex {
    std::uint64_t lineCount = 1;
    Cells widest = 0;                         // cells of the widest line
    std::vector<std::uint64_t> startLine;     // sampled line starts: number,
    std::vector<std::uint64_t> startOffset;   // and offset
    std::vector<std::uint64_t> columnOffset;  // inside lines: offset,
    std::vector<Cells> column;                // and its column
    friend bool operator==(const LineIndex&, const LineIndex&) = default;
};

// Builds the index of a text of `size` bytes from its start, a piece at a
// time. Throws std::bad_alloc when the index cannot be held.
class LineIndexBuilder {
public:
    explicit LineIndexBuilder(std::uint64_t size, ScanPath path = FastestScanPath());

    // Indexes the bytes from indexed() up to `to` of the text at `d`. `to`
    // is a multiple of kIndexSampleBytes or the size, and when it is not the
    // size the byte at `to` is there too (it tells a CR LF from a lone CR).
    void add(const char* d, std::uint64_t to);
    std::uint64_t indexed() const { return done_; }
    // The index, once every byte has been added.
    LineIndex finish();

    // The index of all of `text` in one pass.
    static LineIndex indexOf(std::string_view text, ScanPath path = FastestScanPath());

private:
    LineIndex ix_;
    ScanPath path_;
    std::uint64_t size_, done_ = 0;
    std::uint64_t line_ = 0, lineStart_ = 0, segStart_ = 0;
    Cells segColumn_ = 0, widest_ = 0;
    std::uint64_t sampledLine_ = 0, sampledOffset_ = 0;
};

}  // namespace rt
