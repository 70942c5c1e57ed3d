/*
 * Checks how the bytes of a line become cells on the screen, and that the text taken from a range
 * of bytes is what those cells draw. The LineCells tests step over one line, from its start or
 * from a column inside it, and compare the offset, column, kind and code point of the cells they
 * get. The ShownText tests ask for byte ranges, where a letter takes the form its neighbours in
 * the line give it. The last test runs both ways over the same lines and compares them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/line_cells.h"

using namespace std::string_literals;
using rt::ByteOffset;
using rt::Cell;
using rt::CellKind;
using rt::Cells;
using rt::CharacterSet;
using rt::LineCells;
using rt::LineNumber;
using rt::TextDocument;

namespace {

// `from` is a column, not a byte offset. next() fills `c` and returns false once the line has no
// more cells, so the loop needs no count.
std::vector<Cell> cellsOf(const TextDocument& doc, std::uint64_t line, Cells from, CharacterSet set)
{
    LineCells cells(doc, doc.line(LineNumber{line}), from, set);
    std::vector<Cell> out;
    for (Cell c; cells.next(c);) out.push_back(c);
    return out;
}

// The offsets count bytes of the whole text, line ends included, and `to` is one past the last
// byte wanted.
std::u16string shown(const std::string& bytes, std::uint64_t from, std::uint64_t to,
                     CharacterSet set = CharacterSet::IranSystem)
{
    return rt::ShownText(TextDocument(std::string(bytes)), ByteOffset{from}, ByteOffset{to}, set);
}

}  // namespace

// The literal is split before "A" because a hex escape takes in every hex digit after it, so \x00A
// would be one character. The s suffix keeps the NUL, where a plain C string would end.
TEST(LineCells, EachByteHasItsCellKindAndWhatIsDrawn)
{
    // heh, meem (joined: final heh), a space, a TAB, a box bar, a NUL, "A".
    const TextDocument doc("\xF9\xF5 \t\xB3\x00" "A"s);
    // The TAB at offset 3 is a single cell that covers columns 3 to 7, up to the next multiple of
    // eight, so from offset 4 on the column is four ahead of the offset.
    struct Expected {
        std::uint64_t offset;
        Cells column;
        CellKind kind;
        char32_t iranSystem;
        char32_t latin1;
    } expected[] = {
        {0, 0, CellKind::Text, U'\uFEEA', U'\u00F9'},  {1, 1, CellKind::Text, U'\uFEE3', U'\u00F5'},
        {2, 2, CellKind::Blank, U' ', U' '},           {3, 3, CellKind::Blank, U'\u25CB', U'\u25CB'},
        {4, 8, CellKind::Box, U'\u2502', U'\u00B3'},   {5, 9, CellKind::Text, U' ', U' '},
        {6, 10, CellKind::Text, U'A', U'A'},
    };
    const auto iran = cellsOf(doc, 0, 0, CharacterSet::IranSystem);
    const auto latin = cellsOf(doc, 0, 0, CharacterSet::Latin1);
    // Asserted, since the loop below indexes both vectors by the table's length.
    ASSERT_EQ(iran.size(), std::size(expected));
    ASSERT_EQ(latin.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE("byte " + std::to_string(e.offset));
        EXPECT_EQ(iran[i].offset.value, e.offset);
        EXPECT_EQ(iran[i].column, e.column);
        EXPECT_EQ(iran[i].kind, e.kind);
        EXPECT_EQ(iran[i].codePoint, e.iranSystem);
        EXPECT_EQ(latin[i].codePoint, e.latin1);
        EXPECT_EQ(latin[i].form, rt::iransystem::JoiningForm::Shape);
        // A Latin-1 font has no box drawing of its own to stretch.
        EXPECT_EQ(latin[i].kind, e.kind == CellKind::Box ? CellKind::Text : e.kind);
    }
}

// Column 5 lies inside the TAB that starts at column 2, so the first cell starts at 2: a caller
// may get a cell that begins left of the column it asked for.
TEST(LineCells, StartAtTheByteThatHoldsAColumnAndKeepItsLeftNeighbour)
{
    // "ab", a TAB over cells 2-7, then heh joined to the meem on its right.
    const TextDocument doc("ab\t\xF9\xF5\r\nnext"s);
    // F9 is drawn as the final form FEEA only because F5 follows it; with no letter on its right
    // it would be FEE9.
    struct Case {
        const char* name;
        Cells from;
        std::uint64_t firstOffset;
        Cells firstColumn;
        char32_t drawn;
    } cases[] = {
        {"the line's start", 0, 0, 0, U'a'},
        {"inside the TAB: the TAB", 5, 2, 2, U'\u25CB'},
        {"the heh, still joined to the meem", 8, 3, 8, U'\uFEEA'},
        {"the meem, the heh still its neighbour", 9, 4, 9, U'\uFEE3'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineCells cells(doc, doc.line(LineNumber{0}), c.from, CharacterSet::IranSystem);
        // Before the first next(), column() already gives the left edge of the first cell, not the
        // column asked for.
        EXPECT_EQ(cells.column(), c.firstColumn);
        Cell first{};
        ASSERT_TRUE(cells.next(first));
        EXPECT_EQ(first.offset.value, c.firstOffset);
        EXPECT_EQ(first.column, c.firstColumn);
        EXPECT_EQ(first.codePoint, c.drawn);
    }
    // Past the line's end there is no cell; the column is where its line
    // end is drawn, after the last cell.
    for (const Cells from : {Cells(10), Cells(1000)}) {
        // The letters a and b take columns 0 and 1, the TAB 2 to 7, heh 8 and meem 9, so the line
        // ends at 10. A start of 1000 is brought back to that same column.
        LineCells cells(doc, doc.line(LineNumber{0}), from, CharacterSet::IranSystem);
        Cell none{};
        EXPECT_FALSE(cells.next(none));
        EXPECT_EQ(cells.column(), 10u);
    }
    // An empty line, and an empty text, have no cells.
    for (const std::string& text : {"x\r\n"s, ""s}) {
        const TextDocument other{std::string(text)};
        // Both texts have an empty last line: "x\r\n" has one after its line end, and an empty
        // text still counts one line, so lineCount() - 1 does not wrap below zero.
        LineCells cells(other, other.line(LineNumber{other.lineCount() - 1}), 0, CharacterSet::IranSystem);
        Cell none{};
        EXPECT_FALSE(cells.next(none));
        EXPECT_EQ(cells.column(), 0u);
    }
}

// The bytes stand in display order, so a letter's right neighbour is the byte after it. The single
// byte F2 follows the same rule for a whole ligature: FEFC before A8, but FEFB before a line end.
TEST(ShownText, LineEdgesAreNoNeighbours)
{
    // heh would be final and meem initial if they were neighbours; every
    // line end and the text's end keep them apart.
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"joined on one line", "\xF9\xF5", u"\uFEEA\uFEE3"},
        {"CR LF between", "\xF9\r\n\xF5", u"\uFEE9\r\n\uFEE3"},
        {"LF between", "\xF9\n\xF5", u"\uFEE9\n\uFEE3"},
        {"a lone CR between", "\xF9\r\xF5", u"\uFEE9\r\uFEE3"},
        {"a TAB between, kept as itself", "\xF9\t\xF5", u"\uFEE9\t\uFEE3"},
        {"the text's end", "\xF5\xF9", u"\uFEE3\uFEE9"},
        {"an empty line between", "\xF9\r\n\r\n\xF5", u"\uFEE9\r\n\r\n\uFEE3"},
        {"lam-alef before an initial seen", "\xF2\xA8", u"\uFEFC\uFEB3"},
        {"lam-alef at the line's end", "\xF2\r\n\xA8", u"\uFEFB\r\n\uFEB3"},
        {"tah between a final alef and an initial khah", "\x91\xAF\xA1", u"\uFE8E\uFEC4\uFEA7"},
        {"control bytes as their symbols, NUL blank", "\x01\x00\x7F"s, u"\u263A \u2302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.bytes, 0, c.bytes.size()), c.text);
    }
}

// CR is at 4, LF at 5, the TAB at 8, the second LF at 10, and the text ends at 15. Forms are
// chosen from the line and not from the range: 2 to 3 leaves out the meem, yet the heh stays
// final.
TEST(ShownText, ARangeShowsItsBytesAsTheyAreDrawnWithNeighboursOutsideIt)
{
    // Line 0: "ab", heh, meem; line 1: "cd", TAB, "X"; line 2: "last".
    const std::string text = "ab\xF9\xF5\r\ncd\tX\nlast";
    struct Case {
        const char* name;
        std::uint64_t from, to;
        std::u16string shown;
    } cases[] = {
        {"across two line ends", 1, 9, u"b\uFEEA\uFEE3\r\ncd\t"},
        {"the heh alone, still joined to the meem outside", 2, 3, u"\uFEEA"},
        {"the meem alone", 3, 4, u"\uFEE3"},
        {"from between CR and LF", 5, 8, u"\ncd"},
        {"the CR alone", 4, 5, u"\r"},
        {"to the end of the text", 10, 15, u"\nlast"},
        {"empty", 3, 3, u""},
        {"backwards is empty", 4, 2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(text, c.from, c.to), c.shown);
    }
    EXPECT_EQ(shown(text, 0, 4, CharacterSet::Latin1), u"ab\u00F9\u00F5");
}

TEST(ShownText, IsWhatTheCellsOfEachLineDraw)
{
    // A real letter, and every byte between joining neighbours: the text
    // copied and the cells painted come from one rule.
    std::ifstream file(ZV_FIXTURES_DIR "/sample-letter.txt", std::ios::binary);
    ASSERT_TRUE(file);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Ends the letter's last line, so that the bytes added below get a line of their own.
    bytes += "\r\n";
    // Each byte has a tatweel on its left, and the next round puts one on its right; the line
    // after the loop does so for 0xFF.
    for (int b = 0x80; b < 0x100; ++b) (bytes += char(rt::iransystem::kTatweel)) += char(b);
    bytes += char(rt::iransystem::kTatweel);
    const TextDocument doc{std::string(bytes)};
    for (const CharacterSet set : {CharacterSet::IranSystem, CharacterSet::Latin1}) {
        for (std::uint64_t n = 0; n < doc.lineCount(); ++n) {
            SCOPED_TRACE("line " + std::to_string(n));
            const rt::Line l = doc.line(LineNumber{n});
            const std::u16string text = rt::ShownText(doc, l.begin, l.end, set);
            LineCells cells(doc, l, 0, set);
            std::u16string drawn;
            // A TAB is drawn as a circle but copied as a TAB, so it is put back before the
            // comparison.
            for (Cell c; cells.next(c);) drawn += c.byte == '\t' ? u'\t' : char16_t(c.codePoint);
            EXPECT_EQ(drawn, text);
        }
    }
}
