/*
 * Drives a form with one button and one text box through the Qt widgets behind them: a test sets
 * something on the rt object and reads the effect on the widget, or acts on the widget and watches
 * the object. TestForm holds both sides, and twipsPerPixelX and twipsPerPixelY turn the twips of
 * the rt side into the pixels of the Qt side. FormDrops adds a shown form, a file on disk and a
 * record of dropped paths. Where an answer comes through the event loop, the test lets events run
 * before it compares.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/qt/text_view.h"
#include "platform/qt/windows.h"
#include "platform/gui/controls.h"
#include "platform/runtime/error.h"
#include "tests/support/qt/drop.h"
#include "tests/support/qt/wait.h"
#include "tests/support/expect_runtime_error.h"

using testing_support::ErrorOf;
using testing_support::WaitFor;

namespace {

// An inch has 1440 twips, so at 96 dots per inch a pixel is 15 twips wide. Read from the screen on
// every call, as the resolution differs between machines.
double twipsPerPixelX() { return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }
double twipsPerPixelY() { return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY(); }

// The widget that Tab moves the focus to from `from`.
QWidget* nextTabStop(QWidget& from)
{
    // The focus chain is a ring through the widgets of the window, including those Tab passes
    // over, so the walk filters and ends when it is back at `from`. isVisibleTo asks whether a
    // widget would show with its window, which lets this work before the form is shown.
    for (QWidget* w = from.nextInFocusChain(); w != &from; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(from.window()))
            return w;
    return nullptr;
}

// The button is declared before the box and members are built in that order, which is what gives
// them tab index 0 and 1. The empty braces give the box the default design: locked, several lines,
// both scroll bars.
struct TestForm : rt::Form {
    rt::CommandButton button{*this};
    rt::TextBox box{*this, {}};

    QWidget& window() const { return *rt::qt::WindowFromHandle(hWnd()); }
    QPushButton& buttonWidget() const { return *window().findChild<QPushButton*>(); }
    rt::qt::TextView& boxWidget() const { return *window().findChild<rt::qt::TextView*>(); }
};

}  // namespace

TEST(Form, InnerAreaIsReadInTwipsOfTheScreensResolution)
{
    TestForm form;
    form.SetClientSize(7110, 6540);
    const QWidget& window = form.window();
    EXPECT_EQ(window.width(), std::lround(7110 / twipsPerPixelX()));
    EXPECT_EQ(window.height(), std::lround(6540 / twipsPerPixelY()));
    // The size read back comes from the window's whole pixels rather than from the twips asked
    // for, so the two may differ by a fraction of a pixel.
    EXPECT_DOUBLE_EQ(form.ScaleWidth(), window.width() * twipsPerPixelX());
    EXPECT_DOUBLE_EQ(form.ScaleHeight(), window.height() * twipsPerPixelY());
    EXPECT_EQ(ErrorOf([&] { form.SetClientSize(-15, 100); }), rt::errInvalidPropertyValue);
}

TEST(Form, CaptionIsTheWindowTitleAsWritten)
{
    TestForm form;
    // Qt treats [*] in a widget's window title as the place for its unsaved-changes mark and takes
    // it out of what is shown, so a path with these characters has to be protected to arrive
    // whole. The last caption has Arabic letters, given as UTF-8 bytes.
    for (const rt::Text& caption : {rt::Text(u"Zarvelin"), rt::Text(u"Zarvelin   /tmp/a[*]b.txt"),
                                   rt::FromUtf8("Zarvelin   /tmp/\xd9\x86\xd8\xa7\xd9\x85\xd9\x87")}) {
        SCOPED_TRACE(rt::ToUtf8(caption));
        form.SetCaption(caption);
        EXPECT_EQ(form.Caption(), caption);
        // Creates the native window; before that windowHandle() is null.
        form.window().winId();  // the title as the window system gets it
        EXPECT_EQ(form.window().windowHandle()->title().toStdU16String(), caption);
    }
}

TEST(Form, IconFromImageBytes)
{
    TestForm form;
    EXPECT_EQ(ErrorOf([&] { form.SetIcon("not an image"); }), rt::errInvalidPropertyValue);
    EXPECT_TRUE(form.window().windowIcon().isNull());
    // A 1x1 PNG.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
        0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
        0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // Checked at once, decoded once the window has shown its first frame;
    // set after that, at once.
    form.SetIcon({reinterpret_cast<const char*>(png), sizeof png});
    EXPECT_TRUE(form.window().windowIcon().isNull());
    form.Show();
    EXPECT_TRUE(WaitFor([&] { return !form.window().windowIcon().isNull(); }));
    EXPECT_EQ(form.window().windowIcon().availableSizes(), QList<QSize>{QSize(1, 1)});
    // A PNG's header alone is refused.
    EXPECT_EQ(ErrorOf([&] { form.SetIcon({reinterpret_cast<const char*>(png), 8}); }), rt::errInvalidPropertyValue);
    const QImage two(2, 2, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer out(&bytes);
    ASSERT_TRUE(two.save(&out, "PNG"));
    form.SetIcon(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    EXPECT_EQ(form.window().windowIcon().availableSizes(), QList<QSize>{QSize(2, 2)});
}

TEST(Form, ResizeComesAsTheWindowIsShownAndAtEachChange)
{
    TestForm form;
    form.SetClientSize(3000, 2000);
    std::vector<double> widths;
    form.Resize = [&] { widths.push_back(form.ScaleWidth()); };
    form.SetClientSize(4500, 2000);
    EXPECT_TRUE(widths.empty()) << "no Resize before the window is shown";

    form.Show();
    ASSERT_FALSE(widths.empty()) << "no Resize as the window was shown";
    EXPECT_DOUBLE_EQ(widths.front(), form.ScaleWidth());

    form.window().resize(form.window().width() + 40, form.window().height());
    EXPECT_TRUE(WaitFor([&] { return widths.back() == form.ScaleWidth(); }, 2000));
    // 4500 twips were first rounded to whole pixels, hence the tolerance of one pixel. At 15 twips
    // to the pixel the result is 4500 + 600 = 5100.
    EXPECT_NEAR(widths.back(), 4500 + 40 * twipsPerPixelX(), twipsPerPixelX());
}

TEST(Form, ShownCentredOnTheScreen)
{
    TestForm form;
    form.SetClientSize(6000, 4500);
    form.Show();
    // Leaves out task bars and the like, while frameGeometry takes in the title bar and borders:
    // the whole frame is centred in the free part of the screen.
    const QRect area = form.window().screen()->availableGeometry();
    const QRect frame = form.window().frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
}

TEST(Controls, PlaceAndSizeInTwips)
{
    TestForm form;
    form.button.Move(0, 0, 6615, 375);
    form.box.Move(150, 480, 6615, 5775);
    const double x = twipsPerPixelX(), y = twipsPerPixelY();
    EXPECT_EQ(form.buttonWidget().geometry(), QRect(0, 0, std::lround(6615 / x), std::lround(375 / y)));
    const QRect box = form.boxWidget().geometry();
    EXPECT_EQ(box.left(), std::lround(150 / x));
    EXPECT_EQ(box.top(), std::lround(480 / y));
    // Where a pixel is 20 twips, the left edge 150 rounds from 7.5 to 8 and the right edge 6765
    // from 338.25 to 338, giving a width of 330, though 6615 / 20 alone rounds to 331. Left plus
    // width is used because QRect::right() is one less.
    EXPECT_EQ(box.left() + box.width(), std::lround((150 + 6615) / x));  // edges, not sizes, rounded
    EXPECT_EQ(box.top() + box.height(), std::lround((480 + 5775) / y));
    // Sizes read back as they were set, not as pixels.
    EXPECT_EQ(form.box.Width(), 6615);
    EXPECT_EQ(form.box.Height(), 5775);
    form.box.SetHeight(6065.5);
    EXPECT_EQ(form.box.Height(), 6065.5);
}

TEST(Controls, NegativeSizesAreRefusedAndChangeNothing)
{
    TestForm form;
    form.box.Move(0, 480, 6615, 5775);
    const QRect before = form.boxWidget().geometry();
    // NaN needs a check of its own, since it compares false with zero either way, and 1e12 twips
    // is over 66 thousand million pixels at 15 twips each, more than an int holds. The Move case
    // gives a valid top and width that differ from those set, so it shows that a refused Move
    // applies none of its values.
    struct Case {
        const char* name;
        std::function<void()> statement;
    } cases[] = {
        {"height -1", [&] { form.box.SetHeight(-1); }},
        {"height -0.5", [&] { form.box.SetHeight(-0.5); }},
        {"width -15", [&] { form.box.SetWidth(-15); }},
        {"height NaN", [&] { form.box.SetHeight(std::nan("")); }},
        {"width past any screen", [&] { form.box.SetWidth(1e12); }},
        {"move with negative height", [&] { form.box.Move(0, 0, 100, -100); }},
        {"tab index -1", [&] { form.box.SetTabIndex(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.statement), rt::errInvalidPropertyValue);
        EXPECT_EQ(form.box.Left(), 0);
        EXPECT_EQ(form.box.Top(), 480);
        EXPECT_EQ(form.box.Width(), 6615);
        EXPECT_EQ(form.box.Height(), 5775);
        EXPECT_EQ(form.boxWidget().geometry(), before);
    }
    form.box.SetHeight(0);  // zero is a height
    EXPECT_EQ(form.box.Height(), 0);
    form.box.SetLeft(-300);  // and a control may start left of the window
    EXPECT_EQ(form.box.Left(), -300);
}

TEST(Controls, TabOrderFollowsTabIndex)
{
    TestForm form;
    EXPECT_EQ(form.button.TabIndex(), 0);  // in the order they were made
    EXPECT_EQ(form.box.TabIndex(), 1);
    form.box.SetTabIndex(0);
    EXPECT_EQ(form.box.TabIndex(), 0);
    EXPECT_EQ(form.button.TabIndex(), 1);
    // Two stops make the same ring whichever comes first, so this shows that both are linked;
    // which one leads is seen from TabIndex and from the focus at the end.
    EXPECT_EQ(nextTabStop(form.boxWidget()), &form.buttonWidget());
    EXPECT_EQ(nextTabStop(form.buttonWidget()), &form.boxWidget());
    form.box.SetTabIndex(7);  // past the last: the end
    EXPECT_EQ(form.box.TabIndex(), 1);
    EXPECT_EQ(nextTabStop(form.buttonWidget()), &form.boxWidget());
    EXPECT_EQ(nextTabStop(form.boxWidget()), &form.buttonWidget());
    form.box.SetTabIndex(0);
    form.Show();
    EXPECT_EQ(form.window().focusWidget(), &form.boxWidget()) << "the first in the tab order has the focus";
}

TEST(Controls, ButtonCaptionAndClick)
{
    TestForm form;
    form.button.SetCaption(u"Open");
    EXPECT_EQ(form.buttonWidget().text(), "Open");
    int clicks = 0;
    form.button.Click = [&] { ++clicks; };
    form.buttonWidget().click();
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, TextBoxHoldsBytesAsCharacters)
{
    TestForm form;
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    // A std::string is taken as raw bytes, unlike the UTF-16 text below. The zero byte at the
    // front must not cut it short, hence the length check.
    form.box.SetText(std::string(bytes));
    EXPECT_EQ(form.box.Length(), 256);
    const rt::Text text = form.box.Text();
    ASSERT_EQ(text.size(), 256u);
    // Byte 0xD9 comes back as U+00D9: no code page or UTF-8 decoding takes place.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b], b) << "byte " << b;
    EXPECT_EQ(form.boxWidget().document().bytes(), bytes);

    form.box.SetText(u"a\u0627b\r\n");  // no byte holds U+0627
    EXPECT_EQ(form.box.Text(), u"a?b\r\n");
}

TEST(Controls, TextBoxDesignAndFont)
{
    TestForm form;
    EXPECT_TRUE(form.box.Locked());
    EXPECT_TRUE(form.box.MultiLine());
    EXPECT_EQ(form.box.ScrollBars(), rt::vbBoth);
    struct Case {
        const char* name;
        rt::TextBox::Design design;
    } refused[] = {
        {"not locked", {.Locked = false}},
        {"single line", {.MultiLine = false}},
        {"no scroll bars", {.ScrollBars = rt::vbSBNone}},
        {"vertical bar only", {.ScrollBars = rt::vbVertical}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { rt::TextBox box(form, c.design); }), rt::errInvalidPropertyValue);
    }

    form.box.SetFontName(u"Iran System");
    form.box.SetFontSize(10.5);
    EXPECT_EQ(form.box.FontName(), u"Iran System");
    EXPECT_EQ(form.box.FontSize(), 10.5);
    const QFont font = form.boxWidget().font();
    EXPECT_EQ(font.family(), "Iran System");
    EXPECT_EQ(font.pointSizeF(), 10.5);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
    EXPECT_EQ(ErrorOf([&] { form.box.SetFontSize(0); }), rt::errInvalidPropertyValue);
    EXPECT_EQ(form.box.FontSize(), 10.5);
}

namespace {

// A shown form with its button across the top and its box below, and a
// folder with a file to drop.
class FormDrops : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // A space, Arabic letters and a Persian digit, which a URL carries percent-encoded and the
        // handler must get back decoded.
        file_ = dir_.filePath(QStringLiteral("نامه ۱.txt"));
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        form_.SetClientSize(4500, 3000);
        form_.button.Move(0, 0, 4500, 375);
        form_.box.Move(0, 480, 4500, 2400);
        form_.FileDropped = [this](const rt::Text& path) { dropped_.push_back(path); };
        form_.Show();
    }

    // Geometry is in the parent's coordinates, which are the window's for a control placed
    // directly on the form, so the point can go to DropOn as it is.
    QPoint overBox() const { return form_.boxWidget().geometry().center(); }
    QPoint overButton() const { return form_.buttonWidget().geometry().center(); }

    // Declared before the form, so the folder is removed after the form is gone.
    QTemporaryDir dir_;
    QString file_;
    TestForm form_;
    std::vector<rt::Text> dropped_;
};

}  // namespace

TEST_F(FormDrops, OneLocalFileIsTakenAsACopyOrALinkNeverAsAMove)
{
    const QUrl file = QUrl::fromLocalFile(file_);
    // After a move the source may delete its file, so a move is turned into a copy where copying
    // is offered and refused where it is not.
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    struct Case {
        const char* name;
        QList<QUrl> urls;
        Qt::DropActions possible;
        Qt::KeyboardModifiers keys;
        Qt::DropAction taken;  // IgnoreAction: refused
    } cases[] = {
        {"a file offered for copying", {file}, Qt::CopyAction, Qt::NoModifier, Qt::CopyAction},
        {"Shift held proposes a move: taken as a copy", {file}, copyOrMove, Qt::ShiftModifier, Qt::CopyAction},
        {"every action offered", {file}, copyOrMove | Qt::LinkAction, Qt::NoModifier, Qt::CopyAction},
        {"a link is all the source offers", {file}, Qt::LinkAction, Qt::NoModifier, Qt::LinkAction},
        {"a move is all the source offers", {file}, Qt::MoveAction, Qt::NoModifier, Qt::IgnoreAction},
        {"two files", {file, QUrl::fromLocalFile(dir_.filePath("other.txt"))}, Qt::CopyAction, Qt::NoModifier,
         Qt::IgnoreAction},
        {"a folder", {QUrl::fromLocalFile(dir_.path())}, Qt::CopyAction, Qt::NoModifier, Qt::IgnoreAction},
        {"a web address", {QUrl("https://example.org/letter.txt")}, Qt::CopyAction, Qt::NoModifier,
         Qt::IgnoreAction},
        {"a file of another host", {QUrl("file://elsewhere/tmp/letter.txt")}, Qt::CopyAction, Qt::NoModifier,
         Qt::IgnoreAction},
        {"a name whose bytes are not UTF-8", {QUrl("file:///tmp/letter%E9.txt")}, Qt::CopyAction,
         Qt::NoModifier, Qt::IgnoreAction},
        {"no address at all", {}, Qt::CopyAction, Qt::NoModifier, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropped_.clear();
        const auto data = testing_support::UriList(c.urls);
        const testing_support::DropOutcome outcome =
            testing_support::DropOn(form_.window(), overBox(), *data, c.possible, c.keys);
        const bool taken = c.taken != Qt::IgnoreAction;
        // A refusal shows as the drag enters, not first at the drop.
        EXPECT_EQ(outcome.entered, taken);
        EXPECT_EQ(outcome.dropped, taken);
        EXPECT_EQ(outcome.action, c.taken);
        // The handler runs from the event loop after the drop; for a refused drag this gives a
        // wrong call its chance to show.
        QApplication::processEvents();
        EXPECT_EQ(dropped_, taken ? std::vector<rt::Text>{file_.toStdU16String()} : std::vector<rt::Text>{});
    }
}

TEST_F(FormDrops, TheFileComesOnceTheDropIsOverOnAnyControl)
{
    const auto data = testing_support::UriList({QUrl::fromLocalFile(file_)});
    for (const QPoint at : {overBox(), overButton()}) {
        SCOPED_TRACE(at.y());
        dropped_.clear();
        EXPECT_TRUE(testing_support::DropOn(form_.window(), at, *data, Qt::CopyAction).dropped);
        EXPECT_TRUE(dropped_.empty()) << "the handler ran while the source's drag was waiting";
        EXPECT_TRUE(WaitFor([&] { return !dropped_.empty(); }, 2000));
        EXPECT_EQ(dropped_, std::vector<rt::Text>{file_.toStdU16String()});
    }
}

TEST(Form, WithoutAHandlerNoDropIsTaken)
{
    TestForm form;
    form.SetClientSize(3000, 2000);
    form.box.Move(0, 0, 3000, 2000);
    form.Show();
    // An existing local file, which would be taken if a handler were set: the missing FileDropped
    // is the one reason to refuse.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const auto data = testing_support::UriList({QUrl::fromLocalFile(file.fileName())});
    const auto outcome = testing_support::DropOn(form.window(), QPoint(20, 20), *data, Qt::CopyAction);
    EXPECT_FALSE(outcome.entered);
    EXPECT_FALSE(outcome.dropped);
}
