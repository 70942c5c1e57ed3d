#include <gtest/gtest.h>

#include <limits>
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
    return TextLayout{10, 20, width, height, scroll};
}

// `lines` lines, the widest `widest` cells.
TextDocument text(int lines, int widest)
{
    std::string s(std::size_t(widest), 'w');
    for (int i = 1; i < lines; ++i) s += "\r\nx";
    return TextDocument(std::move(s));
}

}  // namespace

TEST(TextLayout, TheLargestScrollPutsTheLastLineAtTheBottomAndRoomAfterTheWidest)
{
    struct Case {
        const char* name;
        int lines, widest;
        int width, height;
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
    EXPECT_DOUBLE_EQ(deep.x(far - 1), -7);

    struct Rows {
        int height;
        std::uint64_t rows, fullRows;
    } rows[] = {{200, 10, 10}, {201, 11, 10}, {219, 11, 10}, {5, 1, 1}, {0, 0, 1}};
    for (const Rows& c : rows) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        EXPECT_EQ(layout({}, 403, c.height).rowsInView(), c.rows);
        EXPECT_EQ(layout({}, 403, c.height).fullRows(), c.fullRows);
    }
    // A row paints the cells in view and one more on either side.
    EXPECT_EQ(layout({0, 0}).paintedColumns(), (CellSpan{0, 43}));
    EXPECT_EQ(layout({0, 5}).paintedColumns(), (CellSpan{4, 48}));
}

TEST(TextLayout, AClickPutsTheCaretBeforeOrAfterTheByteUnderIt)
{
    // Line 0: "a", "b", a TAB over cells 2-7, "X"; line 1: "line two"; line 2: "last".
    const TextDocument doc("ab\tX\r\nline two\r\nlast"s);
    struct Case {
        const char* name;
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
    EXPECT_EQ(layout().hit(TextDocument(), 50, 50), ByteOffset{0});
}

TEST(TextLayout, TheCellsARangeCoversOnALine)
{
    // Line 0 (bytes 0-3, CR LF 4-5): "a", "b", TAB to cell 8, "X". Line 1
    // (6-13, CR LF 14-15): "line two". Line 2 (16-19): "last", no line end.
    const TextDocument doc("ab\tX\r\nline two\r\nlast"s);
    struct Case {
        const char* name;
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
        const int top = rt::ScrollBarValue(c.max, scale);
        EXPECT_GE(top, 0);
        EXPECT_LE(std::uint64_t(top), limit);
        EXPECT_GE(rt::ScrollBarPosition(top, scale), c.max) << "the bar reaches the end";
    }
    // Only the start shows as 0; a position shows as the step it is in.
    struct Value {
        std::uint64_t position, scale;
        int value;
    } values[] = {{0, 4, 0}, {1, 4, 1}, {4, 4, 1}, {5, 4, 2}, {7, 1, 7}};
    for (const Value& v : values) {
        SCOPED_TRACE("position " + std::to_string(v.position) + ", scale " + std::to_string(v.scale));
        EXPECT_EQ(rt::ScrollBarValue(v.position, v.scale), v.value);
        // Back from the bar: the step's last position, which holds `position`.
        EXPECT_GE(rt::ScrollBarPosition(v.value, v.scale), v.position);
        EXPECT_LT(rt::ScrollBarPosition(v.value, v.scale), v.position + v.scale);
    }
    EXPECT_EQ(rt::ScrollBarPosition(-1, 4), 0u);
}
