// The text document's line index and lookups against a plain model that
// walks the bytes one by one.
//
// Input: the first byte chooses how the rest becomes the text. Even: the
// rest is the text. Odd: the rest is pairs (byte, count), each byte repeated
// (count < 128: count + 1 times; else (count - 127) * 64 times), so that a
// small input reaches the lines longer than the index's 4 KiB sampling
// distance and the texts of more than 128 lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text_document.h"

namespace {

constexpr std::size_t kMaxText = 64 * 1024;
// Lookups checked for every position up to this many; beyond, a sample.
constexpr std::size_t kExhaustive = 300;
constexpr std::size_t kSamples = 100;

[[noreturn]] void fail(const char* what, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    std::fprintf(stderr, "text document: %s (%llu, %llu, %llu)\n", what, static_cast<unsigned long long>(a),
                 static_cast<unsigned long long>(b), static_cast<unsigned long long>(c));
    std::abort();
}

#define CHECK(cond, what, a, b, c) \
    do {                           \
        if (!(cond)) fail(what, a, b, c); \
    } while (0)

std::string textOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return {};
    if ((data[0] & 1) == 0) return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string text;
    for (std::size_t i = 1; i + 1 < size && text.size() < kMaxText; i += 2) {
        const unsigned count = data[i + 1] < 128 ? data[i + 1] + 1u : (data[i + 1] - 127u) * 64u;
        text.append(std::min<std::size_t>(count, kMaxText - text.size()), static_cast<char>(data[i]));
    }
    return text;
}

// The model: lines found by looking at every byte, and each byte's cell.
struct Model {
    struct Line {
        std::uint64_t begin, end, next, width;
    };
    std::vector<Line> lines;
    std::vector<std::uint32_t> lineOf;  // per offset, and one for the end of the text
    std::vector<rt::Cells> cellOf;      // per offset: the cell the byte starts at
    rt::Cells widest = 0;

    explicit Model(const std::string& t)
    {
        const std::uint64_t n = t.size();
        lineOf.resize(n + 1);
        cellOf.resize(n + 1);
        std::uint64_t begin = 0;
        rt::Cells cell = 0;
        for (std::uint64_t i = 0;; ++i) {
            const bool atEnd = i == n;
            const char c = atEnd ? '\0' : t[i];
            lineOf[i] = static_cast<std::uint32_t>(lines.size());
            cellOf[i] = cell;
            if (atEnd || c == '\n' || c == '\r') {
                std::uint64_t next = atEnd ? n : i + 1;
                if (!atEnd && c == '\r' && i + 1 < n && t[i + 1] == '\n') {
                    next = i + 2;
                    lineOf[i + 1] = static_cast<std::uint32_t>(lines.size());
                    cellOf[i + 1] = cell;
                }
                lines.push_back({begin, i, next, cell});
                widest = std::max(widest, cell);
                if (atEnd) break;
                begin = next;
                i = next - 1;
                cell = 0;
                continue;
            }
            cell = c == '\t' ? (cell / 8 + 1) * 8 : cell + 1;
        }
    }
};

// A small generator, seeded from the input, for the sampled lookups.
struct Sampler {
    std::uint64_t state;
    std::uint64_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
};

void checkLine(const rt::TextDocument& doc, const Model& m, const rt::Line& l, std::uint64_t n)
{
    const Model::Line& want = m.lines[n];
    CHECK(l.number.value == n, "line number", l.number.value, n, 0);
    CHECK(l.begin.value == want.begin, "line begin", n, l.begin.value, want.begin);
    CHECK(l.end.value == want.end, "line end", n, l.end.value, want.end);
    CHECK(l.next.value == want.next, "line next", n, l.next.value, want.next);
    const std::string_view text = doc.text(l);
    CHECK(text.data() == doc.bytes().data() + want.begin && text.size() == want.end - want.begin, "line text", n,
          text.size(), want.end - want.begin);
}

void checkColumns(const rt::TextDocument& doc, const Model& m, const rt::Line& l, Sampler& s)
{
    const Model::Line& want = m.lines[l.number.value];
    const std::uint64_t length = want.end - want.begin;
    const auto checkOffset = [&](std::uint64_t o) {
        const rt::Cells got = doc.columnOf(l, rt::ByteOffset{o});
        CHECK(got == m.cellOf[o], "columnOf", o, got, m.cellOf[o]);
    };
    const auto checkColumn = [&](rt::Cells c) {
        // The byte whose cells hold c: the last one starting at or before it.
        std::uint64_t expected = want.end;
        if (c < want.width) {
            std::uint64_t lo = want.begin, hi = want.end;  // first byte starting after c
            while (lo < hi) {
                const std::uint64_t mid = lo + (hi - lo) / 2;
                if (m.cellOf[mid] <= c) lo = mid + 1;
                else hi = mid;
            }
            expected = lo - 1;
        }
        const std::uint64_t got = doc.offsetAt(l, c).value;
        CHECK(got == expected, "offsetAt", c, got, expected);
    };
    if (length <= kExhaustive) {
        for (std::uint64_t o = want.begin; o <= want.end; ++o) checkOffset(o);
    } else {
        for (std::size_t k = 0; k < kSamples; ++k) checkOffset(want.begin + s.Below(length + 1));
        for (std::uint64_t o : {want.begin, want.end, want.begin + 4095, want.begin + 4096, want.begin + 4097})
            if (o <= want.end) checkOffset(o);
    }
    // Outside the line, offsets are taken as its nearest end.
    CHECK(doc.columnOf(l, rt::ByteOffset{want.next + 1}) == want.width, "columnOf past", want.next, 0, 0);
    if (want.begin > 0) CHECK(doc.columnOf(l, rt::ByteOffset{0}) == 0, "columnOf before", want.begin, 0, 0);

    if (want.width + 9 <= kExhaustive) {
        for (rt::Cells c = 0; c <= want.width + 9; ++c) checkColumn(c);
    } else {
        for (std::size_t k = 0; k < kSamples; ++k) checkColumn(s.Below(want.width + 10));
    }
    for (rt::Cells c : {rt::Cells(want.width), ~rt::Cells(0), ~rt::Cells(0) - 7, rt::Cells(1) << 63}) checkColumn(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text = textOf(data, size);
    const Model m(text);
    const rt::TextDocument doc{std::string(text)};
    const std::uint64_t n = text.size();
    Sampler s{0x9E3779B97F4A7C15ull ^ (n * 0x100000001B3ull) ^ (size ? data[size / 2] : 0)};

    CHECK(doc.bytes() == text, "bytes", n, doc.size(), 0);
    CHECK(doc.lineCount() == m.lines.size(), "lineCount", doc.lineCount(), m.lines.size(), 0);
    CHECK(doc.widestLine() == m.widest, "widestLine", doc.widestLine(), m.widest, 0);

    // Every line, in order, walking from the first.
    rt::Line l = doc.line(rt::LineNumber{0});
    for (std::uint64_t k = 0;; ++k) {
        checkLine(doc, m, l, k);
        if (k + 1 == m.lines.size()) break;
        l = doc.nextLine(l);
    }

    // Lines by number, every one or a sample with the index's edges.
    const std::uint64_t count = m.lines.size();
    std::vector<std::uint64_t> numbers;
    if (count <= kExhaustive) {
        for (std::uint64_t k = 0; k < count; ++k) numbers.push_back(k);
    } else {
        for (std::size_t k = 0; k < kSamples; ++k) numbers.push_back(s.Below(count));
        for (std::uint64_t k : {std::uint64_t(127), std::uint64_t(128), std::uint64_t(129), count - 1})
            numbers.push_back(k);
    }
    for (std::uint64_t k : numbers) {
        if (k >= count) continue;
        const rt::Line byNumber = doc.line(rt::LineNumber{k});
        checkLine(doc, m, byNumber, k);
        // Columns on a few lines only: each can be long.
        if (s.Below(numbers.size()) < 8) checkColumns(doc, m, byNumber, s);
    }
    checkColumns(doc, m, doc.line(rt::LineNumber{0}), s);
    checkColumns(doc, m, doc.line(rt::LineNumber{count - 1}), s);

    // The line that holds each offset, the end of the text included.
    const auto checkAt = [&](std::uint64_t o) {
        const rt::Line at = doc.lineAt(rt::ByteOffset{o});
        CHECK(at.number.value == m.lineOf[o], "lineAt", o, at.number.value, m.lineOf[o]);
        checkLine(doc, m, at, m.lineOf[o]);
    };
    if (n <= kExhaustive) {
        for (std::uint64_t o = 0; o <= n; ++o) checkAt(o);
    } else {
        for (std::size_t k = 0; k < kSamples; ++k) checkAt(s.Below(n + 1));
        checkAt(n);
    }
    return 0;
}
