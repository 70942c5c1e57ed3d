#include <gtest/gtest.h>

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/iran_system.h"
#include "tests/platform/text_render.h"

using rt::LineNumber;
using rt::qt::TextView;
namespace is = rt::iransystem;

namespace {

// Gives the bytes as two-digit hex for failure messages, as in "F4 F2 A8 "; the separator follows
// the last byte too.
std::string hexBytes(const std::string& s)
{
    std::string out;
    // Two digits, the space and the terminating NUL fill it exactly, which holds because a byte is
    // at most 0xFF.
    char buf[4];
    // Taken as unsigned char: where char is signed, 0xF4 would reach snprintf as a negative int
    // and come out as a cut-off FFFFFFF4.
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// The bytes, one to a line with an empty line between, so no glyph reaches
// into another's row.
std::string oneToALine(const std::vector<unsigned char>& bytes)
{
    std::string s;
    for (unsigned char b : bytes) (s += char(b)) += "\n\n";
    return s;
}

}  // namespace

TEST(IranSystemFont, EveryByteStandsForTheTablesShape)
{
    std::ifstream tsv(ZV_FIXTURES_DIR "/iran-system.tsv");
    ASSERT_TRUE(tsv) << "the code page table is missing: " ZV_FIXTURES_DIR "/iran-system.tsv";
    std::map<int, char32_t> table;
    for (std::string line; std::getline(tsv, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string byte, shape;
        fields >> byte >> shape;
        // The byte is read as bare hex; the shape loses its first two characters before its hex
        // digits are read. A byte listed twice would keep only the last shape.
        table[std::stoi(byte, nullptr, 16)] = char32_t(std::stoul(shape.substr(2), nullptr, 16));
    }
    // Keys in a map are distinct, so a repeated byte in the file cannot make up for a missing one.
    ASSERT_EQ(table.size(), 128u);
    for (const auto& [b, shape] : table) {
        SCOPED_TRACE(b);
        EXPECT_EQ(is::Shape(static_cast<unsigned char>(b)), shape);
    }
    // Printable ASCII stands for itself; 0x7F is not part of this check.
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(is::Shape(static_cast<unsigned char>(b)), char32_t(b)) << b;

    // And the shipped outlines have every shape and every joining form.
    TextView view;
    // No font was set on the view, so this is the one it starts with.
    const rt::qt::CellFont& font = view.cellFont();
    ASSERT_TRUE(font.isIranSystem());
    for (int b = 0x01; b < 0x100; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<unsigned char>(b);
        const char32_t c = is::Shape(byte);
        // The raw font's own character map gives the glyph to compare with, found without going
        // through CellFont::glyph. Index 0 means a missing glyph, hence the check against it
        // below.
        const QList<quint32> expected = font.raw().glyphIndexesForString(QString::fromUcs4(&c, 1));
        // Stops the test on any other count, because expected[0] is read next.
        ASSERT_EQ(expected.size(), 1);
        EXPECT_NE(expected[0], 0u) << "no outline for U+" << std::hex << std::uint32_t(c);
        EXPECT_EQ(font.glyph(byte, is::JoiningForm::Shape), expected[0]);
        // Every form the byte serves.
        for (int form = 0; form < is::FormsOf(byte); ++form)
            EXPECT_NE(font.glyph(byte, is::JoiningForm(form)), 0u) << "form " << form;
    }
}

TEST(IranSystemFont, EveryPrintableByteInksItsCellAndDiffersFromItsNeighbours)
{
    // 0x85, 0x9B and 0xAD among them: a text layout would hide them as
    // Latin-1 controls and the soft hyphen.
    std::vector<unsigned char> bytes;
    // 254 values less the tab, the two line break characters and the space, which would upset the
    // layout or leave no ink: 250 bytes remain.
    for (int b = 0x01; b <= 0xFE; ++b)
        if (b != '\t' && b != '\n' && b != '\r' && b != ' ') bytes.push_back(static_cast<unsigned char>(b));
    TextView view;
    // Each byte takes two lines of the text, so 250 bytes ask for 500.
    testing_support::SetUpView(view, oneToALine(bytes), 16, 4, int(bytes.size() * 2));
    const QImage image = testing_support::PaintView(view);
    const qreal cw = view.cellFont().cellWidth();

    std::map<int, QImage> cells;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        SCOPED_TRACE(int(bytes[i]));
        const QRectF cell = view.cellRect(LineNumber{2 * i}, 0);
        // One cell's room on the right for a glyph that overhangs.
        const QRectF area = cell.adjusted(0, 0, cw, 0);
        // The area is two cells wide, but the byte is alone on its line, so ink in the second cell
        // can only be its overhang.
        EXPECT_TRUE(testing_support::HasInk(image, area));
        // Kept by byte value for the comparison below. QImage compares size as well as pixels, so
        // every picture has to be cut out in the same way.
        cells[bytes[i]] = image.copy(area.toAlignedRect());
    }
    // Begins at 0x81 so that b - 1 stays in the upper half, where no byte was skipped. For a byte
    // without a picture, operator[] would quietly add a null image.
    for (int b = 0x81; b <= 0xFE; ++b) {
        SCOPED_TRACE(b);
        EXPECT_NE(cells[b], cells[b - 1]) << "drawn as the byte before it";
    }
}

TEST(IranSystemFont, JoinedLettersLeaveNoGap)
{
    // Real words in display order, as a DOS program wrote them. In `joins`,
    // '=' marks a cell boundary where the letters connect, '.' one where
    // they do not.
    struct Word {
        const char* name;
        // Leftmost cell first. There is one mark in joins for each boundary, so one fewer than
        // there are bytes: "salaam" has three bytes and two boundaries, the first '.' and passed
        // over, the second '=' and checked for ink.
        const char* bytes;
        const char* joins;
    } words[] = {
        {"salaam", "\xF4\xF2\xA8", ".="},
        {"ketaab", "\x92\x91\x97\xEE", ".=="},
        {"besmeh", "\xF9\xF5\xA8\x93", "==="},
        {"ta'aalaa", "\xFC\xF3\x91\xE3\x97", "=.=="},
        {"mohammad", "\xA2\xF5\x9F\xF5", "==="},
        {"pedar", "\xA4\xA2\x95", ".="},
        {"khatt", "\xAF\xA1", "="},
        {"nazar", "\xA4\xE0\xF7", "=="},
        {"matlab", "\x92\xF3\xAF\xF5", "==="},
        {"tabi'i", "\xFC\xE3\xFE\x93\xAF", "===="},
        {"gozaaresh", "\xA9\xA4\x90\xA5\xF0", "...="},
        {"farmaayid", "\xA2\xFE\xFE\x91\xF5\xA4\xEA", "==.=.="},
        {"hesaabdaari", "\xFD\xA4\x90\xA2\x93\x91\xA8\x9F", "...=.=="},
        {"kelaas", "\xA7\xF2\xEE", ".="},
        {"azim", "\xF4\xFE\xE0\xE4", "==="},
        {"yek", "\xED\xFE", "="},
        {"hameh", "\xF9\xF5\xFB", "=="},
        {"cheshm", "\xF4\xAA\x9D", "=="},
        {"jib", "\x92\xFE\x9B", "=="},
        {"gach", "\x9C\xF0", "="},
        {"sobh", "\x9E\x93\xAC", "=="},
        {"ghofl", "\xF1\xEA\xEC", "=="},
        {"saabet", "\x96\x93\x91\x99", "=.="},
        {"zakhim", "\xF4\xFE\xA1\xAE", "==="},
        {"tigh", "\xE6\xFE\x97", "=="},
        {"ba'd", "\xA2\xE3\x93", "=="},
        {"naan", "\xF6\x91\xF7", ".="},
        {"man", "\xF6\xF5", "="},
        {"zhaleh", "\xF9\xF3\x90\xA6", "=.."},
        {"khatar", "\xA4\xAF\xA1", "=="},
    };
    // Cell edges can fall on different fractions of a pixel at each size, so a gap may show at one
    // size and not at another.
    for (qreal pixels : {14.0, 16.0, 21.0, 28.0}) {
        std::string text;
        for (const Word& w : words) (text += w.bytes) += "\n\n";
        TextView view;
        testing_support::SetUpView(view, text, pixels, 12, int(std::size(words)) * 2);
        const QImage image = testing_support::PaintView(view);
        const rt::qt::CellFont& f = view.cellFont();
        for (std::size_t i = 0; i < std::size(words); ++i) {
            const Word& w = words[i];
            SCOPED_TRACE(std::string(w.name) + " (" + hexBytes(w.bytes) + ") at " + std::to_string(pixels) + " px");
            const QRectF first = view.cellRect(LineNumber{2 * i}, 0);
            // baseline() is measured from the top of a cell, so the cell's own position is added.
            const qreal baseline = first.top() + f.baseline();
            // Ends at the NUL of joins. Boundary k is the right edge of cell k, hence the k + 1
            // below.
            for (std::size_t k = 0; w.joins[k]; ++k) {
                if (w.joins[k] != '=') continue;
                // Across the boundary, a quarter cell each way, each pixel
                // column has ink just above the baseline, where the joining
                // stroke runs.
                const qreal boundary = first.left() + qreal(k + 1) * f.cellWidth();
                // Holds the last column found without ink, or -1 if there was none, so a gap is
                // reported once for its boundary and not once for each pixel.
                int gap = -1;
                // Rounded outwards to whole pixels: with a cell 8 px wide and the boundary at 40,
                // columns 38 to 42 are looked at. At 16 px the strip runs from 3.2 px above the
                // baseline to 0.8 px below it.
                for (int x = qFloor(boundary - f.cellWidth() / 4); x <= qCeil(boundary + f.cellWidth() / 4); ++x)
                    if (!testing_support::HasInk(image, QRectF(x, baseline - pixels * 0.2, 1, pixels * 0.25))) gap = x;
                EXPECT_EQ(gap, -1) << "gap between cells " << k << " and " << k + 1;
            }
        }
    }
}

TEST(IranSystemFont, BoxDrawingMeetsFromLineToLineAndCellToCell)
{
    // A column of double and single verticals, and a double horizontal.
    std::string text;
    for (int i = 0; i < 6; ++i) text += "\xBA \xB3\r\n";
    text += "\xCD\xCD\xCD\xCD\xCD\xCD";
    for (qreal pixels : {13.0, 14.0, 16.0, 19.0, 28.0}) {
        SCOPED_TRACE(std::to_string(pixels) + " px");
        TextView view;
        testing_support::SetUpView(view, text, pixels, 8, 8);
        const QImage image = testing_support::PaintView(view);
        const rt::qt::CellFont& f = view.cellFont();
        for (rt::Cells column : {0, 2}) {
            SCOPED_TRACE("column " + std::to_string(column));
            // The vertical strokes, found half way down the first line.
            const QRectF cell = view.cellRect(LineNumber{0}, column);
            // One pixel row is enough to learn where the strokes are, since a vertical keeps its x
            // all the way down.
            const int middle = qRound(cell.center().y());
            std::vector<int> strokes;
            for (int x = qFloor(cell.left()); x < qCeil(cell.right()); ++x)
                if (testing_support::IsInk(image.pixel(x, middle))) strokes.push_back(x);
            // Without a stroke the loops below would have nothing to check and would pass.
            ASSERT_FALSE(strokes.empty());
            const int bottom = qRound(view.cellRect(LineNumber{5}, column).center().y());
            for (int x : strokes)
                for (int y = middle; y <= bottom; ++y)
                    EXPECT_TRUE(testing_support::IsInk(image.pixel(x, y))) << "seam at x " << x << ", y " << y;
        }
        // The horizontal: every pixel column across its cells.
        const QRectF row = view.cellRect(LineNumber{6}, 0);
        // Rounded inwards, unlike the search for strokes, so a pixel column that the row covers
        // only in part need not have ink.
        for (int x = qCeil(row.left()); x < qFloor(row.left() + 6 * f.cellWidth()); ++x)
            EXPECT_TRUE(testing_support::HasInk(image, QRectF(x, row.top(), 1, row.height()))) << "seam at x " << x;
    }
}

TEST(IranSystemFont, GlyphsThatOverhangTheirCellAreNotClipped)
{
    struct Case {
        const char* name;
        unsigned char byte;
    } cases[] = {{"final yeh", 0xFC}, {"reh", 0xA4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView view;
        // Two blanks on its left: room for what overhangs.
        testing_support::SetUpView(view, std::string("  ") + char(c.byte), 48, 6, 2);
        const QImage image = testing_support::PaintView(view);
        const rt::qt::CellFont& f = view.cellFont();
        // Relative to the glyph's origin, so a negative left is how far the glyph reaches out to
        // the left of its cell.
        const QRectF outline =
            f.raw().pathForGlyph(f.glyph(c.byte, rt::iransystem::JoiningForm::Shape)).boundingRect();
        // An overhang of more than one pixel also keeps the width of the area below positive.
        ASSERT_LT(outline.left(), -1.0) << "the outline does not overhang: nothing to test";
        const QRectF cell = view.cellRect(LineNumber{0}, 2);
        // Half a pixel is left off at each end. With outline.left() at -6 the area starts 5.5 px
        // left of the cell and is 5 px wide. The cells there hold blanks, so ink in it must be the
        // overhang.
        EXPECT_TRUE(testing_support::HasInk(image, QRectF(cell.left() + outline.left() + 0.5, cell.top(),
                                                      -outline.left() - 1.0, cell.height())));
    }
}

TEST(IranSystemFont, SizeAndStyleComeFromTheControlsFont)
{
    TextView view;
    EXPECT_EQ(view.font().family(), "Iran System");
    EXPECT_DOUBLE_EQ(view.font().pointSizeF(), 10.5);
    EXPECT_FALSE(view.font().bold() || view.font().italic() || view.font().underline() || view.font().strikeOut());
    // Taken at the default 10.5 points, before the font is changed, for comparison with the height
    // at 21.
    const int regularHeight = view.cellFont().lineHeight();

    const std::string word = "\xF9\xF5\xA8\x93 \xA2\xF5\x9F\xF5";
    // A fresh view with the same text and widget size each time, so the counts differ only by the
    // font passed in.
    const auto inkOf = [&](const QFont& font) {
        TextView v;
        v.setFont(font);
        v.setBytes(std::string(word));
        v.resize(300, 80);
        return testing_support::InkCount(testing_support::PaintView(v), QRectF(0, 0, 300, 80));
    };
    QFont big = view.font();
    big.setPointSizeF(21);
    view.setFont(big);
    // One pixel of slack, because doubling a height that is a whole number of pixels can also
    // double its rounding.
    EXPECT_NEAR(view.cellFont().lineHeight(), 2 * regularHeight, 1);

    // view.font() is the 21 point font by now, so all three ink counts are taken at that size.
    const int regular = inkOf(view.font());
    QFont bold = view.font();
    bold.setBold(true);
    // In whole numbers: a regular count of 1000 asks for more than 1100, so a few stray pixels do
    // not pass for bold.
    EXPECT_GT(inkOf(bold), regular * 11 / 10);
    QFont underlined = view.font();
    underlined.setUnderline(true);
    EXPECT_GT(inkOf(underlined), regular);

    QFont other = view.font();
    // The family is changed on a view that already shows Iran System, so the view has to let go of
    // that font.
    other.setFamily("DejaVu Sans");
    view.setFont(other);
    EXPECT_FALSE(view.cellFont().isIranSystem());
}

TEST(IranSystemFont, SampleLetterShowsWholeWithAnUnbrokenFrame)
{
    // A DOS-era letter: Persian prose with digits, and a box-drawn table.
    QFile file(ZV_FIXTURES_DIR "/sample-letter.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TextView view;
    // Built with an explicit length, so a zero byte in the file would not end the text early.
    view.setBytes(std::string(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_EQ(view.length(), std::size_t(bytes.size()));
    const rt::TextDocument& doc = view.document();
    const rt::qt::CellFont& f = view.cellFont();
    // Room for 68 columns and one line more than the document has, so that the rows looked up
    // below lie inside the picture.
    view.resize(int(68 * f.cellWidth()) + 30, int(doc.lineCount() + 1) * f.lineHeight() + 30);
    view.show();
    const QImage image = testing_support::PaintView(view);
    // The picture of it in the README comes from here.
    if (const char* out = std::getenv("ZV_SAMPLE_PNG")) view.grab().save(QString::fromLocal8Bit(out));

    // The frame's outer corners, and the double vertical at its left.
    std::uint64_t top = 0, bottom = 0;
    rt::Cells left = 0, right = 0;
    for (std::uint64_t n = 0; n < doc.lineCount(); ++n) {
        const rt::Line l = doc.line(LineNumber{n});
        const std::string_view t = doc.text(l);
        // 0xC9 is the top left corner and 0xBB, on the same line, the top right one. find counts
        // from the start of the line, so l.begin is added to get the document offset that columnOf
        // takes.
        if (const auto at = t.find('\xC9'); at != t.npos) {
            top = n;
            left = doc.columnOf(l, rt::ByteOffset{l.begin.value + at});
            right = doc.columnOf(l, rt::ByteOffset{l.begin.value + t.find('\xBB')});
        }
        if (t.find('\xC8') != t.npos) bottom = n;
    }
    // Fails too when no bottom corner was found, as bottom is then still 0. At least two rows lie
    // between the corners, so top + 1 is inside the frame.
    ASSERT_GT(bottom, top + 2);
    for (rt::Cells column : {left, right}) {
        SCOPED_TRACE("frame column " + std::to_string(column));
        const QRectF cell = view.cellRect(LineNumber{top + 1}, column);
        const int middle = qRound(cell.center().y());
        std::vector<int> strokes;
        for (int x = qFloor(cell.left()); x < qCeil(cell.right()); ++x)
            if (testing_support::IsInk(image.pixel(x, middle))) strokes.push_back(x);
        ASSERT_EQ(strokes.empty(), false);
        // The corner cells are left out, since a corner's vertical does not run the full height of
        // its cell.
        const int from = qRound(view.cellRect(LineNumber{top}, column).bottom());
        const int to = qRound(view.cellRect(LineNumber{bottom}, column).top());
        for (int x : strokes)
            for (int y = from; y < to; ++y) EXPECT_TRUE(testing_support::IsInk(image.pixel(x, y))) << x << "," << y;
    }
}
