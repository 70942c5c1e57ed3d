// A long read as the user meets it: Form1's Open command, and the start
// with a file named on the command line, on the real window and widgets
// offscreen with the real progress panel, the read slowed down at every
// piece by a progress double that passes each report on to the panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/qt/text_view.h"
#include "platform/qt/windows.h"
#include "platform/runtime/file_input.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/qt/drop.h"
#include "tests/support/read_progress_double.h"
#include "tests/support/temporary_folder.h"
#include "viewer/Form1.h"
#include "viewer/start.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::DialogLibraryDouble;
using testing_support::ReadProgressDouble;

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
constexpr auto kDelay = std::chrono::milliseconds(500);

rt::Text widen(const std::string& bytes)
{
    rt::Text text;
    for (unsigned char b : bytes) text += static_cast<char16_t>(b);
    return text;
}

QWidget& windowOf(const rt::Form& form) { return *rt::qt::WindowFromHandle(form.hWnd()); }

// The progress panel on the screen: over `window`, or a window of its own
// when `window` is null; null when none is shown.
QWidget* shownPanel(QWidget* window)
{
    const auto shown = [](QWidget* w) { return w && w->isVisible() ? w : nullptr; };
    if (window) return shown(window->findChild<QWidget*>(QStringLiteral("readProgress")));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("readProgress")) return shown(top);
    return nullptr;
}

QPushButton* cancelOf(QWidget* panel)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel")) return button;
    return nullptr;
}

// What a user does, as the window system hands it to a window: posted to
// the window, which passes it on to the widget under the pointer or with
// the focus when the read next lets the window's events in.
void postClick(QWidget& window, QWidget& on)
{
    const QPointF at = on.mapTo(&window, on.rect().center());
    const QPointF global = window.mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(window.windowHandle(),
                                    new QMouseEvent(type, at, global, Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}

void postKey(QObject* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

// Runs the application's events until `done` holds, for at most two seconds.
bool settle(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Sees what the panel's bar showed each time it was painted.
class PaintedValues : public QObject {
public:
    std::set<int> values;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            if (auto* bar = qobject_cast<QProgressBar*>(watched)) values.insert(bar->value());
        return false;
    }
};

// Sees whether a progress panel showed at all while it lived, even for a
// moment too short to look at.
class PanelWatch : public QObject {
public:
    PanelWatch() { qApp->installEventFilter(this); }
    ~PanelWatch() override { qApp->removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->objectName() == QStringLiteral("readProgress")) shown = true;
        return false;
    }
};

class ReadProgressTest : public testing_support::TemporaryFolder {
protected:
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    // A file of `size` NULs that takes no room on the disk.
    std::string sparse(const std::string& name, int64_t size)
    {
        const std::string path = write(name, "");
        EXPECT_EQ(truncate(path.c_str(), size), 0);
        return path;
    }

    // Form1, on the screen, showing `shown` after an Open of a file of it.
    std::unique_ptr<Form1> formShowing(const std::string& shown)
    {
        auto form = std::make_unique<Form1>();
        form->Show();
        choose(write("before.txt", shown));
        pressOpen(*form);
        EXPECT_EQ(form->txtView.Text(), widen(shown));
        EXPECT_TRUE(settle([&] { return QApplication::activeWindow() == &windowOf(*form); }));
        return form;
    }

    void choose(const std::string& path)
    {
        dialogs_.onOpen = [path](comdlg::OPENFILENAME* ofn) {
            std::strcpy(ofn->lpstrFile, path.c_str());
            return 1;
        };
    }
    static void pressOpen(Form1& form) { windowOf(form).findChild<QPushButton*>()->click(); }
    int dialogsShown() { return dialogs_.calls["GetOpenFileNameA"]; }

    // No file stays open: file number 1 is free again.
    void expectNothingOpen()
    {
        const rt::Text probe = rt::FromUtf8(write("probe.txt", "p"));
        EXPECT_NO_THROW(rt::OpenForInput(probe, 1)) << "file 1 was left open";
        rt::Close(1);
    }

    DialogLibraryDouble dialogs_;
};

}  // namespace

TEST_F(ReadProgressTest, ALongReadShowsItsProgressAfterHalfASecondAndTheFileWhole)
{
    std::unique_ptr<Form1> form = formShowing("shown before");
    QWidget& window = windowOf(*form);
    QWidget* focusBefore = QApplication::focusWidget();
    const int64_t size = 40 * kMiB;
    const std::string path = sparse("large.txt", size);

    struct Look {
        std::chrono::milliseconds sincePress, sinceFirstPiece;
        bool shown;
        int value;
        QString amount;
        bool coversWindow;
    };
    std::vector<Look> looks;
    PaintedValues painted;
    ReadProgressDouble slow(ReadProgressDouble::PassOn::Yes);
    slow.pieceTime = 20ms;
    QElapsedTimer sincePress, sinceFirstPiece;
    slow.onAdvance = [&](int64_t) {
        if (!sinceFirstPiece.isValid()) sinceFirstPiece.start();
        Look look{std::chrono::milliseconds(sincePress.elapsed()), std::chrono::milliseconds(sinceFirstPiece.elapsed()),
                  false, -1, {}, false};
        if (QWidget* panel = shownPanel(&window)) {
            if (painted.values.empty()) panel->findChild<QProgressBar*>()->installEventFilter(&painted);
            look.shown = true;
            look.value = panel->findChild<QProgressBar*>()->value();
            for (QLabel* label : panel->findChildren<QLabel*>())
                if (label->text().contains(QStringLiteral(" of "))) look.amount = label->text();
            look.coversWindow = panel->geometry() == window.rect();
        }
        looks.push_back(look);
        return rt::ReadChoice::Continue;
    };
    choose(path);
    sincePress.start();
    pressOpen(*form);

    ASSERT_EQ(form->txtView.Length(), size) << "the file was not read whole";
    EXPECT_EQ(form->Caption(), u"Zarvelin   " + rt::FromUtf8(path));
    EXPECT_EQ(shownPanel(&window), nullptr) << "the panel outlived the read";
    EXPECT_EQ(QApplication::focusWidget(), focusBefore) << "the focus did not come back";
    expectNothingOpen();

    bool seen = false;
    int lastValue = -1;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        SCOPED_TRACE("piece " + std::to_string(i + 1) + ", " + std::to_string(look.sincePress.count()) +
                     " ms after Open");
        if (look.shown) {
            EXPECT_GE(look.sincePress, kDelay) << "shown before half a second";
            EXPECT_GE(look.value, lastValue) << "the bar went back";
            static const QRegularExpression amounts(QStringLiteral("^[0-9]+\\.[0-9]{2} of 40\\.00 MiB$"));
            EXPECT_TRUE(amounts.match(look.amount).hasMatch()) << look.amount.toStdString();
            EXPECT_TRUE(look.coversWindow);
            lastValue = look.value;
            seen = true;
        }
        // The panel shows at the first piece past the delay (its clock
        // started before this one), and is seen here at the next.
        if (i > 0 && looks[i - 1].sinceFirstPiece >= kDelay) {
            EXPECT_TRUE(look.shown) << "not shown after half a second";
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_GT(painted.values.size(), 1u) << "the bar was not repainted as the read went on";
}

// A small file, or a read that is quick, says nothing: not even a read
// slowed down that is whole before a piece lands past half a second.
TEST_F(ReadProgressTest, AQuickReadShowsNothing)
{
    std::unique_ptr<Form1> form = formShowing("shown before");
    struct Case {
        const char* name;
        int64_t size;
        std::chrono::milliseconds pieceTime;
    } cases[] = {
        {"a letter", 0, 0ms},
        {"a quick read of 12 MiB", 12 * kMiB, 0ms},
        {"a slow read of two pieces, whole by its last", kMiB + kMiB / 2, 300ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.size ? sparse("file.txt", c.size) : write("file.txt", "a letter\r\n");
        ReadProgressDouble slow(ReadProgressDouble::PassOn::Yes);
        slow.pieceTime = c.pieceTime;
        const PanelWatch watch;
        choose(path);
        pressOpen(*form);
        EXPECT_FALSE(watch.shown);
        EXPECT_EQ(form->txtView.Length(), static_cast<int64_t>(fs::file_size(path)));
        EXPECT_FALSE(slow.advanced.empty()) << "the read reported nothing";
    }
}

// Cancel stops the read as an interrupted one: the statement fails, the
// text box keeps what it showed, and the Open command's last statement
// closes the file. Closing the window stops it too, and the window closes
// once the read is over.
TEST_F(ReadProgressTest, CancelKeepsThePreviousTextAndClosesTheFile)
{
    enum class How { CancelButton, SpaceOnCancel, Escape, CloseTheWindow };
    struct Case {
        const char* name;
        How how;
    } cases[] = {
        {"the Cancel button clicked", How::CancelButton},
        {"Space on Cancel, which has the focus", How::SpaceOnCancel},
        {"Escape", How::Escape},
        {"the window closed", How::CloseTheWindow},
    };
    const std::string shown = "shown before";
    const std::string path = sparse("large.txt", 40 * kMiB);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Form1> form = formShowing(shown);
        QWidget& window = windowOf(*form);
        ReadProgressDouble slow(ReadProgressDouble::PassOn::Yes);
        slow.pieceTime = 20ms;
        std::optional<int64_t> askedAt;
        slow.onAdvance = [&](int64_t done) {
            QWidget* panel = shownPanel(&window);
            if (!panel || askedAt) return rt::ReadChoice::Continue;
            askedAt = done;
            switch (c.how) {
            case How::CancelButton: postClick(window, *cancelOf(panel)); break;
            case How::SpaceOnCancel: postKey(window.windowHandle(), Qt::Key_Space); break;
            case How::Escape: postKey(window.windowHandle(), Qt::Key_Escape); break;
            case How::CloseTheWindow: QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); break;
            }
            return rt::ReadChoice::Continue;
        };
        choose(path);
        pressOpen(*form);

        ASSERT_TRUE(askedAt) << "no panel to cancel";
        EXPECT_LT(slow.advanced.back(), 40 * kMiB) << "read on to the end";
        EXPECT_LE(slow.advanced.back() - *askedAt, 2 * kMiB) << "read on after Cancel";
        EXPECT_TRUE(form->txtView.Text() == widen(shown)) << "the previous text is gone";
        EXPECT_EQ(form->Caption(), u"Zarvelin   " + rt::FromUtf8(path));
        EXPECT_EQ(shownPanel(&window), nullptr);
        expectNothingOpen();
        if (c.how == How::CloseTheWindow) {
            EXPECT_TRUE(settle([&] { return !window.isVisible(); })) << "the window stayed open";
        } else {
            EXPECT_TRUE(window.isVisible());
        }
    }
}

// While the panel is up the window takes no input but the panel's: not
// the Open button, the text box's keys and wheel, nor a dropped file. It
// still follows its size, the panel with it.
TEST_F(ReadProgressTest, WhileReadingTheWindowTakesNoOtherInputButFollowsItsSize)
{
    std::unique_ptr<Form1> form = formShowing("line one\nline two\nline three\n");
    QWidget& window = windowOf(*form);
    auto& view = *window.findChild<rt::qt::TextView*>();
    const std::string path = sparse("large.txt", 40 * kMiB);
    bool dropped = false;
    form->FileDropped = [&](const rt::Text&) { dropped = true; };
    const std::string other = write("other.txt", "another file");

    ReadProgressDouble slow(ReadProgressDouble::PassOn::Yes);
    slow.pieceTime = 20ms;
    enum class Step { Waiting, Acted, Checked } step = Step::Waiting;
    const QSize larger = window.size() + QSize(60, 40);
    int dialogsBefore = 0;
    testing_support::DropOutcome drop;
    bool panelFollowed = false, layoutFollowed = false, selectionKept = false;
    slow.onAdvance = [&](int64_t) {
        QWidget* panel = shownPanel(&window);
        if (!panel) return rt::ReadChoice::Continue;
        if (step == Step::Waiting) {
            dialogsBefore = dialogsShown();
            QWidget* open = window.findChild<QPushButton*>();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(open, new QMouseEvent(type, QPointF(5, 5), open->mapToGlobal(QPointF(5, 5)),
                                                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            postKey(&view, Qt::Key_A, Qt::ControlModifier);
            postKey(&view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            QCoreApplication::postEvent(view.viewport(),
                                        new QWheelEvent(QPointF(10, 10), view.viewport()->mapToGlobal(QPointF(10, 10)),
                                                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                                        Qt::NoScrollPhase, false));
            const auto uris = testing_support::UriList({QUrl::fromLocalFile(QString::fromStdString(other))});
            drop = testing_support::DropOn(window, QPoint(40, 120), *uris, Qt::CopyAction);
            window.resize(larger);
            step = Step::Acted;
        } else if (step == Step::Acted && window.size() == larger) {
            panelFollowed = panel->geometry() == window.rect();
            layoutFollowed = form->txtView.Width() == form->ScaleWidth();
            selectionKept = view.selectionStart() == view.selectionEnd();
            step = Step::Checked;
        }
        return rt::ReadChoice::Continue;
    };
    choose(path);
    pressOpen(*form);

    ASSERT_EQ(step, Step::Checked) << "the read was over before the window took its new size";
    EXPECT_EQ(dialogsShown(), dialogsBefore) << "Open was pressed while reading";
    EXPECT_TRUE(selectionKept) << "the text box took keys while reading";
    EXPECT_FALSE(drop.entered || drop.dropped) << "a drop was taken while reading";
    EXPECT_TRUE(panelFollowed) << "the panel does not cover the resized window";
    EXPECT_TRUE(layoutFollowed) << "the window's resize rule did not run";
    EXPECT_EQ(form->txtView.Length(), 40 * kMiB) << "the read did not go on";
    QApplication::processEvents();
    EXPECT_FALSE(dropped) << "a file dropped while reading was opened after it";
    EXPECT_EQ(dialogsShown(), dialogsBefore) << "a click held back while reading came through after it";
}

// Started with a file, the program reads it before its window shows: the
// panel is then a window of its own, and Cancel there leaves the window to
// show its listing, the reason reported on standard error.
TEST_F(ReadProgressTest, AFileNamedOnTheCommandLineShowsItsProgressInAWindowOfItsOwn)
{
    struct Case {
        const char* name;
        bool cancel;
    } cases[] = {
        {"read whole", false},
        {"cancelled with Escape", true},
    };
    const int64_t size = 40 * kMiB;
    const std::string path = sparse("large.txt", size);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadProgressDouble slow(ReadProgressDouble::PassOn::Yes);
        slow.pieceTime = 20ms;
        bool seen = false, centred = false;
        slow.onAdvance = [&](int64_t) {
            QWidget* panel = shownPanel(nullptr);
            if (!panel || seen) return rt::ReadChoice::Continue;
            seen = true;
            centred = panel->isWindow() && panel->windowTitle() == QStringLiteral("Zarvelin") &&
                      (panel->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                              .manhattanLength() < 8;
            if (c.cancel) postKey(panel->windowHandle(), Qt::Key_Escape);
            return rt::ReadChoice::Continue;
        };
        std::ostringstream errors;
        std::unique_ptr<Form1> form = StartForm1(rt::FromUtf8(path), errors);

        EXPECT_TRUE(seen) << "no progress shown";
        EXPECT_TRUE(centred) << "not a window of its own, centred on the screen";
        EXPECT_EQ(shownPanel(nullptr), nullptr);
        EXPECT_FALSE(windowOf(*form).isVisible()) << "the window showed before its start was over";
        if (c.cancel) {
            EXPECT_EQ(form->txtView.Length(), 493) << "not the listing";
            EXPECT_EQ(errors.str(), CannotOpen(rt::FromUtf8(path), "User interrupt occurred") + "\n");
        } else {
            EXPECT_EQ(form->txtView.Length(), size);
            EXPECT_EQ(errors.str(), "");
        }
        expectNothingOpen();
    }
}
