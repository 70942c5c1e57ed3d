/*
 * Holds the line index and column arithmetic of a text document against a slow model that looks at
 * each byte. The model works out line bounds and columns from the raw string, and one helper walks
 * model and document side by side, comparing lines, offsets, columns and the widest line.
 * Hand-written cases, a large random text and the per-processor scan paths go through that helper.
 * Other tests cover one very long line, the file identity carried with the bytes, and copies that
 * share storage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/text_document.h"

using rt::ByteOffset;
using rt::Cells;
using rt::LineNumber;
using rt::TextDocument;

namespace {

// The obvious layout, byte by byte, to hold the index against.
struct PlainLine {
    // The text is [begin, end) and its line end [end, next). Only the last line has end equal to
    // next.
    std::uint64_t begin, end, next;
};

// Gives one line more than there are line ends, so an empty text has the single line {0, 0, 0},
// and "ab\r" gives {0, 2, 3} and {3, 3, 3}.
std::vector<PlainLine> plainLines(const std::string& s)
{
    std::vector<PlainLine> lines;
    std::uint64_t begin = 0;
    for (std::uint64_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\n' && s[i] != '\r') continue;
        // A CR takes a following LF with it; the size is tested before s[i + 1] is read. In
        // "a\r\r\nb" the CR at 1 ends at 2, and the CR at 2 ends at 4 together with its LF.
        const std::uint64_t next = s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? i + 2 : i + 1;
        lines.push_back({begin, i, next});
        begin = next;
        // The loop's ++i then lands on `next`. Without this the LF of a CR LF would be counted as
        // a second line end.
        i = next - 1;
    }
    // Added whatever the text ends with, so a final line end is followed by an empty line.
    lines.push_back({begin, s.size(), s.size()});
    return lines;
}

// Holds one entry for each byte and one more for the line's end, so columns[i] is the cell where
// byte i starts and back() is the line's width. An empty line gives {0}.
std::vector<Cells> plainColumns(const std::string& s, const PlainLine& l)
{
    std::vector<Cells> columns;
    Cells c = 0;
    for (std::uint64_t i = l.begin; i < l.end; ++i) {
        columns.push_back(c);
        // A TAB moves to the next multiple of eight, and from a multiple it moves a full eight:
        // from 1 to 8, from 8 to 16.
        c = s[i] == '\t' ? (c / 8 + 1) * 8 : c + 1;
    }
    columns.push_back(c);
    return columns;
}

// Every line, every offset and every column of `doc` against the plain layout.
void expectSameAsPlain(const std::string& s, const TextDocument& doc, std::uint64_t columnStride = 1)
{
    const auto lines = plainLines(s);
    // A fatal check, because the loop below indexes both layouts by the same line number.
    ASSERT_EQ(doc.lineCount(), lines.size());
    Cells widest = 0;
    // Walked with nextLine() beside the direct lookups, so both ways of reaching a line must
    // agree.
    rt::Line sequential = doc.line(LineNumber{0});
    for (std::uint64_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const rt::Line l = doc.line(LineNumber{n});
        ASSERT_EQ(l.begin.value, lines[n].begin);
        ASSERT_EQ(l.end.value, lines[n].end);
        ASSERT_EQ(l.next.value, lines[n].next);
        ASSERT_EQ(l, sequential);
        // nextLine() is asked only while a line follows.
        if (n + 1 < lines.size()) sequential = doc.nextLine(l);
        EXPECT_EQ(doc.lineAt(l.begin), l);
        EXPECT_EQ(doc.lineAt(l.end), l);
        // Only a CR LF has a byte between end and next; that LF still belongs to the line it ends.
        if (l.next.value > l.end.value + 1) {  // inside CR LF
            EXPECT_EQ(doc.lineAt(ByteOffset{l.end.value + 1}), l);
        }

        const auto columns = plainColumns(s, lines[n]);
        widest = std::max(widest, columns.back());
        // A larger stride keeps big texts quick, at the price of skipping offsets, perhaps the
        // line's end too.
        for (std::uint64_t i = 0; i < columns.size(); i += columnStride) {
            ASSERT_EQ(doc.columnOf(l, ByteOffset{l.begin.value + i}), columns[i]) << "offset " << i;
            ASSERT_EQ(doc.offsetAt(l, columns[i]).value, l.begin.value + i) << "column " << columns[i];
            // Each column a TAB covers leads back to the TAB's own byte. In "a\tb" the TAB spans
            // cells 1 to 7, so column 7 gives offset 1.
            if (i + 1 < columns.size() && columns[i + 1] > columns[i] + 1) {  // within a TAB
                ASSERT_EQ(doc.offsetAt(l, columns[i + 1] - 1).value, l.begin.value + i);
            }
        }
        // A column beyond the line stops at its end, before the line-end bytes.
        EXPECT_EQ(doc.offsetAt(l, columns.back() + 5), l.end);
    }
    EXPECT_EQ(doc.widestLine(), widest);
}

}  // namespace

// Lines and widths are written out by hand here and then checked against the model as well, so the
// model itself is held to known answers.
TEST(TextDocument, LinesAndCellsOfEachKindOfInput)
{
    using namespace std::string_literals;
    // The NUL case needs the s suffix: a std::string made from a plain literal stops at the first
    // NUL.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        Cells widest;
    } cases[] = {
        {"empty text", "", {""}, 0},
        {"CR LF", "ab\r\ncd", {"ab", "cd"}, 2},
        {"LF", "ab\ncd", {"ab", "cd"}, 2},
        {"lone CR", "ab\rcd", {"ab", "cd"}, 2},
        {"CR at the end", "ab\r", {"ab", ""}, 2},
        {"CR LF at the end", "ab\r\n", {"ab", ""}, 2},
        {"no final line end", "abc", {"abc"}, 3},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, 1},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, 1},
        {"every kind in a row", "\r\n\n\r", {"", "", "", ""}, 0},
        {"TAB to the next multiple of eight", "a\tb", {"a\tb"}, 9},
        {"TAB on a multiple of eight", "abcdefgh\tx", {"abcdefgh\tx"}, 17},
        {"TABs in a row", "\t\t", {"\t\t"}, 16},
        {"NUL is a cell", "a\0b"s, {"a\0b"s}, 3},
        {"control and high bytes are cells", "\x01\x1b\x7f\x85\xff", {"\x01\x1b\x7f\x85\xff"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document takes this copy, which leaves c.bytes to compare with.
        std::string bytes = c.bytes;
        const TextDocument doc(std::move(bytes));
        EXPECT_EQ(doc.bytes(), c.bytes);
        ASSERT_EQ(doc.lineCount(), c.lines.size());
        for (std::uint64_t n = 0; n < c.lines.size(); ++n)
            EXPECT_EQ(doc.text(doc.line(LineNumber{n})), c.lines[n]) << "line " << n;
        EXPECT_EQ(doc.widestLine(), c.widest);
        expectSameAsPlain(c.bytes, doc);
    }
}

TEST(TextDocument, KnowsTheFileItsBytesCameFrom)
{
    rt::Bytes bytes = rt::Bytes::uninitialized(6);
    // Fills all six bytes of the uninitialized buffer and leaves out the literal's closing NUL.
    std::memcpy(bytes.data(), "ab\r\ncd", 6);
    // Set before the move, since the document takes the identity over along with the bytes.
    bytes.setSource(rt::FileIdentity{3, 77});
    const TextDocument doc(std::move(bytes));
    const TextDocument held = doc;
    EXPECT_EQ(doc.source(), (rt::FileIdentity{3, 77}));
    EXPECT_EQ(held.source(), doc.source());
    EXPECT_FALSE(TextDocument(std::string("typed")).source().has_value());
    EXPECT_FALSE(TextDocument().source().has_value());
}

TEST(TextDocument, OneTenMegabyteLine)
{
    // With a TAB now and then, so columns drift from offsets.
    std::string s(10'000'000, 'x');
    // The first TAB, at offset 3, covers five cells. Each later one starts four cells past a
    // multiple of eight and covers four, so the columns run three further ahead each time.
    for (std::size_t i = 3; i < s.size(); i += 9973) s[i] = '\t';
    TextDocument doc{std::string(s)};
    ASSERT_EQ(doc.lineCount(), 1u);
    const rt::Line l = doc.line(LineNumber{0});
    const auto columns = plainColumns(s, {0, s.size(), s.size()});
    EXPECT_EQ(doc.widestLine(), columns.back());
    // Samples about 2,440 of the ten million offsets. The stride steps over the line's end, which
    // is checked on its own below.
    for (std::uint64_t i = 0; i < columns.size(); i += 4099) {
        ASSERT_EQ(doc.columnOf(l, ByteOffset{i}), columns[i]) << "offset " << i;
        ASSERT_EQ(doc.offsetAt(l, columns[i]).value, i) << "column " << columns[i];
    }
    EXPECT_EQ(doc.columnOf(l, l.end), columns.back());
    EXPECT_EQ(doc.lineAt(ByteOffset{s.size()}), l);
}

TEST(TextDocument, CopySharesTheBytesAndOutlivesTheOriginal)
{
    // A search reads its copy on another thread while the text box takes a
    // new text: the copy must keep the old bytes and index, uncopied.
    std::string s;
    // A thousand line ends make 1001 lines, the last one empty.
    for (int i = 0; i < 1000; ++i) s += "line " + std::to_string(i) + "\r\n";
    const std::string expected = s;
    TextDocument doc{std::move(s)};
    TextDocument copy = doc;
    // Equal addresses show that the copy shares the storage; equal contents alone would not.
    EXPECT_EQ(copy.bytes().data(), doc.bytes().data());
    TextDocument moved = std::move(doc);
    EXPECT_EQ(doc.bytes(), expected) << "a moved-from document stays whole";
    // Replacing this document and then `moved` leaves `copy` as the one holder of the old text.
    doc = TextDocument{std::string("new")};
    moved = TextDocument{};
    EXPECT_EQ(copy.bytes(), expected);
    EXPECT_EQ(copy.lineCount(), 1001u);
    EXPECT_EQ(copy.text(copy.line(LineNumber{777})), "line 777");
    EXPECT_EQ(copy.lineAt(ByteOffset{expected.find("line 999")}).number, LineNumber{999});
}

TEST(TextDocument, SampledIndexAgreesWithEveryLineOfAMixedText)
{
    // Short and long lines, every kind of line end and TABs, across the
    // index's sampling in lines and in bytes.
    std::mt19937 random(7);
    std::string s;
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int line = 0; line < 3000; ++line) {
        const int kind = int(random() % 10);
        // One line in ten is 5,000 to 24,999 bytes long, three in ten are empty, and the rest have
        // up to 89 bytes.
        const std::size_t length = kind == 0 ? 5000 + random() % 20000 : kind < 4 ? 0 : random() % 90;
        for (std::size_t i = 0; i < length; ++i) s.push_back(random() % 17 == 0 ? '\t' : char('a' + random() % 26));
        // A CR followed by an empty line that ends in LF merges into one CR LF, so the line count
        // is left to the model.
        s += ends[random() % 3];
    }
    s += "last";
    TextDocument doc{std::string(s)};
    expectSameAsPlain(s, doc, 7);
}

// The scan for line ends and TABs runs 64 bytes at a time on the vector
// paths: every path against the same plain layout, with the cases placed
// where a group of 64 or a block of 4 KiB ends.
class TextDocumentScan : public ::testing::TestWithParam<rt::ScanPath> {};

TEST_P(TextDocumentScan, EveryPathLaysOutLikeThePlainModel)
{
    if (!rt::HasScanPath(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    using namespace std::string_literals;
    // Starts `piece` at byte `offset`: with 63, a CR LF has its CR in one group of 64 and its LF
    // in the next. The 70 bytes after it carry the text on into a further group.
    const auto at = [](std::size_t offset, const std::string& piece, char fill = 'x') {
        std::string s(offset, fill);
        return s + piece + std::string(70, fill);
    };
    // The gap decides how wide the TABs are: seven bytes after a multiple of eight leave a TAB one
    // cell, eight bytes leave it a full eight.
    const auto tabsApart = [](std::size_t gap, std::size_t count) {
        std::string s;
        for (std::size_t i = 0; i < count; ++i) s += '\t' + std::string(gap, 'x');
        return s;
    };
    std::mt19937 random(11);
    std::string mixed;
    // 0x0b and 0x0c lie between LF and CR in value, so a scan that took the whole range for line
    // ends would fail here.
    const char alphabet[] = {'a', '\t', '\n', '\r', '\0', '\x0b', '\x0c', '\x80', '\xff', ' '};
    for (int i = 0; i < 20000; ++i) mixed += alphabet[random() % sizeof alphabet];
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF split by a group's end", at(63, "\r\n")},
        {"CR LF split by a block's end", at(4095, "\r\n")},
        {"CR at a group's end, then a lone LF", at(63, "\r\n\n")},
        {"CR CR LF across a group's end", at(62, "\r\r\n")},
        {"text ends in CR", at(63, "") + "\r"},
        {"TABs at a group's end and the next's start", at(63, "\t\t")},
        {"TAB, a line end and a TAB in one group", "ab\tc\r\n\tde\n\t\tf"},
        {"TABs 0 to 9 bytes apart", tabsApart(0, 9) + tabsApart(1, 9) + tabsApart(6, 9) + tabsApart(7, 9) +
                                        tabsApart(8, 9) + tabsApart(9, 9) + tabsApart(3, 40)},
        {"a line of nothing but TABs, across blocks", std::string(9000, '\t')},
        {"nothing but NULs, across blocks", std::string(9000, '\0')},
        {"nothing but LFs", std::string(300, '\n')},
        {"nothing but CR LF", [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s += "\r\n";
             return s;
         }()},
        {"control bytes that are only cells", "\0\x01\x08\x0b\x0c\x0e\x1f\t\0\n\0"s + std::string(64, '\x0b')},
        {"high bytes beside line ends", at(60, "\xff\n\x8a\r\x0d\x80\t\xff")},
        {"length not a multiple of 64", std::string(100, 'x') + "\t\n" + std::string(27, '\0')},
        {"every byte in a random mix", mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextDocument doc(std::string(c.bytes), GetParam());
        EXPECT_EQ(doc.bytes(), c.bytes);
        expectSameAsPlain(c.bytes, doc);
    }
}

// All three paths are listed on every machine; those the processor lacks are skipped when the test
// runs.
INSTANTIATE_TEST_SUITE_P(Paths, TextDocumentScan,
                         ::testing::Values(rt::ScanPath::Plain, rt::ScanPath::Sse2, rt::ScanPath::Avx2),
                         [](const ::testing::TestParamInfo<rt::ScanPath>& info) {
                             switch (info.param) {
                             case rt::ScanPath::Plain: return "Plain";
                             case rt::ScanPath::Sse2: return "Sse2";
                             case rt::ScanPath::Avx2: return "Avx2";
                             }
                             return "Unknown";
                         });
