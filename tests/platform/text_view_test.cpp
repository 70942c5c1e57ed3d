/*
 * Drives a TextView through its setters, its document and synthetic Qt events, then checks the
 * bytes it holds, what it selects and copies, how it scrolls and which pixels it paints. Tables
 * named `steps` run in order on one view, so a row starts from the selection, caret and scroll
 * position the row before it left; tables named `cases` build a fresh view for each row. The
 * clipboard outlives the views, so a test clears or fills it before reading it back. Painting
 * tests watch widgets with PaintWatch, let the event loop calm down with settle, and only then
 * look at regions or images.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/error.h"
#include "tests/platform/text_render.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/qt/keys.h"

using namespace std::string_literals;
using rt::ByteOffset;
using rt::LineNumber;
using rt::qt::TextView;
using testing_support::PressKey;

TEST(TextView, SystemTextIsHeldOneBytePerCharacter)
{
    // The rows with a NUL need the `s` suffix: built from a plain literal, the string would stop
    // at the first U+0000 and the row would test an empty text.
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"empty", u"", ""},
        {"ASCII with line ends", u"ab\r\ncd", "ab\r\ncd"},
        {"up to 0xFF as that byte", u"\u0000\u0085\u00AD\u00FF"s, "\x00\x85\xAD\xFF"s},
        {"above 0xFF as '?'", u"a\u0100\u06F1\uFFFF", "a???"},
        {"each half of a surrogate pair", u"\U0001F600", "??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView view;
        view.setText(c.text);
        EXPECT_EQ(view.length(), c.text.size());
        EXPECT_EQ(view.document().bytes(), c.bytes);
    }
}

TEST(TextView, FileBytesAreHeldAsTheyAre)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(char(b));
    // Taken before the move below, which leaves `bytes` unfit for comparing.
    const std::string copy = bytes;
    TextView view;
    view.setBytes(std::move(bytes));
    EXPECT_EQ(view.length(), 256u);
    EXPECT_EQ(view.document().bytes(), copy);
    // LF comes before CR here, with 0x0B and 0x0C between them, so they do not pair up as one line
    // end. Two separate ends make three lines.
    EXPECT_EQ(view.document().lineCount(), 3u);  // LF at 0x0A, CR at 0x0D
}

// Loads a good text and selects in it, then makes a second load fail. Bytes, line count and
// selection must all come through, so a failed setText may not have touched any of them.
TEST(TextView, TextTooLargeToHoldFailsAndKeepsThePreviousText)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the program on a failed allocation instead of throwing";
#else
    TextView view;
    view.setBytes("before\r\nafter"s);
    view.setSelection(ByteOffset{2}, ByteOffset{9});
    // The view below claims 2^50 characters but only this one can be read. The test therefore
    // depends on setText asking for the memory before it reads the text.
    const char16_t one = u'x';
    // Far more than any address space: the allocation fails at once.
    const std::u16string_view huge(&one, std::size_t(1) << 50);
    EXPECT_RUNTIME_ERROR(view.setText(huge), rt::errOutOfMemory);
    EXPECT_EQ(view.document().bytes(), "before\r\nafter");
    EXPECT_EQ(view.document().lineCount(), 2u);
    EXPECT_EQ(view.selectedBytes(), "fore\r\na");
#endif
}

namespace {

// Sends one mouse event straight to the viewport, in viewport coordinates. `buttons` is what is
// held after the event, as Qt defines it: the left button for a press or a drag, none for a
// release.
void mouse(TextView& view, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // In Qt a move is caused by no button; what is held during a drag shows only in `buttons`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, view.viewport()->mapToGlobal(at), button, buttons, mods);
    QApplication::sendEvent(view.viewport(), &e);
}

// A point in the left part of a cell: the caret goes before its byte.
QPointF leftOf(const TextView& view, std::uint64_t line, rt::Cells column)
{
    // A fifth of the way into the cell, well short of its middle, so that rounding to pixels
    // cannot tip the caret to the far side. The cell's place comes from the view, so the point is
    // right wherever the line is drawn.
    const QRectF r = view.cellRect(LineNumber{line}, column);
    return QPointF(r.left() + r.width() * 0.2, r.center().y());
}

// Reads the view's own byte format, not the text. It gives an empty string both when the clipboard
// has no data and when that format is absent, so a test that clears the clipboard first cannot
// pass on an older copy.
std::string clipboardBytes()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return {};
    const QByteArray b = mime->data(QString::fromLatin1(TextView::kBytesMimeType));
    return std::string(b.constData(), std::size_t(b.size()));
}

// Line 0: "ab", heh, meem; line 1: "cd", TAB, "X"; line 2: "last".
const std::string kThreeLines = "ab\xF9\xF5\r\ncd\tX\nlast";

}  // namespace

TEST(TextView, SelectionAcrossLinesIsCopiedAsBytesAndAsLogicalText)
{
    TextView view;
    view.setBytes(std::string(kThreeLines));
    view.setSelection(ByteOffset{1}, ByteOffset{9});
    EXPECT_EQ(view.selectedBytes(), "b\xF9\xF5\r\ncd\t");
    QGuiApplication::clipboard()->clear();
    view.copy();
    EXPECT_EQ(clipboardBytes(), "b\xF9\xF5\r\ncd\t");
    // Meem and heh read from the right, then the Latin letter; the line
    // ends as in the text.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QString::fromUtf8("مهb\r\ncd\t"));
    EXPECT_EQ(mime->data("text/plain"), QByteArray("مهb\r\ncd\t"));
    EXPECT_EQ(mime->data("text/plain;charset=utf-8"), QByteArray("مهb\r\ncd\t"));

    // The caret at the front: the selection runs backwards, same bytes.
    view.setSelection(ByteOffset{9}, ByteOffset{1});
    EXPECT_EQ(view.selectedBytes(), "b\xF9\xF5\r\ncd\t");

    // Cleared before each way of copying, so that Ctrl+C and Ctrl+Insert each have to fill the
    // clipboard themselves.
    QGuiApplication::clipboard()->clear();
    PressKey(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.selectedBytes(), kThreeLines);
    PressKey(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardBytes(), kThreeLines);
    QGuiApplication::clipboard()->clear();
    PressKey(&view, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboardBytes(), kThreeLines);
}

TEST(TextView, MouseAndShiftKeysSelect)
{
    // One view goes through all the steps. The third step extends what the second left, and the
    // steps from shift+end on keep the anchor at 0 that the fourth sets, until the plain moves
    // near the end drop it.
    TextView view;
    view.setBytes(std::string(kThreeLines));
    view.resize(400, 200);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::string selected;
    } steps[] = {
        {"drag from line 0 cell 1 to line 2 cell 2",
         [&] {
             mouse(view, QEvent::MouseButtonPress, leftOf(view, 0, 1), Qt::LeftButton);
             mouse(view, QEvent::MouseMove, leftOf(view, 1, 5), Qt::LeftButton);
             mouse(view, QEvent::MouseMove, leftOf(view, 2, 2), Qt::LeftButton);
             mouse(view, QEvent::MouseButtonRelease, leftOf(view, 2, 2), Qt::NoButton);
         },
         "b\xF9\xF5\r\ncd\tX\nla"},
        {"a click inside a TAB's cells, nearer its end, goes past it",
         [&] {
             // The TAB follows two letters and fills columns 2 to 7. Column 7 is in its right
             // half, so the caret goes to byte 9, before X, and one shift+right then selects X.
             mouse(view, QEvent::MouseButtonPress, leftOf(view, 1, 7), Qt::LeftButton);
             mouse(view, QEvent::MouseButtonRelease, leftOf(view, 1, 7), Qt::NoButton);
             PressKey(&view, Qt::Key_Right, Qt::ShiftModifier);
         },
         "X"},
        {"shift-click extends",
         [&] {
             // The step before left the anchor at byte 9 and the caret at 10. The click moves only
             // the caret, to byte 2, so the selection now runs backwards over bytes 2-8.
             mouse(view, QEvent::MouseButtonPress, leftOf(view, 0, 2), Qt::LeftButton, Qt::ShiftModifier);
             mouse(view, QEvent::MouseButtonRelease, leftOf(view, 0, 2), Qt::NoButton, Qt::ShiftModifier);
         },
         "\xF9\xF5\r\ncd\t"},
        {"shift+right twice, shift+down from the start",
         [&] {
             // Not ctrl+home: line 0 holds Persian letters, so its reading
             // starts at its right end.
             view.setSelection(ByteOffset{0}, ByteOffset{0});
             PressKey(&view, Qt::Key_Right, Qt::ShiftModifier);
             PressKey(&view, Qt::Key_Right, Qt::ShiftModifier);
             PressKey(&view, Qt::Key_Down, Qt::ShiftModifier);
         },
         "ab\xF9\xF5\r\ncd"},
        {"shift+end", [&] { PressKey(&view, Qt::Key_End, Qt::ShiftModifier); }, "ab\xF9\xF5\r\ncd\tX"},
        {"ctrl+shift+end", [&] { PressKey(&view, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier); }, kThreeLines},
        {"shift+home", [&] { PressKey(&view, Qt::Key_Home, Qt::ShiftModifier); }, "ab\xF9\xF5\r\ncd\tX\n"},
        {"shift+left over a CR LF is one step",
         [&] {
             PressKey(&view, Qt::Key_Down);
             PressKey(&view, Qt::Key_Home);
             PressKey(&view, Qt::Key_Left, Qt::ShiftModifier);
         },
         "\n"},
        {"a move without shift drops the selection", [&] { PressKey(&view, Qt::Key_Left); }, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(view.selectedBytes(), s.selected);
    }
}

// The line holds no TAB, so a column number is also a byte offset: "one" is 0-2, the space 3, the
// Persian word 4-7, the bar 8 and "two" 9-11. Rows click inside a word or on a single-byte run,
// and expect the run to end where the kind of character changes.
TEST(TextView, DoubleClickSelectsAWord)
{
    // "one", a space, ketaab in display order, a box drawing bar, "two".
    const std::string line = "one \x92\x91\x97\xEE\xB3two";
    struct Case {
        const char* name;
        rt::Cells column;
        std::string word;
    } cases[] = {
        {"an ASCII word", 1, "one"},
        {"a Persian word", 5, "\x92\x91\x97\xEE"},
        {"box drawing is no word", 8, "\xB3"},
        {"the word after it", 10, "two"},
        {"a space alone", 3, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView view;
        view.setBytes(std::string(line));
        view.resize(400, 100);
        mouse(view, QEvent::MouseButtonPress, leftOf(view, 0, c.column), Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, leftOf(view, 0, c.column), Qt::NoButton);
        // Qt delivers the second press of a double click as MouseButtonDblClick in place of a
        // press, so the sequence is press, release, double click, release.
        mouse(view, QEvent::MouseButtonDblClick, leftOf(view, 0, c.column), Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, leftOf(view, 0, c.column), Qt::NoButton);
        EXPECT_EQ(view.selectedBytes(), c.word);
    }
}

TEST(TextView, NoKeyPasteOrInputChangesTheText)
{
    TextView view;
    view.setBytes(std::string(kThreeLines));
    view.resize(400, 200);
    // Something is selected on purpose: a typed letter, Delete, cut or paste would have bytes to
    // replace or remove if one of them did edit.
    view.setSelection(ByteOffset{2}, ByteOffset{7});
    auto* mime = new QMimeData;
    mime->setText("pasted");
    mime->setData(QString::fromLatin1(TextView::kBytesMimeType), "pasted");
    // The clipboard takes ownership of `mime`, so it is not deleted here. Both formats hold the
    // same word, so that a paste would find something to insert whichever it read.
    QGuiApplication::clipboard()->setMimeData(mime);

    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    } keys[] = {
        {"a letter", Qt::Key_X, Qt::NoModifier, "x"},
        {"space", Qt::Key_Space, Qt::NoModifier, " "},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
        {"delete", Qt::Key_Delete, Qt::NoModifier, ""},
        {"return", Qt::Key_Return, Qt::NoModifier, "\r"},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
        {"paste", Qt::Key_V, Qt::ControlModifier, ""},
        {"shift+insert", Qt::Key_Insert, Qt::ShiftModifier, ""},
        {"cut", Qt::Key_X, Qt::ControlModifier, ""},
        {"shift+delete", Qt::Key_Delete, Qt::ShiftModifier, ""},
        {"undo", Qt::Key_Z, Qt::ControlModifier, ""},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        // The key's text is sent along with its code, since an editing widget would insert the
        // text, not the code.
        PressKey(&view, k.key, k.mods, QString::fromLatin1(k.text));
        EXPECT_EQ(view.document().bytes(), kThreeLines);
        EXPECT_EQ(view.length(), kThreeLines.size());
    }
    // Input methods commit text through their own event and not through key presses, so this way
    // in is tried separately.
    QInputMethodEvent input;
    input.setCommitString("typed");
    QApplication::sendEvent(&view, &input);
    EXPECT_EQ(view.document().bytes(), kThreeLines);
    EXPECT_FALSE(view.acceptDrops());
    // A cut would have taken the selection from the clipboard's owner too.
    EXPECT_EQ(clipboardBytes(), "pasted");
}

TEST(TextView, ContextMenuCopiesAndSelectsAll)
{
    TextView view;
    view.setBytes(std::string(kThreeLines));
    // The caller owns the menu that createContextMenu returns, hence the unique_ptr. This one is
    // made with nothing selected, which is what leaves Copy disabled.
    std::unique_ptr<QMenu> empty(view.createContextMenu());
    QList<QAction*> actions;
    for (QAction* a : empty->actions())
        if (!a->isSeparator()) actions.append(a);
    // An ASSERT and not an EXPECT, because the lines below index the list up to 3.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "&Copy");
    EXPECT_FALSE(actions[0]->isEnabled()) << "nothing selected to copy";
    EXPECT_EQ(actions[1]->text(), "Select &All");
    EXPECT_EQ(actions[2]->text(), "&Find…");
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(QKeySequence::Find));
    EXPECT_EQ(actions[3]->text(), "&Right to Left Reading Order");
    EXPECT_TRUE(actions[3]->isCheckable() && actions[3]->isChecked());
    actions[1]->trigger();
    EXPECT_EQ(view.selectedBytes(), kThreeLines);

    view.setSelection(ByteOffset{6}, ByteOffset{8});
    // A second menu is built because the first was made before there was a selection.
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    QAction* copy = menu->actions().front();
    ASSERT_TRUE(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(clipboardBytes(), "cd");

    // The right button brings it up.
    view.show();
    // The event is sent synchronously and the popup is looked up right after it, so the menu has
    // to open without running an event loop of its own; otherwise this call would not return until
    // the menu was closed.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), view.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &e);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    // Closed here so that it is not still the active popup when a later test runs.
    shown->close();
}

TEST(TextView, KeysBarsAndWheelScroll)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += std::string(500, 'w');  // a wide last line
    TextView view;
    view.setBytes(std::move(text));
    view.resize(300, 200);
    view.show();
    // Integer division counts whole rows only; a row cut off at the bottom does not count. The
    // height is read after show(), when the view has been laid out with its scroll bars.
    const std::uint64_t rows = std::uint64_t(view.viewport()->height() / view.cellFont().lineHeight());

    struct Step {
        const char* name;
        std::function<void()> act;
        std::uint64_t top;
        bool scrolledRight;
    } steps[] = {
        {"page down", [&] { PressKey(&view, Qt::Key_PageDown); }, rows, false},
        {"the bar", [&] { view.verticalScrollBar()->setValue(500); }, 500, false},
        {"the wheel, three lines a notch",
         [&] {
             // An angle of 120 eighths of a degree is one wheel notch, and negative turns towards
             // the end of the text. Three lines on from 500 gives 503.
             QWheelEvent wheel(QPointF(10, 10), view.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view.viewport(), &wheel);
         },
         503, false},
        {"ctrl+end: the end of the wide last line", [&] { PressKey(&view, Qt::Key_End, Qt::ControlModifier); },
         1001 - rows, true},
        {"ctrl+home", [&] { PressKey(&view, Qt::Key_Home, Qt::ControlModifier); }, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // After ctrl+end the last line sits in the lowest whole row, so the top line is 1001 -
        // rows; with 10 rows that would be 991.
        EXPECT_EQ(view.firstVisibleLine().value, s.top);
        EXPECT_EQ(view.firstVisibleColumn() > 0, s.scrolledRight);
    }
    // At the end, the caret's cell is in view.
    PressKey(&view, Qt::Key_End, Qt::ControlModifier);
    // The w's fill columns 0 to 499, so column 500 is the caret's place after the last one.
    const QRectF caret = view.cellRect(LineNumber{1000}, 500);
    EXPECT_TRUE(view.viewport()->rect().contains(caret.topLeft().toPoint())) << caret.x() << "," << caret.y();
}

TEST(TextView, TheEndOfAVeryLongLineIsPaintedWhereItLies)
{
    // A megabyte on one line, TABs here and there, a full block at its end
    // and nothing but blanks for a screen before it.
    std::string line(1 << 20, 'x');
    // The TABs make columns differ from byte offsets. With stops 8 cells apart, the one at byte 7
    // fills just column 7, but the one at byte 5010 reaches to column 5016, so from there on
    // columns run 5 ahead of bytes.
    for (std::size_t i = 7; i < line.size(); i += 5003) line[i] = '\t';
    std::fill(line.end() - 200, line.end(), ' ');
    line.back() = '\xDB';
    TextView view;
    view.setBytes(std::string(line));
    view.resize(400, 120);
    view.show();
    PressKey(&view, Qt::Key_End, Qt::ControlModifier);
    const rt::TextDocument& doc = view.document();
    const rt::Line l = doc.line(LineNumber{0});
    // Asked of the document, because the block's byte offset is not its column once TABs come
    // before it.
    const rt::Cells last = doc.columnOf(l, ByteOffset{line.size() - 1});
    const QImage image = testing_support::PaintView(view);
    EXPECT_TRUE(testing_support::HasInk(image, view.cellRect(LineNumber{0}, last)));
    // Blanks before it: no ink anywhere else on the line.
    const QRectF before = view.cellRect(LineNumber{0}, view.firstVisibleColumn());
    // HasInk rounds its area outwards to whole pixels, so the width stops one pixel short to keep
    // the block's own left edge out. The caret is past the block and does not count either.
    EXPECT_FALSE(testing_support::HasInk(image, QRectF(before.left(), before.top(),
                                                   view.cellRect(LineNumber{0}, last).left() - before.left() - 1,
                                                   before.height())));
}

namespace {

// Whether a widget has been painted since the last look, and where.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    // Clears the flag and the region but not the paint count, which settle compares over time.
    // Read region() before calling this, or it is empty.
    bool take()
    {
        region_ = {};
        return std::exchange(painted_, false);
    }
    QRegion region() const { return region_; }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            painted_ = true;
            ++paints_;
            // Regions add up over all paints since the last take(), so a step that paints in
            // several passes is judged on everything it touched.
            region_ += static_cast<QPaintEvent*>(e)->region();
        }
        // False lets the event go on to the widget; true would swallow the paint being watched.
        return false;
    }

private:
    bool painted_ = false;
    int paints_ = 0;
    QRegion region_;
};

// Runs the event loop until `first` has been painted and then nothing has
// been painted for 50 ms (at most 2 s in all): the paints that a step
// brings are all done. False if `first` was not painted.
bool settle(PaintWatch& first, std::initializer_list<const PaintWatch*> others)
{
    const auto total = [&] {
        int n = first.paints();
        for (const PaintWatch* w : others) n += w->paints();
        return n;
    };
    // Counted from this call, so a paint that ran inside the step itself is not seen. Steps are
    // expected to schedule their painting and leave it to the loop below.
    const int firstBefore = first.paints();
    QElapsedTimer waited, quiet;
    waited.start();
    quiet.start();
    int seen = total();
    // Before `first` paints, quiet time alone does not end the wait. If it paints at 80 ms and
    // another widget at 100 ms, the loop ends at about 150 ms; if it never paints, at 2 s.
    while (waited.elapsed() < 2000 && (first.paints() == firstBefore || quiet.elapsed() < 50)) {
        QApplication::processEvents();
        // A paint of any watched widget restarts the quiet time, so a scroll bar that paints late
        // is still waited for.
        if (const int now = total(); now != seen) {
            seen = now;
            quiet.restart();
        }
    }
    return first.paints() != firstBefore;
}

}  // namespace

TEST(TextView, ScrollingRepaintsTheTextAndOnlyTheScrollBarsThatMove)
{
    // A long text, its lines a little wider than the view: a page down moves
    // the vertical bar's value by far less than a pixel of its handle.
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + std::string(40, 'x') + "\n";
    TextView view;
    view.setBytes(std::move(text));
    view.resize(300, 200);
    // Installed before show(), so that the first paint, which settle waits for, is counted.
    // `frame` watches the view itself, whose paint events are separate from those of its viewport
    // and bars.
    PaintWatch viewport(view.viewport()), frame(&view), vertical(view.verticalScrollBar()),
        horizontal(view.horizontalScrollBar());
    view.show();
    ASSERT_TRUE(settle(viewport, {&frame, &vertical, &horizontal}));
    // Forgets the paints of the first showing, which touched everything and would be blamed on the
    // first step.
    for (PaintWatch* w : {&viewport, &frame, &vertical, &horizontal}) w->take();

    struct Step {
        const char* name;
        std::function<void()> act;
        // Whether each bar is expected to repaint, which is not the same as its value changing: a
        // page down among 200000 lines changes the value but no pixel of the handle.
        bool verticalMoves, horizontalMoves;
    } steps[] = {
        // Off the top: the bar's up arrow may be drawn otherwise.
        {"a line down from the top", [&] { view.verticalScrollBar()->setValue(1); }, true, false},
        {"page down", [&] { PressKey(&view, Qt::Key_PageDown); }, false, false},
        {"a line down", [&] { PressKey(&view, Qt::Key_Down); }, false, false},
        {"the vertical bar by a step", [&] { view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 1); },
         false, false},
        {"a cell right", [&] { view.horizontalScrollBar()->setValue(1); }, false, true},
        // To the empty last line: back to the first cell, too.
        {"ctrl+end", [&] { PressKey(&view, Qt::Key_End, Qt::ControlModifier); }, true, true},
        {"a line up from the end", [&] { view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 1); },
         true, false},
        {"page up", [&] { PressKey(&view, Qt::Key_PageUp); }, false, false},
        {"ctrl+home", [&] { PressKey(&view, Qt::Key_Home, Qt::ControlModifier); }, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_TRUE(settle(viewport, {&frame, &vertical, &horizontal}));
        viewport.take();
        // Compared both ways: a bar that repaints without need fails just as one that stays stale
        // does.
        EXPECT_EQ(vertical.take(), s.verticalMoves);
        EXPECT_EQ(horizontal.take(), s.horizontalMoves);
        // The viewport paints all of itself: nothing under it is painted first.
        EXPECT_FALSE(frame.region().intersects(view.viewport()->geometry()));
        // Cleared only after the region was checked, and needed before the next step, since
        // regions accumulate.
        frame.take();
    }
}

TEST(TextView, ScrollBarsLookAsTheStyleDrawsThem)
{
    // The text box keeps a picture of each bar's groove: whatever it kept,
    // the bars must look as plain scroll bars look in the same place.
    std::string text;
    // Lengths run from 0 to 299 cells over 5000 lines, more than the view holds either way, so
    // both bars have a range to move in.
    for (int i = 0; i < 5000; ++i) text += std::string(std::size_t(i % 300), 'x') + "\n";
    TextView view;
    view.setBytes(std::move(text));
    view.resize(400, 300);
    view.show();
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"at the start", [] {}},
        {"moved along", [&] { view.verticalScrollBar()->setValue(2000); view.horizontalScrollBar()->setValue(100); }},
        {"at the end", [&] { PressKey(&view, Qt::Key_End, Qt::ControlModifier); }},
        {"disabled", [&] { view.setEnabled(false); }},
        {"enabled again", [&] { view.setEnabled(true); }},
        {"resized", [&] { view.resize(250, 420); }},
        {"in other colours",
         [&] {
             QPalette dark = view.palette();
             dark.setColor(QPalette::Window, QColor(40, 40, 60));
             dark.setColor(QPalette::Button, QColor(70, 30, 30));
             view.setPalette(dark);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        for (QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()}) {
            QScrollBar plain(bar->orientation());
            plain.setEnabled(bar->isEnabled());
            plain.setPalette(view.palette());
            plain.resize(bar->size());
            // The range must be set before the value. A new QScrollBar runs from 0 to 99, so
            // setting 2000 first would be cut to 99.
            plain.setRange(bar->minimum(), bar->maximum());
            plain.setPageStep(bar->pageStep());
            plain.setValue(bar->value());
            // Over the same pixels; twice, the first time a look is seen and
            // the second, from the picture kept of it.
            const auto look = [](QScrollBar& b) {
                QImage image(b.size(), QImage::Format_RGB32);
                // A colour no bar is expected to have: a pixel that a bar leaves unpainted stays
                // magenta and shows up in the comparison.
                image.fill(Qt::magenta);
                // Empty flags leave out the window background that render() would otherwise fill
                // in first, so the image holds only what the bar itself paints.
                b.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
                return image;
            };
            const QImage drawn = look(plain);
            for (const char* time : {"first", "second"})
                EXPECT_EQ(look(*bar), drawn) << (bar->orientation() == Qt::Vertical ? "vertical, " : "horizontal, ")
                                             << time << " time";
        }
    }
}

TEST(TextView, WhatIsShownAfterEveryStepIsWhatAWholePaintShows)
{
    // Lines of every length up to wider than the view, a frame, Persian,
    // then other texts: each step repaints only where the text was or is,
    // and what the screen then holds must be what painting all of it again
    // gives.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        if (i % 7 == 0) text += "\xBA  \xB3\xCD\xCD\xCD\xBA";
        else text += std::string(std::size_t(i * 13 % 90), char(0x91 + i % 20)) + " \xF9\xF5\xA8\x93";
        text += "\r\n";
    }
    TextView view;
    view.setBytes(std::move(text));
    view.resize(500, 300);
    PaintWatch viewport(view.viewport());
    view.show();
    view.setFocus();
    ASSERT_TRUE(settle(viewport, {}));
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"page down", [&] { PressKey(&view, Qt::Key_PageDown); }},
        {"a line down", [&] { PressKey(&view, Qt::Key_Down); }},
        {"selecting down", [&] { PressKey(&view, Qt::Key_Down, Qt::ShiftModifier); }},
        {"selecting a page", [&] { PressKey(&view, Qt::Key_PageDown, Qt::ShiftModifier); }},
        {"the selection given up", [&] { PressKey(&view, Qt::Key_Left); }},
        {"scrolled right", [&] { view.horizontalScrollBar()->setValue(7); }},
        {"the bar far down", [&] { view.verticalScrollBar()->setValue(2000); }},
        {"scrolled back left", [&] { view.horizontalScrollBar()->setValue(0); }},
        {"ctrl+end", [&] { PressKey(&view, Qt::Key_End, Qt::ControlModifier); }},
        {"ctrl+home", [&] { PressKey(&view, Qt::Key_Home, Qt::ControlModifier); }},
        {"a shorter text", [&] { view.setBytes(std::string("\xBA\xCD\xBA\r\n\x91\x93 \xF9\xF5\r\n\r\nab")); }},
        {"no text", [&] { view.setBytes(std::string()); }},
        {"a wide text", [&] { view.setBytes(std::string(4000, '\xDB') + "\r\n\xBA"); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // The result is not checked: a step may change no pixel and bring no paint, and then this
        // waits out its 2 s. The comparison of images decides.
        settle(viewport, {});
        const QRect area(view.viewport()->mapTo(&view, QPoint()), view.viewport()->size());
        // Takes what the window already shows, without asking for a paint. PaintView below paints
        // the whole viewport afresh, so the two differ wherever a partial repaint left something
        // stale. The window is grabbed first, so the full paint cannot influence it.
        const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
        const QImage whole = testing_support::PaintView(view);
        EXPECT_EQ(shown.copy(area), whole);
    }
}

TEST(TextView, AScreenOfShortLinesRepaintsWhereItsTextIs)
{
    // Short lines in a wide view: a page down changes the left of it only.
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    TextView view;
    view.setBytes(std::move(text));
    view.resize(900, 300);
    PaintWatch viewport(view.viewport());
    view.show();
    ASSERT_TRUE(settle(viewport, {}));
    // Drops the region of the first showing, which covers the whole viewport and would hide how
    // little the page down paints.
    viewport.take();
    PressKey(&view, Qt::Key_PageDown);
    ASSERT_TRUE(settle(viewport, {}));
    // Lines of 7 cells now, 6 before, and room for what overhangs a cell.
    const QRect painted = viewport.region().boundingRect();
    const qreal cell = view.cellFont().cellWidth();
    // The lower bound makes sure the longer new lines are covered in full; the upper one, far
    // short of the 900 pixel view, that the blank right side is left alone.
    EXPECT_GT(painted.right(), int(7 * cell));
    EXPECT_LT(painted.right(), int(12 * cell));
    EXPECT_EQ(painted.top(), 0);
}

TEST(TextView, ALineWiderThanAnIntOfPixelsScrollsAndSelects)
{
    // Twelve million TABs and a full block: at 36 points, more pixels
    // across than an int counts. Its end is shown, and selected.
    std::string line(12'000'000, '\t');
    line += '\xDB';
    TextView view;
    QFont f = view.font();
    f.setPointSizeF(36);
    view.setFont(f);
    view.setBytes(std::move(line));
    view.resize(400, 200);
    PaintWatch viewport(view.viewport());
    view.show();
    ASSERT_TRUE(settle(viewport, {}));
    // Checks the premise: at 8 cells a TAB the line is 96 million cells, so a cell wider than
    // about 23 pixels takes it past 2.2e9, above the 2147483647 an int can hold. With a narrower
    // font the test would prove nothing.
    ASSERT_GT(view.cellFont().cellWidth() * 8 * 12e6, 2.2e9);

    struct Step {
        const char* name;
        std::function<void()> act;
        bool selected;
    } steps[] = {
        {"ctrl+end", [&] { PressKey(&view, Qt::Key_End, Qt::ControlModifier); }, false},
        {"select all", [&] { view.selectAll(); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_TRUE(settle(viewport, {}));
        const QRect area(view.viewport()->mapTo(&view, QPoint()), view.viewport()->size());
        const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = testing_support::PaintView(view);
        EXPECT_EQ(shown.copy(area), whole);
        const rt::Line l = view.document().line(LineNumber{0});
        // The line's end offset lies after its last byte, so the block is the byte before it, and
        // its column again has to come from the document.
        const QRectF block = view.cellRect(LineNumber{0}, view.document().columnOf(l, ByteOffset{l.end.value - 1}));
        ASSERT_TRUE(view.viewport()->rect().contains(block.center().toPoint()));
        // The block is ink; left of it, TABs: the base colour, or the selection's.
        const QColor before = whole.pixelColor(QPoint(int(block.left()) - 10, int(block.center().y())));
        EXPECT_EQ(before, view.palette().color(s.selected ? QPalette::Highlight : QPalette::Base));
    }
}
