/*
 * Checks the arithmetic between a text document and the pixels of its viewport: scroll limits,
 * cell positions, clicks, selections, scroll bar steps and reading direction. Small builders make
 * a layout of fixed cell size and a text of given dimensions, and tables of cases state the
 * expected numbers. The first tests keep the view to the left edge. Later ones decide which lines
 * read right to left, and then use those results with lines aligned to the widest line's end and
 * the view kept to the right edge. Random texts compare the direction count with a simple model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <random>
#include <string>

#include "platform/runtime/text_layout.h"

using namespace std::string_literals;
using rt::ByteOffset;
using rt::Cells;
using rt::CellSpan;
using rt::LineNumber;
using rt::ScrollPosition;
using rt::TextDocument;
using rt::TextLayout;

namespace {

// Cells of 10 x 20 pixels; a viewport of 40 whole cells (after the margin)
// and 10 whole lines.
TextLayout layout(ScrollPosition scroll = {}, int width = 403, int height = 200)
{
    // A width of 403 is a margin of 3 pixels and 40 cells of 10; a height of 200 is 10 lines of
    // 20.
    return TextLayout{10, 20, width, height, scroll};
}

// `lines` lines, the widest `widest` cells.
TextDocument text(int lines, int widest)
{
    // Only the first line has the full width; the others hold a single "x". One line of width 0
    // gives the empty text.
    std::string s(std::size_t(widest), 'w');
    for (int i = 1; i < lines; ++i) s += "\r\nx";
    return TextDocument(std::move(s));
}

}  // namespace

// The top limit is the line count less the whole rows, 30 - 10 = 20. The left limit adds a cell
// for the caret after the widest line, 60 + 1 - 40 = 21. Neither goes below 0.
TEST(TextLayout, TheLargestScrollPutsTheLastLineAtTheBottomAndRoomAfterTheWidest)
{
    struct Case {
        const char* name;
        int lines, widest;
        int width, height;
        // Given as {top line, left cell}. At 412 x 219 there are still 40 whole cells and 10 whole
        // rows, so 11 lines of 40 cells scroll by {1, 1}. With no room, one row and one cell are
        // assumed: 3 - 1 = 2 and 5 + 1 - 1 = 5.
        ScrollPosition max;
    } cases[] = {
        {"taller and wider than the view", 30, 60, 403, 200, {20, 21}},
        {"smaller than the view", 5, 10, 403, 200, {0, 0}},
        {"exactly the view, the caret's cell included", 10, 39, 403, 200, {0, 0}},
        {"one cell too wide for the caret after it", 10, 40, 403, 200, {0, 1}},
        {"a part line and a part cell do not count", 11, 40, 412, 219, {1, 1}},
        {"no room at all: one line and one cell still", 3, 5, 0, 0, {2, 5}},
        {"an empty text", 1, 0, 403, 200, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextDocument doc = text(c.lines, c.widest);
        const TextLayout at = layout({}, c.width, c.height);
        EXPECT_EQ(at.maxScroll(doc), c.max);
        // The largest values a position can hold must come down to the limit, without wrapping
        // around on the way.
        EXPECT_EQ(at.clamp(doc, {~std::uint64_t(0), ~Cells(0)}), c.max);
        EXPECT_EQ(at.clamp(doc, {}), ScrollPosition{});
    }
}

TEST(TextLayout, ShowingACellScrollsTheLeastThatBringsItIntoView)
{
    const TextDocument doc = text(30, 60);
    const TextLayout at = layout({5, 5});
    struct Case {
        const char* name;
        std::uint64_t line;
        Cells column;
        ScrollPosition scroll;
    } cases[] = {
        {"in view: no scroll", 10, 20, {5, 5}},
        {"the last whole line and cell in view", 14, 44, {5, 5}},
        {"a line above", 3, 20, {3, 5}},
        {"a line below: at the bottom", 20, 20, {11, 5}},
        {"a cell to the left", 10, 2, {5, 2}},
        {"a cell to the right: at the right edge", 10, 50, {5, 11}},
        {"beyond the text: as far as it scrolls", 29, 60, {20, 21}},
        {"the start", 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at.showing(doc, LineNumber{c.line}, c.column), c.scroll);
    }
}

TEST(TextLayout, CellsAndRowsInViewportPixels)
{
    const TextLayout at = layout({5, 5});
    // Two rows below the top and three cells right of the left edge: y is 2 x 20 = 40, and x is
    // the margin plus 3 x 10 = 33.
    const rt::PixelRect r = at.cellRect(LineNumber{7}, 8);
    EXPECT_DOUBLE_EQ(r.x, 33);
    EXPECT_DOUBLE_EQ(r.y, 40);
    EXPECT_DOUBLE_EQ(r.width, 10);
    EXPECT_DOUBLE_EQ(r.height, 20);
    // Above and left of the view.
    EXPECT_DOUBLE_EQ(at.x(0), -47);
    EXPECT_DOUBLE_EQ(at.y(LineNumber{0}), -100);
    // Far into a long text the numbers stay exact.
    const std::uint64_t far = std::uint64_t(1) << 60;
    const TextLayout deep = layout({far, far});
    EXPECT_DOUBLE_EQ(deep.y(LineNumber{far + 3}), 60);
    // One cell left of the view: the margin of 3 less 10.
    EXPECT_DOUBLE_EQ(deep.x(far - 1), -7);

    struct Rows {
        int height;
        // `rows` counts a part row at the bottom, `fullRows` does not but is at least 1. A height
        // of 219 gives 11 and 10; a height of 0 gives 0 and 1.
        std::uint64_t rows, fullRows;
    } rows[] = {{200, 10, 10}, {201, 11, 10}, {219, 11, 10}, {5, 1, 1}, {0, 0, 1}};
    for (const Rows& c : rows) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        EXPECT_EQ(layout({}, 403, c.height).rowsInView(), c.rows);
        EXPECT_EQ(layout({}, 403, c.height).fullRows(), c.fullRows);
    }
    // A row paints the cells in view and one more on either side.
    EXPECT_EQ(layout({0, 0}).paintedColumns(), (CellSpan{0, 43}));
    // The span ends before its second number. Scrolled by 5 it starts one cell earlier, at 4;
    // unscrolled, it stops at 0.
    EXPECT_EQ(layout({0, 5}).paintedColumns(), (CellSpan{4, 48}));
}

// The caret goes to the nearer side of whatever the byte covers, so a TAB is split at the middle
// of its whole width. Here it runs from x 23 to 83 with its middle at 53: x 48 gives offset 2 and
// x 63 gives offset 3.
TEST(TextLayout, AClickPutsTheCaretBeforeOrAfterTheByteUnderIt)
{
    // Line 0: "a", "b", a TAB over cells 2-7, "X"; line 1: "line two"; line 2: "last".
    const TextDocument doc("ab\tX\r\nline two\r\nlast"s);
    struct Case {
        const char* name;
        // The scroll is added before the line and byte are looked up. Scrolled right by 3, x 5
        // falls in the left part of cell 3 of "line two", which starts at byte 6, so the caret is
        // at 9.
        ScrollPosition scroll;
        double x, y;
        std::uint64_t caret;
    } cases[] = {
        {"the left part of a cell: before its byte", {}, 5, 5, 0},
        {"the right part: after it", {}, 10, 5, 1},
        {"in the margin: the line's start", {}, 1, 5, 0},
        {"left of the view", {}, -50, 5, 0},
        {"a TAB's first half: before it", {}, 3 + 45, 5, 2},
        {"a TAB's second half: after it", {}, 3 + 60, 5, 3},
        {"past the line's end: its end", {}, 3 + 200, 5, 4},
        {"the second line", {}, 3 + 32, 25, 9},
        {"above the text: the first line", {1, 0}, 5, -45, 0},
        {"below the text: the last line", {}, 3 + 22, 500, 18},
        {"scrolled right", {0, 3}, 3 + 2, 25, 9},
        {"scrolled down", {1, 0}, 5, 25, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout(c.scroll).hit(doc, c.x, c.y), ByteOffset{c.caret});
    }
    // An empty text still has a line to hit, and each point in it leads to offset 0.
    EXPECT_EQ(layout().hit(TextDocument(), 50, 50), ByteOffset{0});
}

TEST(TextLayout, TheCellsARangeCoversOnALine)
{
    // Line 0 (bytes 0-3, CR LF 4-5): "a", "b", TAB to cell 8, "X". Line 1
    // (6-13, CR LF 14-15): "line two". Line 2 (16-19): "last", no line end.
    const TextDocument doc("ab\tX\r\nline two\r\nlast"s);
    struct Case {
        const char* name;
        // The range is [from, to) in bytes of the whole document, so it may begin before the line
        // or run on past it.
        std::uint64_t line, from, to;
        std::optional<CellSpan> cells;
    } cases[] = {
        {"bytes inside a line, a TAB's cells with them", 0, 1, 3, CellSpan{1, 8}},
        {"up to the line end: one cell for it", 0, 3, 6, CellSpan{8, 10}},
        {"half a CR LF is the line end too", 0, 4, 5, CellSpan{9, 10}},
        {"a whole line and its end", 1, 0, 99, CellSpan{0, 9}},
        {"from the line before on", 1, 2, 8, CellSpan{0, 2}},
        {"the last line has no line end to show", 2, 18, 20, CellSpan{2, 4}},
        {"a range before the line", 1, 0, 6, std::nullopt},
        {"a range after the line", 0, 6, 9, std::nullopt},
        {"an empty range", 0, 2, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::CellsOfRange(doc, doc.line(LineNumber{c.line}), ByteOffset{c.from}, ByteOffset{c.to}), c.cells);
    }
}

// A scroll bar holds an int, so long texts are divided into steps of `scale` lines. The scale is
// the maximum divided by 2^30, rounded up, and at least 1: 2^30 + 1 gives 2, and 2^40 gives 1024.
TEST(TextLayout, ScrollBarsCountInStepsPastTheirIntRange)
{
    constexpr std::uint64_t limit = std::uint64_t(1) << 30;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::uint64_t max, scale;
    } cases[] = {
        {"nothing to scroll", 0, 1},
        {"up to the limit: one line a step", limit, 1},
        {"one past it", limit + 1, 2},
        {"a trillion lines", std::uint64_t(1) << 40, 1024},
        {"the most a position holds", most, most / limit + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t scale = rt::ScrollBarScale(c.max);
        EXPECT_EQ(scale, c.scale);
        // The cast below is sound only for values of 0 or more, which is why the sign is checked
        // first.
        const int top = rt::ScrollBarValue(c.max, scale);
        EXPECT_GE(top, 0);
        EXPECT_LE(std::uint64_t(top), limit);
        // For the largest maximum the scale is 2^34 and the top value 2^30. Their product, 2^64,
        // does not fit in 64 bits, so the result has to stop at the largest value instead of
        // wrapping to 0.
        EXPECT_GE(rt::ScrollBarPosition(top, scale), c.max) << "the bar reaches the end";
    }
    // Only the start shows as 0; a position shows as the step it is in.
    struct Value {
        // Values round up: with a scale of 4, positions 1 to 4 show as 1 and position 5 as 2. A
        // text scrolled by a single line thus no longer shows as being at the start.
        std::uint64_t position, scale;
        int value;
    } values[] = {{0, 4, 0}, {1, 4, 1}, {4, 4, 1}, {5, 4, 2}, {7, 1, 7}};
    for (const Value& v : values) {
        SCOPED_TRACE("position " + std::to_string(v.position) + ", scale " + std::to_string(v.scale));
        EXPECT_EQ(rt::ScrollBarValue(v.position, v.scale), v.value);
        // Back from the bar: the step's last position, which holds `position`.
        EXPECT_GE(rt::ScrollBarPosition(v.value, v.scale), v.position);
        // Going to the bar and back moves forward by less than one step: position 5 shows as 2 and
        // returns as 8, which is below 5 + 4.
        EXPECT_LT(rt::ScrollBarPosition(v.value, v.scale), v.position + v.scale);
    }
    // A value below zero counts as the start instead of turning into a huge unsigned position.
    EXPECT_EQ(rt::ScrollBarPosition(-1, 4), 0u);
}

namespace {

// Persian words in display order: ketaab (book), salaam.
const std::string kKetaab = "\x92\x91\x97\xEE";
// This word takes three bytes and the one above four, one cell each. The expected columns and
// offsets in the tests below rest on those lengths.
const std::string kSalaam = "\xF4\xF2\xA8";

rt::Line lineOf(const TextDocument& doc, std::uint64_t n) { return doc.line(LineNumber{n}); }

}  // namespace

// A single letter is enough, however much Latin stands around it, while digits, punctuation and
// frame bytes do not count.
TEST(TextLayout, ALineReadsRightToLeftWhenItHoldsAPersianLetterNearAnEnd)
{
    // One full sample long, so a line with `far` on both sides keeps its middle out of the samples
    // taken at either end.
    const std::string far(rt::kLineSampleBytes, 'x');
    struct Case {
        const char* name;
        std::string line;
        rt::Direction direction;
    } cases[] = {
        {"a Persian word", kKetaab, rt::Direction::RightToLeft},
        {"Latin around a Persian word", "Tel " + kSalaam + " 021", rt::Direction::RightToLeft},
        {"Latin only", "Visual C# 2005", rt::Direction::LeftToRight},
        {"Persian digits and a comma are no letters", "\x81\x82\x8A\x83 12", rt::Direction::LeftToRight},
        {"box drawing, shades and the no-break space", "\xC9\xCD\xBB\xB0\xDB\xFF", rt::Direction::LeftToRight},
        {"the tatweel alone", "\x8B\x8B", rt::Direction::LeftToRight},
        {"lam-alef", "\xF2", rt::Direction::RightToLeft},
        {"the lowest and highest letter bytes", "\x8D \xFE", rt::Direction::RightToLeft},
        {"an empty line", "", rt::Direction::LeftToRight},
        {"a letter at the very end of a long line", far + far + "\xA4", rt::Direction::RightToLeft},
        {"a letter at the very start of a long line", "\xA4" + far + far, rt::Direction::RightToLeft},
        {"letters only in the middle of a long line", far + kKetaab + far, rt::Direction::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each on the second of three lines: its neighbours do not count.
        const TextDocument doc(kSalaam + "\r\n" + c.line + "\r\n" + kSalaam);
        EXPECT_EQ(rt::LineDirection(doc, lineOf(doc, 1)), c.direction);
    }
}

// A line with any Persian letter counts as Persian, one with only Latin letters as Latin, and one
// with neither is left out. Right to left needs strictly more Persian lines: "Tel 021" and one
// Persian word are one each, so the text reads left to right.
TEST(TextLayout, ATextReadsAsMostOfTheLinesItBeginsWith)
{
    // At least as long as the sample, so the three Persian lines put after it are beyond the bytes
    // looked at.
    const std::string latinScreen = [] {
        std::string s;
        while (s.size() < rt::kTextSampleBytes) s += "a Latin line of text\r\n";
        return s;
    }();
    struct Case {
        const char* name;
        std::string text;
        rt::Direction direction;
    } cases[] = {
        {"a Persian letter", kSalaam + "\r\n" + kKetaab + "\r\n", rt::Direction::RightToLeft},
        {"a Latin file", "one\ntwo\r\nthree", rt::Direction::LeftToRight},
        {"more Persian lines than Latin ones", "Tel 021\r\n" + kSalaam + "\r\n" + kKetaab,
         rt::Direction::RightToLeft},
        {"as many of each: left to right", "Tel 021\r\n" + kSalaam, rt::Direction::LeftToRight},
        {"a line with both counts as Persian, not Latin", "Rb0027 " + kKetaab + "\rAB 12\r" + kSalaam,
         rt::Direction::RightToLeft},
        {"lines of digits and frames do not count", kSalaam + "\n\x81\x82\n\xC9\xCD\xBB\n12", rt::Direction::RightToLeft},
        {"no letters at all", "\xC9\xCD\xBB\r\n\x81\x82", rt::Direction::LeftToRight},
        {"empty", "", rt::Direction::LeftToRight},
        {"Persian only past the first bytes looked at",
         latinScreen + kSalaam + "\r\n" + kSalaam + "\r\n" + kSalaam + "\r\n", rt::Direction::LeftToRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::TextDirection(TextDocument(std::string(c.text))), c.direction);
    }
}

TEST(TextLayout, ATextsDirectionCountsItsLinesWhereverTheyBreak)
{
    // Random texts of short and long lines, letters and line ends landing
    // anywhere, beside a model that walks the document's lines.
    const auto model = [](const TextDocument& doc) {
        int persian = 0, latin = 0;
        // The count covers the document's first kTextSampleBytes bytes, or all of a shorter one.
        // For an empty document the loop does not run, and 0 against 0 gives left to right.
        const std::uint64_t end = std::min<std::uint64_t>(doc.size(), rt::kTextSampleBytes);
        for (rt::Line l = doc.line(rt::LineNumber{0}); l.begin.value < end; l = doc.nextLine(l)) {
            // The line that crosses the sample's end is cut there, so a letter after the cut does
            // not decide its kind.
            const std::string_view text = doc.text(l).substr(0, std::size_t(end - l.begin.value));
            // Through unsigned char because a plain char may be negative for bytes above 0x7F;
            // std::isalpha, below, is undefined for such values other than EOF.
            if (std::any_of(text.begin(), text.end(), [](char c) { return rt::IsPersianLetter(static_cast<unsigned char>(c)); }))
                ++persian;
            else if (std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                ++latin;
            // The last line has no successor to step to, and it may begin before the sample's end.
            if (l.number.value + 1 >= doc.lineCount()) break;
        }
        return persian > latin ? rt::Direction::RightToLeft : rt::Direction::LeftToRight;
    };
    std::mt19937 random(5);
    // What a line is made of: Persian letters and anything, Latin letters
    // and no Persian ones, or neither.
    const std::string kinds[] = {"\xA8\xF5" "aZ1 \xC4", "aZ1 @\xC4", "1 @\xC4"};
    int rightToLeft = 0;
    for (int t = 0; t < 60; ++t) {
        std::string text;
        // The last ten texts aim at sizes from 40 bytes under the sample to 39 over it, to try the
        // cut. Whole lines are added until the size is reached, so a text may come out longer.
        const std::size_t size = t < 50 ? random() % 3000 : rt::kTextSampleBytes - 40 + random() % 80;
        while (text.size() < size) {
            const std::string& kind = kinds[random() % 3];
            for (std::size_t i = 0, length = random() % 150; i < length; ++i) text += kind[random() % kind.size()];
            // Half the line ends are CR LF, and a quarter each LF and CR.
            text += random() % 2 ? "\r\n" : random() % 2 ? "\n" : "\r";
        }
        const TextDocument doc{std::string(text)};
        SCOPED_TRACE(t);
        const rt::Direction expected = model(doc);
        EXPECT_EQ(rt::TextDirection(doc), expected);
        // Adds 1 for each text that reads right to left. The bounds after the loop fail if nearly
        // all the texts fall on one side, where the comparison would prove little.
        rightToLeft += expected == rt::Direction::RightToLeft;
    }
    // Both outcomes were tried.
    EXPECT_GT(rightToLeft, 5);
    EXPECT_LT(rightToLeft, 55);
}

TEST(TextLayout, ARightToLeftLineEndsWhereTheWidestLineEnds)
{
    // The widest line is 20 cells.
    const std::string widest(20, '-');
    struct Case {
        const char* name;
        std::string line;
        // The column where the line starts: the widest width less its own. Ketaab alone gives 20 -
        // 4 = 16, and with three blanks after it 20 - 7 = 13. With the TAB inside, salaam fills
        // cells 0 to 2, the TAB reaches 8 and ketaab ends at 12, so the start is 8. Two blanks or
        // a TAB at the left mean the file has placed the line itself, and it stays at 0.
        Cells reading;
    } cases[] = {
        {"a Persian word: its whole length from the right", kKetaab, 16},
        {"blanks it ends with on the right are its own", kKetaab + "   ", 13},
        {"one blank at its left is no padding", " " + kKetaab, 15},
        {"two blanks at its left: placed by its file", "  " + kKetaab, 0},
        {"a TAB at its left: placed by its file", "\t" + kKetaab, 0},
        {"a blank and a TAB: placed by its file", " \t" + kKetaab, 0},
        {"a TAB inside counts its cells", kSalaam + "\t" + kKetaab, 8},
        {"as wide as the widest: nothing moves", std::string(16, '.') + kKetaab, 0},
        {"a Latin line stays at the left", "Rb0027", 0},
        {"an empty line", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextDocument doc(widest + "\r\n" + c.line + "\n" + kSalaam);
        EXPECT_EQ(rt::LineStart(doc, lineOf(doc, 1), rt::Placement::Reading), c.reading);
        // In the grid each of these lines starts at column 0, whatever its direction.
        EXPECT_EQ(rt::LineStart(doc, lineOf(doc, 1), rt::Placement::Grid), 0u);
    }
}

TEST(TextLayout, HomeAndEndGoToWhereALineIsReadFromAndTo)
{
    // Line 0 (0-3): ketaab; line 1 (6-9): "Tel "; line 2 (11-13): salaam.
    const TextDocument doc(kKetaab + "\r\nTel \n" + kSalaam);
    struct Case {
        const char* name;
        std::uint64_t line;
        rt::Placement placement;
        std::uint64_t start, end;
    } cases[] = {
        {"a Persian line: from its right end", 0, rt::Placement::Reading, 4, 0},
        {"a Latin line: from its left end", 1, rt::Placement::Reading, 6, 10},
        {"the last line, no line end after it", 2, rt::Placement::Reading, 14, 11},
        {"a Persian line in the grid: from its left end", 0, rt::Placement::Grid, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::ReadingStart(doc, lineOf(doc, c.line), c.placement), ByteOffset{c.start});
        EXPECT_EQ(rt::ReadingEnd(doc, lineOf(doc, c.line), c.placement), ByteOffset{c.end});
    }
}

namespace {

// `layout()` with the lines placed for reading, the view kept to the right
// edge of a text `textWidth` cells wide: 39 whole cells between the margins.
TextLayout fromTheRight(const TextDocument& doc, ScrollPosition scroll = {}, int width = 396)
{
    // 396 pixels are two margins of 3 and 39 cells of 10.
    TextLayout at = layout(scroll, width);
    at.placement = rt::Placement::Reading;
    at.edge = rt::Edge::Right;
    // The layout keeps the width itself, because x() is given no document. It has to match the
    // document passed to the other calls, or the columns would be placed for another text.
    at.textWidth = doc.widestLine();
    return at;
}

}  // namespace

TEST(TextLayout, KeptToTheRightTheTextsEndLiesAtTheRightMargin)
{
    // 60 cells wide: a Latin line, and a Persian one of 4 cells below it.
    const TextDocument wide(std::string(60, 'w') + "\r\n" + kKetaab);
    const TextDocument narrow("abc\r\n" + kKetaab);
    struct Case {
        const char* name;
        // A reference, so the cases share the two documents above, which outlive the table.
        const TextDocument& doc;
        int width;
        ScrollPosition scroll;
        // 60 - 39 = 21, with no additional cell for the caret, unlike the view kept to the left.
        Cells maxLeft;
        // The text's end lies 3 pixels inside the right edge, at 393 for a width of 396. Sixty
        // cells back from there is -207, and scrolling left by 21 cells moves it to 3. At 401 wide
        // the 5 spare pixels fall at the left, as 39 cells still fit.
        double column0;  // where the text's first column lies
    } cases[] = {
        {"wider than the view, opened", wide, 396, {0, 21}, 21, 393 - 60 * 10},
        {"wider than the view, scrolled to its left", wide, 396, {0, 0}, 21, 3},
        {"a part cell is room at the left", wide, 401, {0, 21}, 21, 398 - 60 * 10},
        {"narrower than the view: its end at the right all the same", narrow, 396, {0, 0}, 0, 393 - 4 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout at = fromTheRight(c.doc, c.scroll, c.width);
        EXPECT_EQ(at.maxScroll(c.doc).left, c.maxLeft);
        // A view kept to the right opens at its largest left scroll, which is where reading
        // begins.
        EXPECT_EQ(at.opening(c.doc), (ScrollPosition{0, c.maxLeft}));
        EXPECT_DOUBLE_EQ(at.x(0), c.column0);
        // The Persian line's right end, where the widest line's ends.
        const rt::Line persian = c.doc.line(LineNumber{1});
        // The Persian line starts at column 56 in the wide text and at 0 in the narrow one; adding
        // its 4 cells gives the widest width both times.
        EXPECT_DOUBLE_EQ(at.x(at.start(c.doc, persian) + 4), at.x(c.doc.widestLine()));
    }
    // The same text kept to the left opens at its left.
    EXPECT_EQ(layout().opening(wide), ScrollPosition{});
}

// Kept to the right, the number of cells hidden beyond the right edge carries over: text width
// less cells in view less scroll. From {4, 18} that is 60 - 39 - 18 = 3, and a view of 49 cells
// then scrolls to 60 - 3 - 49 = 8.
TEST(TextLayout, AResizeKeepsTheCellsHiddenBeyondTheEdgeKeptTo)
{
    const TextDocument doc = text(30, 60);
    struct Case {
        const char* name;
        ScrollPosition before;
        int beforeWidth, width;
        // Stopped at 0 when the view has grown too wide: 21 hidden cells with 49 in view would
        // need -10. The top line stays at 4 throughout.
        Cells left;
    } cases[] = {
        {"at the right end, narrower", {4, 21}, 396, 296, 31},
        {"at the right end, wider", {4, 21}, 396, 496, 11},
        {"three cells short of it, wider", {4, 18}, 396, 496, 8},
        {"wider than the text: all of it in view", {4, 18}, 396, 996, 0},
        {"at the left end, narrower: as far left as that keeps", {4, 0}, 396, 296, 10},
        {"at the left end, wider: it cannot keep the cells", {4, 0}, 396, 496, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout before = fromTheRight(doc, c.before, c.beforeWidth);
        // The new layout starts unscrolled; its position comes wholly from `before`.
        EXPECT_EQ(fromTheRight(doc, {}, c.width).keeping(doc, before), (ScrollPosition{4, c.left}));
        // Kept to the left, the first cell in view stays (as far as it can).
        TextLayout left = layout(c.before, c.beforeWidth);
        EXPECT_EQ(layout({}, c.width).keeping(doc, left), layout({}, c.width).clamp(doc, c.before));
    }
    // Larger cells (a larger font) keep the count of cells hidden.
    TextLayout before = fromTheRight(doc, {0, 18});
    TextLayout larger = fromTheRight(doc);
    larger.cellWidth = 20;
    // Cells of 20 pixels leave 19 in the 390 between the margins, and the 3 hidden cells stay
    // hidden, so the left scroll becomes 38.
    EXPECT_EQ(larger.keeping(doc, before), (ScrollPosition{0, 60 - 3 - 19}));
}

// A click's column is measured from the line's own start, not from column 0. At x 360 the text
// column is 6.7; less the start of 6 that is 0.7, the right part of the first cell, so the caret
// goes to 13. Points left or right of the moved line stop at its first byte and at its end.
TEST(TextLayout, ClicksAndTheCaretFollowALinesStart)
{
    // Line 0 (0-9): ten cells of Latin; line 1 (12-15): ketaab, from column
    // 6; line 2 (18-23): two blanks and ketaab, placed by its file at 0.
    // Kept to the right, column 0 lies at x 293 and column 6 at 353.
    const TextDocument doc("0123456789\r\n" + kKetaab + "\r\n  " + kKetaab);
    struct Case {
        const char* name;
        double x, y;
        std::uint64_t caret;
    } cases[] = {
        {"the left part of the moved line's first cell: before it", 353 + 3, 25, 12},
        {"its right part: after it", 353 + 7, 25, 13},
        {"left of the moved line: its first byte", 300, 25, 12},
        {"right of its end: its end", 395, 25, 16},
        {"the line placed by its file, its third cell", 293 + 23, 45, 20},
        {"the Latin line, its fifth cell's right part", 293 + 47, 5, 5},
    };
    const TextLayout at = fromTheRight(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at.hit(doc, c.x, c.y), ByteOffset{c.caret});
    }
    // The widest line has 10 cells and ketaab 4, so it starts at 10 - 4.
    EXPECT_EQ(at.start(doc, doc.line(LineNumber{1})), 6u);

    // Five cells in view: the moved line's first cell is column 6.
    struct Showing {
        const char* name;
        // A width of 56 leaves 50 pixels, or five cells. From left 0 the view shows columns 0 to
        // 4, and bringing column 6 in as the last one needs 6 - 4 = 2. From left 5 it is in view
        // already.
        ScrollPosition from, to;
    } showing[] = {
        {"in view already", {0, 5}, {0, 5}},
        {"right of the view: to the right", {0, 0}, {0, 2}},
    };
    for (const Showing& c : showing) {
        SCOPED_TRACE(c.name);
        // The column passed is 0 within the line; showing() has to add the line's start to it
        // before comparing with the view.
        EXPECT_EQ(fromTheRight(doc, c.from, 56).showing(doc, LineNumber{1}, 0), c.to);
    }
}

// Scrolled by 21, columns 21 to 59 are whole, and the margins show parts of 20 and 60. One more on
// either side makes 19 to 61, written {19, 62}. Scrolled to the left end, the span stops at 0 and
// ends at 41.
TEST(TextLayout, KeptToTheRightARowPaintsTheColumnsInViewAndOneBeyond)
{
    const TextDocument doc = text(3, 60);
    EXPECT_EQ(fromTheRight(doc, {0, 21}).paintedColumns(), (CellSpan{19, 62}));
    EXPECT_EQ(fromTheRight(doc, {0, 0}).paintedColumns(), (CellSpan{0, 41}));
}
