// The find bar through the real text box, offscreen: keys, what is
// selected and scrolled to, what the bar says, the marks it paints, and a
// long search that shows its progress and is cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/find_bar.h"
#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/text_search.h"
#include "platform/runtime/unicode_conversion.h"
#include "tests/support/qt/wait.h"
#include "tests/support/qt/keys.h"

using rt::ByteOffset;
using rt::LineNumber;
using rt::SearchDirection;
using rt::TextMatch;
using rt::qt::FindBar;
using rt::qt::TextView;
using testing_support::WaitFor;
using testing_support::PressKey;

namespace {

// Typed a character at a time, as a keyboard does.
void type(QWidget* w, std::u16string_view text)
{
    // Key code 0 leaves the character to the event's text. The query grows with each press, so
    // typing a word asks for its first letter, then its first two, and so on.
    for (char16_t c : text) PressKey(w, 0, Qt::NoModifier, QString(QChar(c)));
}

// Bounded: false when `done` did not come true in time.
// A search runs on its own thread; under the sanitizers a large one takes
// seconds.
constexpr int kSearchMs = 20000;

// Lines typed today, in the code page's display order, CR LF between.
std::string visual(const std::vector<std::u16string>& lines)
{
    std::string s;
    // The break goes between lines, not after the last, so the document has as many lines as the
    // vector.
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += rt::iransystem::ToVisual(lines[i]) + (i + 1 < lines.size() ? "\r\n" : "");
    return s;
}

// A text view on screen with the focus, plus what the tests ask about it. Tests that wait for a
// result pair idle() with a second condition, such as a changed selection, because a view is idle
// before a search as well as after one.
struct Shown {
    TextView view;
    explicit Shown(std::string bytes, QSize size = QSize(420, 240))
    {
        view.setBytes(std::move(bytes));
        view.resize(size);
        view.show();
        view.activateWindow();
        // No user activates the window offscreen, and without an active window no widget reports
        // the focus.
        QApplication::setActiveWindow(&view);
        view.setFocus();
        QApplication::processEvents();
    }
    FindBar* bar() { return view.findBar(); }
    bool idle() { return !bar()->searching(); }
    // The selection as its line and what it reads as, folded.
    std::uint64_t selectedLine() { return view.document().lineAt(view.selectionStart()).number.value; }
    // Turns the bytes from display order back to reading order, then folds them as a search does,
    // so expected values are written folded: the Persian digit ۱ compares as 1.
    std::u16string selectedText()
    {
        return rt::FoldForSearch(rt::iransystem::ToLogical(view.selectedBytes()));
    }
};

TEST(FindBar, OpensFromCtrlFSlashOrTheMenuAndEscClosesIt)
{
    struct Case {
        const char* name;
        std::function<void(TextView&)> open;
    } cases[] = {
        {"Ctrl+F", [](TextView& v) { PressKey(&v, Qt::Key_F, Qt::ControlModifier); }},
        {"/", [](TextView& v) { PressKey(&v, Qt::Key_Slash, Qt::NoModifier, "/"); }},
        {"the context menu", [](TextView& v) {
             // The caller owns the menu. Labels are compared without the mnemonic's ampersand; if
             // none matches, nothing opens and the check below fails.
             std::unique_ptr<QMenu> menu(v.createContextMenu());
             for (QAction* a : menu->actions())
                 if (a->text().remove('&') == QStringLiteral("Find…")) a->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s(visual({u"ایران کشور ما است"}));
        const int fullHeight = s.view.viewport()->height();
        c.open(s.view);
        FindBar* bar = s.bar();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->field()->hasFocus());
        // Inside the text box, along its bottom edge: below the text, above
        // the horizontal scroll bar, as wide as the text.
        const QRect v = s.view.viewport()->geometry();
        // QRect::bottom() is the last row inside, so the next free row is one further.
        EXPECT_EQ(bar->geometry().top(), v.bottom() + 1);
        EXPECT_EQ(bar->width(), v.width());
        EXPECT_LT(bar->geometry().bottom(), s.view.horizontalScrollBar()->mapTo(&s.view, QPoint(0, 0)).y());
        // The bar takes its room from the text instead of covering it, and closing gives it all
        // back.
        EXPECT_EQ(v.height() + bar->height(), fullHeight);

        PressKey(bar->field(), Qt::Key_Escape);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_TRUE(s.view.hasFocus());
        EXPECT_EQ(s.view.viewport()->height(), fullHeight);
    }
}

TEST(FindBar, TypingSelectsTheMatchAndScrollsItIntoView)
{
    // One line in 400 holds the word, far below the first screen, so finding it has to scroll.
    std::vector<std::u16string> lines(400, u"کتاب خانه و دفتر");
    lines[300] = u"در سال ۱۴۰۲ ایران و ایرانیان";
    Shown s(visual(lines));
    ASSERT_EQ(s.view.firstVisibleLine().value, 0u);
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    type(s.bar()->field(), u"ایران");
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != s.view.selectionEnd(); }, kSearchMs));
    EXPECT_EQ(s.selectedLine(), 300u);
    EXPECT_EQ(s.selectedText(), u"ایران");
    EXPECT_EQ(s.bar()->status(), QString());
    // The line in view, and the match's cells too.
    const std::uint64_t top = s.view.firstVisibleLine().value;
    const int rows = s.view.viewport()->height() / s.view.cellFont().lineHeight();
    EXPECT_LE(top, 300u);
    EXPECT_LT(300u, top + std::uint64_t(rows));
    const rt::TextDocument& doc = s.view.document();
    const rt::Line l = doc.line(LineNumber{300});
    const QRectF first = s.view.cellRect(l.number, doc.columnOf(l, s.view.selectionStart()));
    // The selection's end is the offset after the last selected byte, so the last cell is one
    // column back.
    const QRectF last = s.view.cellRect(l.number, doc.columnOf(l, s.view.selectionEnd()) - 1);
    EXPECT_GE(first.left(), 0);
    EXPECT_LE(last.right(), s.view.viewport()->width());

    // Typing on narrows the search from where it began: the longer word.
    type(s.bar()->field(), u"یان");
    // The line reads ایران before ایرانیان. With eight letters typed the first word no longer fits
    // and the selection moves to the second.
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.selectedText() == u"ایرانیان"; }, kSearchMs));
}

TEST(FindBar, TypingGoesOnFromWhereTheUserPutTheCaret)
{
    Shown s(visual({u"ایران", u"کتاب", u"دفتر", u"کتاب", u"دفتر", u"ایران"}));
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    type(s.bar()->field(), u"ایر");
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != s.view.selectionEnd(); }, kSearchMs));
    EXPECT_EQ(s.selectedLine(), 0u);
    const rt::Line third = s.view.document().line(LineNumber{3});
    s.view.setSelection(third.end, third.end);
    type(s.bar()->field(), u"ان");
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != s.view.selectionEnd(); }, kSearchMs));
    EXPECT_EQ(s.selectedLine(), 5u);
    EXPECT_EQ(s.selectedText(), u"ایران");
}

// The steps of Enter, F3 and their Shift forms over three matches: two on
// the first line (read from the right), one on the last.
TEST(FindBar, NextPreviousAndWrapAroundAreSaid)
{
    Shown s(visual({u"ایران و ایران", u"کتاب و دفتر", u"ایران است"}));
    const rt::TextDocument& doc = s.view.document();
    // Bytes are in display order, left to right, so the word a reader meets first, at the right,
    // ends where the line ends.
    const std::uint64_t l0 = doc.line(LineNumber{0}).end.value;
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    type(s.bar()->field(), u"ایران");
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != s.view.selectionEnd(); }, kSearchMs));
    ASSERT_EQ(s.view.selectionEnd().value, l0) << "the first match is the one a reader meets first";

    enum class Where { FirstRight, FirstLeft, Last };
    const auto where = [&] {
        if (s.selectedLine() == 2) return Where::Last;
        return s.view.selectionEnd().value == l0 ? Where::FirstRight : Where::FirstLeft;
    };
    // Each step starts where the one before left off, so their order matters: left, last line,
    // round to the right again, back round to the last line, left, last line. The steps with an
    // empty status also check that an earlier wrap message has gone.
    struct Step {
        const char* name;
        std::function<void()> press;
        Where expected;
        const char* status;
    } steps[] = {
        {"Enter", [&] { PressKey(s.bar()->field(), Qt::Key_Return); }, Where::FirstLeft, ""},
        {"F3 in the bar", [&] { PressKey(s.bar()->field(), Qt::Key_F3); }, Where::Last, ""},
        {"F3 in the text", [&] { PressKey(&s.view, Qt::Key_F3); }, Where::FirstRight, FindBar::kWrappedToStart},
        {"Shift+F3", [&] { PressKey(&s.view, Qt::Key_F3, Qt::ShiftModifier); }, Where::Last, FindBar::kWrappedToEnd},
        {"Shift+Enter", [&] { PressKey(s.bar()->field(), Qt::Key_Return, Qt::ShiftModifier); }, Where::FirstLeft, ""},
        {"the Next button", [&] { s.bar()->findNext(SearchDirection::Forward); }, Where::Last, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Two of the matches share a line and a text, so the start offset is what tells that the
        // selection has moved.
        const ByteOffset before = s.view.selectionStart();
        step.press();
        ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != before; }, kSearchMs));
        EXPECT_EQ(where(), step.expected);
        EXPECT_EQ(s.selectedText(), u"ایران");
        EXPECT_EQ(s.bar()->status(), QString::fromUtf8(step.status));
    }
}

TEST(FindBar, NothingFoundIsSaidAndTheSelectionStays)
{
    Shown s(visual({u"ایران کشور ما است", u"Hello World"}));
    s.view.setSelection(ByteOffset{2}, ByteOffset{5});
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    const QColor normal = s.bar()->field()->palette().color(QPalette::Base);
    type(s.bar()->field(), u"نیست");
    ASSERT_TRUE(WaitFor([&] { return s.idle() && !s.bar()->status().isEmpty(); }, kSearchMs));
    EXPECT_EQ(s.bar()->status(), QString::fromUtf8(FindBar::kNotFound));
    EXPECT_NE(s.bar()->field()->palette().color(QPalette::Base), normal) << "the field shows it too";
    // The first letter typed does occur in ایران, yet after the failed search the selection is the
    // one from before the typing.
    EXPECT_EQ(s.view.selectionStart().value, 2u);
    EXPECT_EQ(s.view.selectionEnd().value, 5u);

    // A Latin word, whatever its case: found again, and the message goes.
    s.bar()->field()->setText(QStringLiteral("WORLD"));
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.selectedLine() == 1; }, kSearchMs));
    EXPECT_EQ(s.view.selectedBytes(), "World");
    EXPECT_EQ(s.bar()->status(), QString());
    EXPECT_EQ(s.bar()->field()->palette().color(QPalette::Base), normal);
}

// How much of `area` of `image` is the marks' colour.
double markedShare(const QImage& image, QRectF area)
{
    // A pixel is taken off each side to keep neighbours' edges out, and the overlap with the image
    // drops what lies outside the view.
    const QRect r = area.toAlignedRect().adjusted(1, 1, -1, -1) & image.rect();
    int marked = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all) {
            const QColor c = image.pixelColor(x, y);
            // Near RGB 255, 214, 92 rather than equal to it, which admits red from 232, green 191
            // to 237 and blue 53 to 131. The comparison adds 1 or 0.
            marked += std::abs(c.red() - 255) < 24 && std::abs(c.green() - 214) < 24 && std::abs(c.blue() - 92) < 40;
        }
    // An area outside the image holds no pixels; it counts as unmarked instead of dividing by
    // zero.
    return all ? double(marked) / all : 0;
}

TEST(FindBar, EveryMatchInViewIsMarked)
{
    Shown s(visual({u"فروش کالا در تهران", u"فروش کالا در شیراز", u"خدمات پس از فروش", u"جمع کل"}));
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    type(s.bar()->field(), u"فروش");
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != s.view.selectionEnd(); }, kSearchMs));
    QApplication::processEvents();
    const QImage image = s.view.viewport()->grab().toImage();

    const rt::TextDocument& doc = s.view.document();
    rt::TextSearch search(u"فروش");
    const auto areaOf = [&](const rt::Line& l, const TextMatch& m) {
        return s.view.cellRect(l.number, doc.columnOf(l, m.begin))
            .united(s.view.cellRect(l.number, doc.columnOf(l, m.end) - 1));
    };
    int marked = 0;
    for (std::uint64_t n = 0; n < doc.lineCount(); ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const rt::Line l = doc.line(LineNumber{n});
        std::vector<TextMatch> ms;
        search.matchesIn(doc, l, l.begin, l.end, ms);
        for (const TextMatch& m : ms) {
            if (m.begin == s.view.selectionStart()) continue;  // drawn as the selection
            // Letters cover part of the mark, so a share well below the whole is enough.
            EXPECT_GT(markedShare(image, areaOf(l, m)), 0.3);
            ++marked;
        }
        if (n == 3) {
            EXPECT_EQ(markedShare(image, areaOf(l, TextMatch{l.begin, l.end})), 0);
        }
    }
    // Three lines hold the word and one match is the selection, leaving two; the count also fails
    // if the loop found nothing to check.
    EXPECT_EQ(marked, 2);

    PressKey(s.bar()->field(), Qt::Key_Escape);
    QApplication::processEvents();
    const QImage closed = s.view.viewport()->grab().toImage();
    EXPECT_EQ(markedShare(closed, QRectF(closed.rect())), 0) << "no marks once the bar is closed";
}

// A text where every line may hold the query by its bytes but none does:
// each is converted, so the search takes a while.
std::string slowText()
{
    // In display order the digits ۲۱ stand to the left of ب, with ۱ next to it, the same bytes as
    // the query ب ۱ gives. Read in order, ب is followed by ۲, so converting a line rules it out.
    const std::string line = rt::iransystem::ToVisual(u"ب ۲۱ ت کتاب خانه") + "\r\n";
    // 48 << 20 is 50,331,648 bytes; the text ends with the first line that reaches it.
    std::string s;
    while (s.size() < 48u << 20) s += line;
    return s;
}

TEST(FindBar, ALongSearchShowsProgressKeepsTheWindowAnsweringAndCancels)
{
    Shown s(slowText());
    const ByteOffset caret = s.view.caret();
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    bool answered = false;
    QTimer tick;
    // The timer fires only while the event loop runs, so `answered` becomes true only if events
    // are handled during the search.
    QObject::connect(&tick, &QTimer::timeout, [&] { answered = answered || s.bar()->searching(); });
    tick.start(10);
    type(s.bar()->field(), u"ب ۱");
    ASSERT_TRUE(s.bar()->searching());
    // Also ends when the search is over, so a search too quick to show progress fails at once on
    // the next line instead of after the full wait.
    ASSERT_TRUE(WaitFor([&] { return s.bar()->showsProgress() || s.idle(); }, kSearchMs));
    ASSERT_TRUE(s.bar()->showsProgress()) << "finished before showing progress: " << s.bar()->status().toStdString();
    EXPECT_TRUE(answered) << "the window's events ran while the search did";
    EXPECT_TRUE(s.bar()->cancelButton()->isVisible());

    s.bar()->cancelButton()->click();
    ASSERT_TRUE(WaitFor([&] { return s.idle(); }, kSearchMs));
    EXPECT_EQ(s.bar()->status(), QString::fromUtf8(FindBar::kCancelled));
    EXPECT_FALSE(s.bar()->showsProgress());
    EXPECT_EQ(s.view.caret(), caret);
    EXPECT_EQ(s.view.selectionStart(), s.view.selectionEnd());
}

TEST(FindBar, ANewTextCancelsTheSearchOfTheOldOne)
{
    Shown s(slowText());
    PressKey(&s.view, Qt::Key_F, Qt::ControlModifier);
    type(s.bar()->field(), u"ب ۱");
    ASSERT_TRUE(s.bar()->searching());
    s.view.setBytes(visual({u"ب ۱ در متن تازه"}));
    // Checked with no wait in between: setBytes itself ends the search, whose offsets belong to
    // the old text.
    EXPECT_FALSE(s.bar()->searching());
    EXPECT_EQ(s.bar()->status(), QString());
    // The old search's answer, when it comes, changes nothing; the next
    // search is over the new text.
    PressKey(s.bar()->field(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return s.idle() && s.view.selectionStart() != s.view.selectionEnd(); }, kSearchMs));
    EXPECT_EQ(s.selectedText(), u"ب 1");
}

}  // namespace
