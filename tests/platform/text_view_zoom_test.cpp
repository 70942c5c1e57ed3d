// Zoom: the text box's size steps with Ctrl and plus, minus, the wheel and
// 0; what it paints at each step is looked at in a grab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "tests/platform/text_render.h"
#include "tests/support/qt/keys.h"

using rt::LineNumber;
using rt::qt::TextView;
using testing_support::PressKey;

namespace {

void wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods)
{
    const QPointF at(5, 5);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Whether the pixels from the middle of line `from` to the middle of line
// `to`, in every pixel column the stroke takes at the middle of `from`, are
// all ink: a vertical of box drawing unbroken from line to line.
void expectUnbrokenVertical(const QImage& image, const TextView& view, rt::Cells column, std::uint64_t from,
                            std::uint64_t to)
{
    const QRectF cell = view.cellRect(LineNumber{from}, column);
    const int top = qRound(cell.center().y());
    const int bottom = qRound(view.cellRect(LineNumber{to}, column).center().y());
    std::vector<int> strokes;
    for (int x = qFloor(cell.left()); x < qCeil(cell.right()); ++x)
        if (testing_support::IsInk(image.pixel(x, top))) strokes.push_back(x);
    ASSERT_FALSE(strokes.empty()) << "no vertical in column " << column;
    for (int x : strokes)
        for (int y = top; y <= bottom; ++y)
            ASSERT_TRUE(testing_support::IsInk(image.pixel(x, y))) << "seam at x " << x << ", y " << y;
}

// The grey pixels across a stroke: neither paper nor full ink. A glyph drawn
// at its size has an edge of at most one on either side; a picture of a
// smaller one scaled up has a blurred edge several pixels wide.
int greyAcross(const QImage& image, QRectF cell)
{
    const int y = qRound(cell.center().y());
    int grey = 0;
    for (int x = qFloor(cell.left()); x < qCeil(cell.right()); ++x) {
        const int g = qGray(image.pixel(x, y));
        grey += g > 40 && g < 215;
    }
    return grey;
}

// A double and a single vertical over six lines, a double horizontal below
// them, and a Persian word beside.
std::string frames()
{
    std::string text;
    for (int i = 0; i < 6; ++i) text += "\xBA \xB3 \xF9\xF5\xA8\x93\r\n";
    text += "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
    return text;
}

}  // namespace

TEST(TextViewZoom, EveryStepDrawsSharpGlyphsAndFramesThatMeet)
{
    TextView view;
    view.setBytes(frames());
    view.resize(900, 700);
    view.show();
    ASSERT_DOUBLE_EQ(view.shownPointSize(), 10.5);
    // Down to the smallest: further presses stay there.
    for (int i = 0; i < int(TextView::kZoomSizes.size()) + 2; ++i) PressKey(&view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.shownPointSize(), TextView::kZoomSizes.front());

    int lastHeight = 0;
    for (std::size_t step = 0; step < TextView::kZoomSizes.size(); ++step) {
        const double points = TextView::kZoomSizes[step];
        SCOPED_TRACE(std::to_string(points) + " pt");
        ASSERT_DOUBLE_EQ(view.shownPointSize(), points);
        const rt::qt::CellFont& f = view.cellFont();
        EXPECT_NEAR(f.raw().pixelSize(), points * view.logicalDpiY() / 72.0, 0.01);
        EXPECT_GT(f.lineHeight(), lastHeight);
        lastHeight = f.lineHeight();

        const QImage image = testing_support::PaintView(view);
        for (rt::Cells column : {0, 2}) expectUnbrokenVertical(image, view, column, 0, 5);
        const QRectF row = view.cellRect(LineNumber{6}, 0);
        for (int x = qCeil(row.left()); x < qFloor(row.left() + 8 * f.cellWidth()); ++x)
            ASSERT_TRUE(testing_support::HasInk(image, QRectF(x, row.top(), 1, row.height()))) << "seam at x " << x;
        EXPECT_LE(greyAcross(image, view.cellRect(LineNumber{2}, 2)), 2) << "the single vertical is blurred";
        EXPECT_TRUE(testing_support::HasInk(image, view.cellRect(LineNumber{0}, 5)));

        // Ctrl with plus, and with = (plus without Shift), in turn.
        if (step % 2 == 0) PressKey(&view, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("+"));
        else PressKey(&view, Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="));
    }
    EXPECT_DOUBLE_EQ(view.shownPointSize(), TextView::kZoomSizes.back()) << "the largest stays";
    PressKey(&view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.shownPointSize(), 10.5);
    // What is shown is zoomed, not the control's font.
    EXPECT_DOUBLE_EQ(view.font().pointSizeF(), 10.5);
}

TEST(TextViewZoom, CtrlWheelZoomsAndNoLongerScrolls)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\r\n";
    TextView view;
    view.setBytes(std::move(text));
    view.resize(300, 200);
    view.show();
    view.verticalScrollBar()->setValue(100);
    struct Step {
        const char* name;
        QWidget* target;
        int delta;
        Qt::KeyboardModifiers mods;
        double points;
        std::uint64_t top;
    } steps[] = {
        {"a notch up: a step larger", view.viewport(), 120, Qt::ControlModifier, 11, 100},
        {"half a notch: nothing yet", view.viewport(), 60, Qt::ControlModifier, 11, 100},
        {"the other half: a step", view.viewport(), 60, Qt::ControlModifier, 12, 100},
        {"three notches down at once", view.viewport(), -360, Qt::ControlModifier, 10, 100},
        {"over the vertical bar", view.verticalScrollBar(), -120, Qt::ControlModifier, 9, 100},
        {"over the horizontal bar", view.horizontalScrollBar(), 120, Qt::ControlModifier, 10, 100},
        {"without Ctrl the wheel scrolls", view.viewport(), -120, Qt::NoModifier, 10, 103},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        wheel(s.target, s.delta, s.mods);
        EXPECT_DOUBLE_EQ(view.shownPointSize(), s.points);
        EXPECT_EQ(view.firstVisibleLine().value, s.top);
    }
    // The size stays with the next text.
    view.setBytes(std::string("another text"));
    EXPECT_DOUBLE_EQ(view.shownPointSize(), 10);
    PressKey(&view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.shownPointSize(), 10.5);
}

TEST(TextViewZoom, APersianTextStaysAtTheRightEdgeAsItGrows)
{
    // Three Persian lines of different lengths, none padded.
    const std::string text = "\xF4\xF2\xA8\r\n\x92\x91\x97\xEE \xF4\xF2\xA8\r\n\xF9\xF5\xA8\x93";
    TextView view;
    view.setBytes(std::string(text));
    view.resize(400, 300);
    view.show();
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(std::to_string(view.shownPointSize()) + " pt");
        const QImage image = testing_support::PaintView(view);
        const double margin = view.viewport()->width() - rt::TextLayout::kMargin;
        const double cell = view.cellFont().cellWidth();
        for (std::uint64_t n = 0; n < 3; ++n) {
            SCOPED_TRACE("line " + std::to_string(n));
            const QRectF row = view.cellRect(LineNumber{n}, 0);
            // Ink in the last cell before the right margin, none beyond it.
            EXPECT_TRUE(testing_support::HasInk(image, QRectF(margin - cell, row.top(), cell, row.height())));
            EXPECT_FALSE(testing_support::HasInk(image, QRectF(margin + 2, row.top(), 10, row.height())));
        }
        PressKey(&view, Qt::Key_Plus, Qt::ControlModifier);
    }
}
