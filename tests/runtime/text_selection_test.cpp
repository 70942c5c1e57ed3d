/*
 * Checks how a caret and its anchor move through text stored as bytes in display order. Each test
 * builds a document, sets a TextSelection on it, moves it, and compares the resulting byte offsets
 * with ones counted by hand from the layout of the literal. Placing the caret comes first, since
 * the moves start from wherever it stands, and the Anchor argument decides whether the other end
 * follows or stays. Vertical moves also depend on a remembered column, which outlasts a single
 * move, so some tests run their steps in sequence on one selection while others take a fresh one
 * for each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/text_selection.h"

using namespace std::string_literals;
using rt::Anchor;
using rt::ByteOffset;
using rt::CaretMove;
using rt::TextDocument;
using rt::TextSelection;

namespace {

// Line 0 (bytes 0-11): "one", a space, ketaab in display order, a box bar,
// "two"; CR LF. Line 1 (14-19): "ab", TAB, "XYZ"; LF. Line 2 (21): "z"; a
// lone CR. Line 3 (at 23): empty, the end of the text.
const std::string kText = "one \x92\x91\x97\xEE\xB3two\r\nab\tXYZ\nz\r";

ByteOffset at(std::uint64_t o) { return ByteOffset{o}; }

}  // namespace

// Offsets count bytes from the start of kText. A CR LF pair is crossed in one step, 12 to 14 or
// back, so the caret does not stop at 13 between the two.
TEST(TextSelection, CaretMovesStepOverBytesWordsAndLines)
{
    const TextDocument doc{std::string(kText)};
    struct Case {
        const char* name;
        std::uint64_t from;
        CaretMove move;
        std::uint64_t to;
    } cases[] = {
        {"left inside a line", 2, CaretMove::Left, 1},
        {"left at the text's start stays", 0, CaretMove::Left, 0},
        {"left over a CR LF is one step", 14, CaretMove::Left, 12},
        {"left over a lone CR", 23, CaretMove::Left, 22},
        {"right inside a line", 1, CaretMove::Right, 2},
        {"right over a CR LF is one step", 12, CaretMove::Right, 14},
        {"right over an LF", 20, CaretMove::Right, 21},
        {"right at the text's end stays", 23, CaretMove::Right, 23},
        {"word right: past the word and the blank", 0, CaretMove::WordRight, 4},
        {"word right: over a Persian word and the box bar after it", 4, CaretMove::WordRight, 9},
        {"word right: from inside a word", 5, CaretMove::WordRight, 9},
        {"word right: the last word runs to the line's end", 9, CaretMove::WordRight, 12},
        {"word right at a line's end: the next line", 12, CaretMove::WordRight, 14},
        {"word right over a TAB", 14, CaretMove::WordRight, 17},
        {"word left: to the start of the word", 12, CaretMove::WordLeft, 9},
        {"word left: over the box bar to the Persian word", 9, CaretMove::WordLeft, 4},
        {"word left: from inside a word", 6, CaretMove::WordLeft, 4},
        {"word left at a line's start: the line before's end", 14, CaretMove::WordLeft, 12},
        {"word left at the text's start stays", 0, CaretMove::WordLeft, 0},
        {"line start", 17, CaretMove::LineStart, 14},
        {"line end", 15, CaretMove::LineEnd, 20},
        {"line end of the empty last line", 23, CaretMove::LineEnd, 23},
        {"text start", 17, CaretMove::TextStart, 0},
        {"text end", 2, CaretMove::TextEnd, 23},
    };
    // Each case runs twice from the same offset: once with the anchor following, which has to
    // leave an empty selection, and once with the anchor kept, which has to span the move.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSelection s(doc);
        s.moveTo(at(c.from), Anchor::Move);
        s.move(c.move, Anchor::Move);
        EXPECT_EQ(s.caret(), at(c.to));
        EXPECT_EQ(s.anchor(), at(c.to));
        EXPECT_TRUE(s.empty());

        s.moveTo(at(c.from), Anchor::Move);
        s.move(c.move, Anchor::Keep);
        EXPECT_EQ(s.caret(), at(c.to));
        EXPECT_EQ(s.anchor(), at(c.from)) << "a shift move keeps the anchor";
        // The caret may lie before the anchor, so start and end are the smaller and the larger of
        // the two. Moving left from 14 to 12 gives start 12 and end 14.
        EXPECT_EQ(s.start(), at(std::min(c.from, c.to)));
        EXPECT_EQ(s.end(), at(std::max(c.from, c.to)));
    }
}

TEST(TextSelection, UpAndDownKeepTheWantedColumn)
{
    // Column 10 on a long line, through a short one and a TAB's cells.
    const TextDocument doc("0123456789abc\r\nxy\r\n\tTAB\r\n0123456789abc"s);
    // One selection is carried through all the steps, so each starts where the one before it ended
    // and their order matters.
    TextSelection s(doc);
    s.moveTo(at(10), Anchor::Move);
    EXPECT_EQ(s.wantedColumn(), 10u);
    struct Step {
        const char* name;
        std::int64_t lines;
        std::uint64_t caret;
    } steps[] = {
        {"down to a short line: its end", 1, 17},
        {"down to cell 10: the B of \"TAB\", after a TAB to cell 8", 1, 22},
        {"down again: column 10 once more", 1, 35},
        {"down past the last line stops there", 5, 35},
        {"up past the first line stops there", -9, 10},
    };
    // The wanted column has to stay 10 even where the caret cannot reach it. On "xy" the caret
    // stops at 17, column 2, yet two lines further on it is back in column 10: that line starts at
    // 25, which gives 35.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        s.moveLines(step.lines, Anchor::Move);
        EXPECT_EQ(s.caret(), at(step.caret));
        EXPECT_EQ(s.wantedColumn(), 10u);
    }
    // Any other move sets it anew, also one that ends at a short line's end.
    s.moveLines(1, Anchor::Move);
    // The caret is already at the end of "xy", so this move leaves it at 17, but it still replaces
    // the wanted column 10 by 2. Two lines down that gives 25 + 2 = 27.
    s.move(CaretMove::LineEnd, Anchor::Move);
    EXPECT_EQ(s.wantedColumn(), 2u);
    s.moveLines(2, Anchor::Keep);
    EXPECT_EQ(s.caret(), at(27));
    EXPECT_EQ(s.anchor(), at(17));
}

// The longest line has 10 cells, so under Reading a line of 4 starts at column 6. Column 7 is then
// its cell 1, byte 12 + 1 = 13, and column 3 lies left of it and gives its start, 12. Under Grid
// the same column 3 is cell 3, byte 15.
TEST(TextSelection, UpAndDownAimForTheColumnInViewWhereLinesStartAtTheRight)
{
    // Read from the right, each line ends at column 10: "0123456789"
    // (0-9), ketaab from column 6 (12-15), heh meem from column 8 (18-19).
    const TextDocument doc("0123456789\r\n\x92\x91\x97\xEE\r\n\xF9\xF5"s);
    struct Case {
        const char* name;
        rt::Placement placement;
        std::uint64_t from;
        std::int64_t lines;
        std::uint64_t caret;
    } cases[] = {
        {"from the right end, down: the right end", rt::Placement::Reading, 10, 1, 16},
        {"and down again", rt::Placement::Reading, 16, 1, 20},
        {"column 7, down: the moved line's second cell", rt::Placement::Reading, 7, 1, 13},
        {"column 3, down: left of the line, its start", rt::Placement::Reading, 3, 1, 12},
        {"from the heh at column 8, up two: column 8", rt::Placement::Reading, 18, -2, 8},
        {"in the grid, column 3 is the line's cell 3", rt::Placement::Grid, 3, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSelection s(doc);
        // The placement is set before the caret is put down, so the starting column and the move
        // are both taken under it.
        s.setPlacement(c.placement);
        s.moveTo(at(c.from), Anchor::Move);
        s.moveLines(c.lines, Anchor::Move);
        EXPECT_EQ(s.caret(), at(c.caret));
    }
}

TEST(TextSelection, SelectWordAndAll)
{
    // Selecting takes in a single run of one kind, unlike the word moves: the box bar at 8 is
    // selected alone, while moving a word right from 4 goes over it to 9. The expected range is
    // half-open, with the anchor at its start and the caret at its end.
    const TextDocument doc{std::string(kText)};
    struct Case {
        const char* name;
        std::uint64_t at;
        std::uint64_t from, to;
    } cases[] = {
        {"an ASCII word", 1, 0, 3},
        {"its first byte", 0, 0, 3},
        {"a Persian word", 6, 4, 8},
        {"box drawing alone", 8, 8, 9},
        {"the word after it, up to the line's end", 10, 9, 12},
        {"a space alone", 3, 3, 4},
        {"a TAB alone", 16, 16, 17},
        {"at a line's end: nothing", 12, 12, 12},
        {"in the empty last line: nothing", 23, 23, 23},
        {"past the text: its end", 99, 23, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSelection s(doc);
        s.selectWordAt(at(c.at));
        EXPECT_EQ(s.anchor(), at(c.from));
        EXPECT_EQ(s.caret(), at(c.to));
    }

    TextSelection s(doc);
    s.moveTo(at(2), Anchor::Move);
    s.selectAll();
    EXPECT_EQ(s.anchor(), at(0));
    EXPECT_EQ(s.caret(), at(kText.size()));
    // Selecting everything puts the caret at the end of the text but leaves the wanted column at
    // 2, where moveTo had set it.
    EXPECT_EQ(s.wantedColumn(), 2u);
}

TEST(TextSelection, EndsAreClampedToTheTextAndResetEmptiesIt)
{
    const TextDocument doc("abc"s);
    TextSelection s(doc);
    // The anchor is the first argument and the caret the second. 7 is past the three bytes and
    // becomes 3; the caret stays at 1, before the anchor, and it is the caret that sets the wanted
    // column.
    s.set(at(7), at(1));
    EXPECT_EQ(s.anchor(), at(3));
    EXPECT_EQ(s.caret(), at(1));
    EXPECT_EQ(s.start(), at(1));
    EXPECT_EQ(s.end(), at(3));
    EXPECT_EQ(s.wantedColumn(), 1u);
    // The largest offset there is has to be clamped as well, which would fail if something were
    // added to it before the comparison.
    s.set(at(0), at(~std::uint64_t(0)));
    EXPECT_EQ(s.caret(), at(3));
    s.reset();
    EXPECT_EQ(s.anchor(), at(0));
    EXPECT_EQ(s.caret(), at(0));
    EXPECT_EQ(s.wantedColumn(), 0u);

    // An empty text: every move stays at 0.
    const TextDocument empty;
    TextSelection none(empty);
    // The moves follow one another on the same selection with the anchor kept, so a step that left
    // 0 would show in the caret. The number of the move is printed because a scoped enum has no
    // text form of its own.
    for (const CaretMove m : {CaretMove::Left, CaretMove::Right, CaretMove::WordLeft, CaretMove::WordRight,
                              CaretMove::LineEnd, CaretMove::TextEnd}) {
        none.move(m, Anchor::Keep);
        EXPECT_EQ(none.caret(), at(0)) << int(m);
    }
    none.moveLines(3, Anchor::Keep);
    none.moveLines(-3, Anchor::Keep);
    EXPECT_EQ(none.caret(), at(0));
    none.selectAll();
    EXPECT_TRUE(none.empty());
}
