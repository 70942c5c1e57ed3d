// The text taken out of the text box: the logical-order text of a range of
// its bytes, whole lines or pieces of them, as Copy and Save as Unicode
// text make it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/logical_text.h"
#include "platform/runtime/unicode_conversion.h"
#include "tests/runtime/layout_oracle.h"

using namespace std::literals;
using rt::ByteOffset;
using rt::CharacterSet;
using rt::Cut;
using rt::LogicalText;
using rt::LogicalTextUtf8;

namespace {

// Visual lines (display order, as the file holds them):
// "یک کتاب کوچک": keheh-vav-cheh-keheh, a space, ketaab, a space, yeh-keheh.
constexpr std::string_view kBooks = "\xED\x9D\xF8\xEE \x92\x91\x97\xEE \xED\xFE"sv;
// "سلام" padded to the right margin, as DOS-era programs wrote it.
constexpr std::string_view kPadded = "        \xF4\xF2\xA8"sv;

std::string utf8(std::u16string_view text) { return testing_support::ToUtf8(text); }

// Offsets are bytes of the display-order text, with `to` one past the last; the result is UTF-8,
// so its length says nothing about the range's.
std::string range(std::string_view text, std::size_t from, std::size_t to,
                  CharacterSet set = CharacterSet::IranSystem)
{
    return LogicalTextUtf8(text, ByteOffset{from}, ByteOffset{to}, set);
}

}  // namespace

// A side is cut only when some of the line's own characters lie beyond it. From 5 to 7 the range
// stops before the LF at 7 and leaves out nothing of "cd", so there is no cut; from 5 to 6 it
// leaves out the d and is cut at its end. A side between CR and LF is no cut either. The empty
// range at 1 has the a before it and the b after it, so it is cut at both.
TEST(CutOf, SaysWhereARangeFallsInsideALine)
{
    const std::string_view text = "abc\r\ncd\nef"sv;
    struct Case {
        const char* name;
        std::size_t from, to;
        Cut cut;
    } cases[] = {
        {"the whole text", 0, 10, Cut::None},
        {"whole lines with their line ends", 0, 8, Cut::None},
        {"a line without its line end", 5, 7, Cut::None},
        {"inside a line", 1, 2, Cut::AtBoth},
        {"from inside a line to its end", 1, 3, Cut::AtStart},
        {"from a line's start to inside it", 5, 6, Cut::AtEnd},
        {"from between CR and LF", 4, 6, Cut::AtEnd},
        {"to between CR and LF", 0, 4, Cut::None},
        {"an empty range inside a line", 1, 1, Cut::AtBoth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(rt::CutOf(text, ByteOffset{c.from}, ByteOffset{c.to})), int(c.cut));
    }
}

// Bytes run from left to right while the reading starts at the right, so the end of a range comes
// first in the logical text. The words of kBooks are at 0 to 3, 5 to 8 and 10 to 11: from 4 to the
// end, the two right-hand words are read first and the space at 4 last.
TEST(SelectedText, IsTheLogicalTextOfTheCellsAReaderPicked)
{
    // `drawn` is not always a slice of `text`: the teh is 97 in the line but 96 once the alef is
    // left out, and the alef goes from 91 to 90 without its teh. Padding is dropped when the range
    // begins at the line's start; from offset 2, the six spaces still selected are kept and follow
    // the word.
    struct Case {
        const char* name;
        std::string_view text;
        std::size_t from, to;
        std::u16string_view logical;
        // What a bidi renderer draws for it (as a right-to-left paragraph):
        // the selected cells, except a letter cut off from its neighbour,
        // which takes its form at the end of a word.
        std::string_view drawn;
    } cases[] = {
        {"a whole line", kBooks, 0, kBooks.size(), u"یک کتاب کوچک", kBooks},
        {"a word", kBooks, 5, 9, u"کتاب", "\x92\x91\x97\xEE"sv},
        {"a word with the spaces on both sides", kBooks, 4, 10, u" کتاب ", " \x92\x91\x97\xEE "sv},
        {"from a space to the line's end keeps the space", kBooks, 4, kBooks.size(), u"یک کتاب ",
         " \x92\x91\x97\xEE \xED\xFE"sv},
        {"the right half of a word, cut from the teh it joins", kBooks, 7, 9, u"کت", "\x96\xEE"sv},
        {"the left half of a word, cut from the keheh the alef joins", kBooks, 5, 7, u"اب", "\x92\x90"sv},
        {"a letter alone", kBooks, 11, 12, u"ی", "\xFD"sv},
        {"margin padding at a line's start is dropped", kPadded, 0, kPadded.size(), u"سلام", kPadded.substr(8)},
        {"from the line's start into the padded word", kPadded, 0, 10, u"لام", "\xF4\xF2"sv},
        {"spaces inside the padding, selected from inside it", kPadded, 2, kPadded.size(), u"سلام      ",
         kPadded.substr(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string logical = range(c.text, c.from, c.to);
        EXPECT_EQ(logical, utf8(c.logical));
        // Laying the result out again must give the picked cells. In a left-to-right paragraph the
        // spaces at the end of the text would be laid out on the right of the words, not on the
        // left.
        EXPECT_EQ(testing_support::Bytes(testing_support::LayOut(testing_support::FromUtf8(logical), testing_support::Paragraph::RightToLeft)),
                  testing_support::Bytes(c.drawn));
    }
}

TEST(SelectedText, LinesKeepTheirLineEndsAndOnlyTheOuterOnesAreCut)
{
    // "یک کتاب کوچک" CR LF, "سلام" padded LF, "Hello, world" CR, "سلام".
    const std::string text = std::string(kBooks) + "\r\n" + std::string(kPadded) + "\nHello, world\r\xF4\xF2\xA8";
    // Each start adds the line before it and its line end: with 12 bytes in the first line and 11
    // in the second, `padded` is 14, `hello` 26 and `last` 39.
    const std::size_t books = kBooks.size(), padded = books + 2, hello = padded + kPadded.size() + 1,
                      last = hello + 13;
    // Only the first and last lines of a range can be cut. The padded line between them is whole,
    // so its eight spaces are dropped even when the range starts inside a word of the line before.
    struct Case {
        const char* name;
        std::size_t from, to;
        std::u16string_view logical;
    } cases[] = {
        {"all of it", 0, text.size(), u"یک کتاب کوچک\r\nسلام\nHello, world\rسلام"},
        {"from a word to inside a Latin line", 5, hello + 8, u"یک کتاب\r\nسلام\nHello, w"},
        {"a Latin piece", hello + 3, hello + 10, u"lo, wor"},
        {"from between CR and LF", books + 1, padded + 9, u"\nم"},
        {"a line end alone", books, books + 2, u"\r\n"},
        {"a Latin line with its CR", hello, last, u"Hello, world\r"},
        {"nothing", 3, 3, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(range(text, c.from, c.to), utf8(c.logical));
    }
}

TEST(SelectedText, ALatinOneFontShowsEachByteAsItsCharacter)
{
    const std::string text = "ab\xF9\xF5\r\n\x01\t\0\xFF"s;
    // Nothing is reordered or joined here: F9 and F5 stay in byte order. TAB and the line ends
    // stay themselves, while 01 and NUL become visible symbols.
    EXPECT_EQ(range(text, 0, text.size(), CharacterSet::Latin1), utf8(u"ab\u00F9\u00F5\r\n☺\t\u2400\u00FF"));
    EXPECT_EQ(range(text, 1, 3, CharacterSet::Latin1), utf8(u"b\u00F9"));
}

TEST(SelectedText, LineLongerThanAPieceIsReadInOrder)
{
    // Persian words and numbers, and a Latin line, each longer than a piece.
    std::u16string persian, latin;
    // Running to one and a half times the limit makes a second piece necessary. The number grows
    // with each round, so pieces put together in the wrong order cannot match.
    for (int i = 0; persian.size() < LogicalText::kLongLine * 3 / 2; ++i) {
        const std::u16string n = testing_support::FromUtf8(std::to_string(100000 + i));
        std::u16string digits;
        // The Persian digits are ten code points in a row, so the distance from '0' carries over:
        // '3' becomes ۳.
        for (char16_t d : n) digits += char16_t(u'۰' + (d - u'0'));
        persian.append(i ? u" " : u"").append(u"کتاب ").append(digits);
        latin.append(i ? u" " : u"").append(u"book ").append(n);
    }
    for (const std::u16string* logical : {&persian, &latin}) {
        const std::string line = rt::iransystem::ToVisual(*logical);
        // The loop measured UTF-16 units, but the line read is in bytes, so its length is checked
        // again here.
        ASSERT_GT(line.size(), LogicalText::kLongLine);
        SCOPED_TRACE(logical == &persian ? "right to left" : "left to right");
        EXPECT_TRUE(range(line, 0, line.size()) == utf8(*logical)) << "the pieces out of order";
    }
}

TEST(SelectedText, WrittenInPartsOfWholeLinesItIsTheSameText)
{
    std::string text;
    // Padding goes by threes and line ends by twos, so any six lines in a row hold both kinds of
    // line with both line ends.
    for (int i = 0; text.size() < 3 * LogicalText::kPart; ++i)
        text += std::string(i % 3 ? kBooks : kPadded) + (i % 2 ? "\r\n" : "\n");
    text += "Hello";
    std::string whole;
    LogicalText logical;
    logical.appendUtf8(text, Cut::AtBoth, whole);

    std::string joined;
    std::vector<std::string> parts;
    logical.writeUtf8(text, Cut::AtBoth, [&](std::string_view part) { parts.emplace_back(part); });
    ASSERT_GT(parts.size(), 1u) << "the text was meant to take more than one part";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        // A part can run past kPart to finish its line, hence the wider bound.
        EXPECT_LE(parts[i].size(), 2 * LogicalText::kPart);
        // The last part ends with "Hello", which has no line end.
        if (i + 1 < parts.size()) {
            EXPECT_EQ(parts[i].back(), '\n') << "a part ends inside a line";
        }
        joined += parts[i];
    }
    EXPECT_TRUE(joined == whole);
}
