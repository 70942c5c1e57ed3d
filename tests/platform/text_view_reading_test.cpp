// Where the text box draws lines that read right to left, seen in the
// pixels it paints: every expectation comes from the fixture's bytes and the
// viewport's size, and is checked against the ink of a grab.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "tests/platform/text_render.h"
#include "tests/support/qt/keys.h"

using rt::ByteOffset;
using rt::LineNumber;
using rt::Placement;
using rt::qt::TextView;
using testing_support::PressKey;

namespace {

constexpr double kMargin = rt::TextLayout::kMargin;

std::string fixture(const char* name)
{
    QFile file(QString::fromLatin1(ZV_FIXTURES_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The fixture's lines as the file holds them (CR LF ends), without the empty
// one after the last line end.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The leftmost and rightmost ink of the row of line `n`.
struct Ink {
    int left, right;
};

std::optional<Ink> rowInk(const QImage& image, const TextView& view, std::uint64_t n)
{
    const int top = qRound(view.cellRect(LineNumber{n}, 0).top());
    const int bottom = top + view.cellFont().lineHeight();
    std::optional<Ink> ink;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (testing_support::IsInk(image.pixel(x, y))) {
                if (!ink) ink = Ink{x, x};
                ink->left = std::min(ink->left, x);
                ink->right = std::max(ink->right, x);
            }
    return ink;
}

// Sized as testing_support::SetUpView sizes a view: `columns` whole cells.
void resizeTo(TextView& view, int columns, int rows)
{
    const rt::qt::CellFont& cf = view.cellFont();
    const int frame = 2 * view.frameWidth();
    view.resize(int(columns * cf.cellWidth()) + 4 + frame + view.verticalScrollBar()->sizeHint().width(),
                rows * cf.lineHeight() + frame + view.horizontalScrollBar()->sizeHint().height());
}

QAction* readingAction(QMenu& menu)
{
    for (QAction* a : menu.actions())
        if (a->isCheckable()) return a;
    return nullptr;
}

}  // namespace

TEST(TextViewReading, UnpaddedPersianLinesEndAtTheRightMarginAtEveryWidth)
{
    const std::string letter = fixture("unpadded-letter.txt");
    ASSERT_FALSE(letter.empty());
    const std::vector<std::string> lines = linesOf(letter);
    TextView view;
    testing_support::SetUpView(view, letter, 16, 40, int(lines.size()) + 1);
    view.show();
    const double cell = view.cellFont().cellWidth();
    // Wider than the text, narrower, exactly as wide, and back: the view
    // opened at the text's right edge and keeps to it.
    for (int columns : {40, 12, 29, 20, 70}) {
        SCOPED_TRACE(std::to_string(columns) + " cells in view");
        resizeTo(view, columns, int(lines.size()) + 1);
        const QImage image = testing_support::PaintView(view);
        const double margin = view.viewport()->width() - kMargin;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE("line " + std::to_string(n));
            const auto ink = rowInk(image, view, n);
            ASSERT_TRUE(ink.has_value());
            // The glyph a reader starts at lies in the last cell before the
            // right margin.
            EXPECT_GT(ink->right, margin - cell);
            EXPECT_LE(ink->right, margin + 1);
            // And the line's whole length runs left from there (where that
            // is in view).
            const double left = margin - double(lines[n].size()) * cell;
            if (left >= 0) {
                EXPECT_GE(ink->left, left - cell / 2);
                EXPECT_LT(ink->left, left + cell);
            }
        }
    }
}

TEST(TextViewReading, AResizeKeepsTheViewsDistanceFromTheRightEdge)
{
    const std::string letter = fixture("unpadded-letter.txt");
    const std::vector<std::string> lines = linesOf(letter);
    // "ba sepaas", 7 cells: its left end is in view in every width below.
    const std::uint64_t line = 7;
    ASSERT_EQ(lines[line], "\xA7\x91\x95\xA8 \x91\x93");
    TextView view;
    testing_support::SetUpView(view, letter, 16, 20, int(lines.size()) + 1);
    view.show();
    const double cell = view.cellFont().cellWidth();
    // Three cells short of the right end.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() - 3);
    for (int columns : {20, 14, 24, 10}) {
        SCOPED_TRACE(std::to_string(columns) + " cells in view");
        resizeTo(view, columns, int(lines.size()) + 1);
        const auto ink = rowInk(testing_support::PaintView(view), view, line);
        ASSERT_TRUE(ink.has_value());
        // The text's right end lies three cells past the right margin, so
        // the line's left end lies 7 - 3 cells before it.
        const double expected = kMargin + 4 * cell;
        const int distance = view.viewport()->width() - ink->left;
        EXPECT_GT(distance, expected - cell);
        EXPECT_LE(distance, expected + cell / 2);
    }
}

TEST(TextViewReading, TheFirstKeyMovesFromWhereTheViewOpened)
{
    const std::string letter = fixture("unpadded-letter.txt");
    const std::vector<std::string> lines = linesOf(letter);
    TextView view;
    testing_support::SetUpView(view, letter, 16, 12, int(lines.size()) + 1);
    view.show();
    const QImage opened = testing_support::PaintView(view);
    const int bar = view.horizontalScrollBar()->value();
    // From the right end of the first line, one step right is the start of
    // the second: still in view, nothing scrolls.
    PressKey(&view, Qt::Key_Right);
    EXPECT_EQ(view.caret(), ByteOffset{lines[0].size() + 2});
    EXPECT_EQ(view.horizontalScrollBar()->value(), bar);
    // (The lines the caret is not on, so that a caret drawn counts not.)
    const QImage after = testing_support::PaintView(view);
    for (std::uint64_t n = 2; n < lines.size(); ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const auto a = rowInk(opened, view, n), b = rowInk(after, view, n);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->left, b->left);
        EXPECT_EQ(a->right, b->right);
    }
}

TEST(TextViewReading, APaddedLetterKeepsEveryColumnOfItsGrid)
{
    const std::string letter = fixture("sample-letter.txt");
    const std::vector<std::string> lines = linesOf(letter);
    ASSERT_GT(lines.size(), 20u);
    TextView view;
    testing_support::SetUpView(view, letter, 14, 70, int(lines.size()) + 1);
    view.show();
    const double cell = view.cellFont().cellWidth();
    const QImage reading = testing_support::PaintView(view);
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    readingAction(*menu)->trigger();
    ASSERT_EQ(view.placement(), Placement::Grid);
    const QImage grid = testing_support::PaintView(view);

    // The whole letter, heading and table included, moves as one to the
    // right edge: every line by the same pixels.
    const double shift = view.viewport()->width() - 2 * kMargin - 64 * cell;
    int inked = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const auto a = rowInk(reading, view, n), b = rowInk(grid, view, n);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!a) continue;
        ++inked;
        EXPECT_NEAR(a->left - b->left, shift, 1);
        EXPECT_NEAR(a->right - b->right, shift, 1);
    }
    EXPECT_GT(inked, 15);

    // Narrower than the letter, as the window first opens: the date and the
    // letter's number, which start at the right, are in view.
    TextView narrow;
    testing_support::SetUpView(narrow, letter, 14, 55, 4);
    narrow.show();
    const QImage opened = testing_support::PaintView(narrow);
    const double margin = narrow.viewport()->width() - kMargin;
    for (std::uint64_t n : {0, 1}) {
        SCOPED_TRACE("line " + std::to_string(n));
        const auto ink = rowInk(opened, narrow, n);
        ASSERT_TRUE(ink.has_value());
        EXPECT_GT(ink->right, margin - cell);
        EXPECT_LE(ink->right, margin + 1);
    }
}

TEST(TextViewReading, ALatinFileStartsAtTheLeftExactlyAsInTheGrid)
{
    const std::string text = "Zarvelin reads Iran System files.\r\nshort\r\n\tTAB\r\n"
                             "A line a good deal longer than the others, for the bar\r\nlast";
    for (int columns : {20, 80}) {
        SCOPED_TRACE(std::to_string(columns) + " cells in view");
        TextView view;
        testing_support::SetUpView(view, text, 16, columns, 6);
        view.show();
        const QImage reading = testing_support::PaintView(view);
        const auto ink = rowInk(reading, view, 0);
        ASSERT_TRUE(ink.has_value());
        EXPECT_GE(ink->left, kMargin);
        EXPECT_LT(ink->left, kMargin + view.cellFont().cellWidth());
        view.setPlacement(Placement::Grid);
        EXPECT_TRUE(testing_support::PaintView(view) == reading) << "a Latin file looks as in the plain grid";
    }
}

TEST(TextViewReading, LinesWithoutPersianLettersStayAtTheTextsLeft)
{
    // salaam (3 cells), a Latin line, Persian digits, and ketaab padded to
    // 12 cells on its left: the widest line.
    const std::string text = "\xF4\xF2\xA8\r\nTel\r\n\x81\x82\x83\r\n        \x92\x91\x97\xEE";
    TextView view;
    testing_support::SetUpView(view, text, 16, 30, 5);
    view.show();
    const QImage image = testing_support::PaintView(view);
    const double cell = view.cellFont().cellWidth();
    const double right = view.viewport()->width() - kMargin, left = right - 12 * cell;
    struct Case {
        const char* name;
        std::uint64_t line;
        double inkLeft;
    } cases[] = {
        {"salaam ends at the right", 0, right - 3 * cell},
        {"Latin starts at the left of the text", 1, left},
        {"Persian digits alone start at the left", 2, left},
        {"the padded line, its words at the right", 3, right - 4 * cell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ink = rowInk(image, view, c.line);
        ASSERT_TRUE(ink.has_value());
        EXPECT_GE(ink->left, c.inkLeft - cell / 2);
        EXPECT_LT(ink->left, c.inkLeft + cell);
    }
}

TEST(TextViewReading, TheContextMenuTurnsItOffForEveryTextAfter)
{
    const std::string letter = fixture("unpadded-letter.txt");
    const std::size_t lines = linesOf(letter).size();
    TextView view;
    testing_support::SetUpView(view, letter, 16, 40, int(lines) + 1);
    view.show();
    const double cell = view.cellFont().cellWidth();
    const auto leftEnds = [&] {
        const QImage image = testing_support::PaintView(view);
        std::vector<int> lefts;
        for (std::size_t n = 0; n < lines; ++n) lefts.push_back(rowInk(image, view, n)->left);
        return lefts;
    };
    {
        std::unique_ptr<QMenu> menu(view.createContextMenu());
        QAction* reading = readingAction(*menu);
        ASSERT_NE(reading, nullptr);
        EXPECT_TRUE(reading->isChecked());
        reading->trigger();
    }
    // The plain grid: every line from the left margin, the next text too.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "turned off" : "another text given");
        for (int left : leftEnds()) {
            EXPECT_GE(left, kMargin - cell / 2);
            EXPECT_LT(left, kMargin + cell);
        }
        view.setBytes(std::string(letter));
    }
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    EXPECT_FALSE(readingAction(*menu)->isChecked());
    readingAction(*menu)->trigger();
    const std::vector<int> lefts = leftEnds();
    EXPECT_GT(*std::min_element(lefts.begin(), lefts.end()), kMargin + 5 * cell) << "back at the right";
}

TEST(TextViewReading, ClicksSelectionAndCopyFollowTheMovedCells)
{
    const std::string letter = fixture("unpadded-letter.txt");
    const std::size_t lines = linesOf(letter).size();
    TextView view;
    testing_support::SetUpView(view, letter, 16, 40, int(lines) + 1);
    view.show();
    const double cell = view.cellFont().cellWidth();
    // Line 7, "ba sepaas": its last two bytes are "ba", the word a reader
    // meets first, drawn in the two cells before the right margin.
    const std::uint64_t line = 7;
    const QImage before = testing_support::PaintView(view);
    const auto ink = rowInk(before, view, line);
    ASSERT_TRUE(ink.has_value());
    const QPointF at(ink->right - cell / 2, view.cellRect(LineNumber{line}, 0).center().y());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }
    EXPECT_EQ(view.selectedBytes(), "\x91\x93");
    QGuiApplication::clipboard()->clear();
    view.copy();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(QString::fromLatin1(TextView::kBytesMimeType)), QByteArray("\x91\x93"));

    // The highlight lies behind those two cells, not where the grid would
    // have them (cells 5 and 6 from the left margin).
    const QImage selected = testing_support::PaintView(view);
    const QColor highlight = view.palette().color(QPalette::Highlight);
    const auto highlighted = [&](double x) {
        const int y = qRound(at.y()), left = qRound(x);
        for (int dx = -2; dx <= 2; ++dx)
            if (QColor(selected.pixel(left + dx, y)) == highlight) return true;
        return false;
    };
    const double margin = view.viewport()->width() - kMargin;
    EXPECT_TRUE(highlighted(margin - 1.5 * cell));
    EXPECT_TRUE(highlighted(margin - 0.5 * cell));
    EXPECT_FALSE(highlighted(margin - 2.5 * cell)) << "the space before the word";
    EXPECT_FALSE(highlighted(kMargin + 5.5 * cell));
}

TEST(TextViewReading, HomeAndEndGoToTheReadingEndsCaretKeysStayVisual)
{
    const std::string letter = fixture("unpadded-letter.txt");
    // Line 7 holds bytes 138-144, "ba sepaas"; line 0, bytes 0-16; the text
    // ends with an empty line.
    const std::vector<std::string> lines = linesOf(letter);
    std::uint64_t begin7 = 0;
    for (std::uint64_t n = 0; n < 7; ++n) begin7 += lines[n].size() + 2;
    const std::uint64_t end7 = begin7 + lines[7].size();
    TextView view;
    testing_support::SetUpView(view, letter, 16, 40, 12);
    struct Step {
        const char* name;
        Placement placement;
        int key;
        Qt::KeyboardModifiers mods;
        std::uint64_t anchor, caret;
    } steps[] = {
        {"home: the right end", Placement::Reading, Qt::Key_Home, Qt::NoModifier, end7, end7},
        {"left moves left", Placement::Reading, Qt::Key_Left, Qt::ShiftModifier, end7, end7 - 1},
        {"shift+end: the whole line, to its left end", Placement::Reading, Qt::Key_End, Qt::ShiftModifier, end7,
         begin7},
        {"right moves right", Placement::Reading, Qt::Key_Right, Qt::NoModifier, begin7 + 1, begin7 + 1},
        {"ctrl+home: the first line's right end", Placement::Reading, Qt::Key_Home, Qt::ControlModifier,
         lines[0].size(), lines[0].size()},
        {"ctrl+end: the end of the text", Placement::Reading, Qt::Key_End, Qt::ControlModifier, letter.size(),
         letter.size()},
        {"in the grid, home is the left end", Placement::Grid, Qt::Key_Home, Qt::NoModifier, begin7, begin7},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        view.setPlacement(s.placement);
        if (s.key == Qt::Key_Home && s.mods == Qt::NoModifier)
            view.setSelection(ByteOffset{begin7 + 3}, ByteOffset{begin7 + 3});
        PressKey(&view, s.key, s.mods);
        EXPECT_EQ(view.selection().anchor(), ByteOffset{s.anchor});
        EXPECT_EQ(view.caret(), ByteOffset{s.caret});
    }
}
