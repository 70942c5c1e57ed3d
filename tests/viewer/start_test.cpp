// The program's start: its command line, and the window it starts with,
// shown offscreen with the real window and its real controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/qt/text_view.h"
#include "platform/qt/windows.h"
#include "platform/runtime/file_input.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/qt/drop.h"
#include "tests/support/temporary_folder.h"
#include "viewer/start.h"

namespace fs = std::filesystem;
using testing_support::DialogLibraryDouble;

namespace {

// Tests how the command line is read, how the message about a file that will not open is spelt,
// and what the window shows when it starts with a file, without one, or after a drop. Relative
// names are read in a temporary folder made the current one, so the full paths to expect are
// known. The window tests put a double in place of the file dialog: it notes the name it was
// started with, then chooses or cancels. One form opens a file by its button, another through
// StartForm1, and their captions and texts must agree.
const rt::Text EmptyTitle = u"Zarvelin   ";

// Gives each byte the code unit of the same value, as the text box holds it. The loop variable is
// unsigned because a signed char 0xA4 would widen to U+FFA4 instead of U+00A4.
rt::Text widen(const std::string& bytes)
{
    rt::Text text;
    for (unsigned char b : bytes) text += static_cast<char16_t>(b);
    return text;
}

// The pointers lead into `arguments`, which is held by value and so lives until the call returns.
// The list has no closing null pointer as main's has, so the reader must go by the count.
CommandLine read(std::vector<std::string> arguments)
{
    std::vector<const char*> argv{"zarvelin"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data());
}

class InFolder : public testing_support::TemporaryFolder {
protected:
    void SetUp() override
    {
        TemporaryFolder::SetUp();
        // An ASSERT that fails in the base's SetUp returns from that function alone, so the
        // failure is checked before dir_ is used.
        if (HasFatalFailure()) return;
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        // The process leaves dir_ before the base tears down; standing in a removed folder, the
        // next fs::current_path() would throw.
        fs::current_path(previous_);
        TemporaryFolder::TearDown();
    }
    // Returns the full path. The stream is a temporary that closes at the end of its statement, so
    // the bytes are in the file before the path is handed out; NUL bytes are written like others.
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }

    fs::path previous_;
};

}  // namespace

using CommandLineTest = InFolder;

TEST_F(CommandLineTest, FileUsageAndMistakes)
{
    const std::string here = dir_.string();
    using A = CommandLine::Action;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        A action;
        std::string file;     // the full path, for ShowWindow
        std::string problem;  // for Refuse
        // Compared for Refuse alone; in the other rows the value is a filler.
        bool withUsage;
    } cases[] = {
        {"nothing: the window as ever", {}, A::ShowWindow, "", "", true},
        {"a full path", {"/srv/letters/a.txt"}, A::ShowWindow, "/srv/letters/a.txt", "", true},
        {"a name in the current folder", {"letter.txt"}, A::ShowWindow, here + "/letter.txt", "", true},
        {"dot steps and doubled slashes go", {".//sub/./letter.txt"}, A::ShowWindow, here + "/sub/letter.txt", "", true},
        {"a parent step stays: a link may lead elsewhere", {"../letter.txt"}, A::ShowWindow, here + "/../letter.txt", "", true},
        {"a Persian name with a space", {"نامه ۱.txt"}, A::ShowWindow, here + "/نامه ۱.txt", "", true},
        {"a name that looks like an option, after --", {"--", "-notes.txt"}, A::ShowWindow, here + "/-notes.txt", "", true},
        {"a lone dash is a name", {"-"}, A::ShowWindow, here + "/-", "", true},
        {"--help", {"--help"}, A::PrintUsage, "", "", true},
        {"-h", {"-h"}, A::PrintUsage, "", "", true},
        {"--help after a file", {"letter.txt", "--help"}, A::PrintUsage, "", "", true},
        {"--help after -- is a file", {"--", "--help"}, A::ShowWindow, here + "/--help", "", true},
        {"an unknown option", {"--bogus"}, A::Refuse, "", "unknown option '--bogus'", true},
        {"one of Qt's options", {"-style", "fusion"}, A::Refuse, "", "unknown option '-style'", true},
        {"two files", {"a.txt", "b.txt"}, A::Refuse, "", "one file at a time", true},
        {"an empty name", {""}, A::Refuse, "", "an empty file name", true},
        {"a name whose bytes are not UTF-8", {"letter\xE9.txt"}, A::Refuse, "",
         "cannot open 'letter\\xE9.txt': the name is not UTF-8", false},
        {"an option with a control character", {"--\x1b[2J"}, A::Refuse, "", "unknown option '--\\x1B[2J'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine command = read(c.arguments);
        EXPECT_EQ(command.action, c.action);
        if (c.action == A::ShowWindow && !c.file.empty()) {
            // ASSERT, since the next line dereferences the optional; a failure here ends the whole
            // test, later rows included.
            ASSERT_TRUE(command.file);
            EXPECT_EQ(rt::ToUtf8(*command.file), c.file);
        } else {
            // Reached for PrintUsage, for Refuse and for a window with no file: none of them may
            // carry a path.
            EXPECT_FALSE(command.file);
        }
        EXPECT_EQ(command.problem, c.problem);
        if (c.action == A::Refuse) {
            EXPECT_EQ(command.withUsage, c.withUsage);
        }
    }
}

TEST(CannotOpen, NamesTheFileWithWhatATerminalWouldActOnEscaped)
{
    struct Case {
        const char* name;
        rt::Text path;
        std::string line;
    } cases[] = {
        {"a plain name", u"/tmp/a.txt", "zarvelin: cannot open '/tmp/a.txt': why"},
        {"a Persian name", u"/tmp/\u0646\u0627\u0645\u0647.txt", "zarvelin: cannot open '/tmp/نامه.txt': why"},
        {"an escape sequence", u"/tmp/\x1b[31mred", "zarvelin: cannot open '/tmp/\\x1B[31mred': why"},
        {"a line break", u"/tmp/a\nb", "zarvelin: cannot open '/tmp/a\\x0Ab': why"},
        {"a C1 control", u"/tmp/a\u009bb", "zarvelin: cannot open '/tmp/a\\u009Bb': why"},
        {"a right-to-left override", u"/tmp/a\u202Etxt.exe", "zarvelin: cannot open '/tmp/a\\u202Etxt.exe': why"},
        {"a quote and a backslash", u"/tmp/it's\\", "zarvelin: cannot open '/tmp/it\\'s\\\\': why"},
        {"a half-space stays", u"/tmp/\u0645\u06CC\u200C\u0634\u0648\u062F", "zarvelin: cannot open '/tmp/می‌شود': why"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CannotOpen(c.path, "why"), c.line);
    }
}

namespace {

// Two windows side by side: one given a file by its Open command and its
// dialog, one started with the file. They must end up alike.
class StartedWithAFile : public InFolder {
protected:
    // Sets the answer for later dialogs until another is set. The path is captured by value
    // because the lambda runs when Open is pressed, after this call has returned. `meanwhile` runs
    // with the name already chosen but the dialog not yet closed.
    void willChoose(const std::string& path, std::function<void()> meanwhile = {})
    {
        dialogs_.onOpen = [this, path, meanwhile](comdlg::OPENFILENAME* ofn) {
            // Read first: the name the dialog starts with and the name chosen share this buffer.
            started_ = ofn->lpstrFile;
            std::strcpy(ofn->lpstrFile, path.c_str());
            if (meanwhile) meanwhile();
            return 1;
        };
    }
    // Leaves the name buffer alone and returns 0 for a cancel, so a press of Open merely reveals
    // its starting name in started_.
    void willCancel()
    {
        dialogs_.onOpen = [this](comdlg::OPENFILENAME* ofn) {
            started_ = ofn->lpstrFile;
            return 0;
        };
    }
    // Without a name findChild gives the first push button it meets, so that one must be Open.
    // click() emits its signal before it returns, and callers look at the form right after.
    static void pressOpen(Form1& form)
    {
        rt::qt::WindowFromHandle(form.hWnd())->findChild<QPushButton*>()->click();
    }
    // Opening under number 1 throws if a form left that number in use. Close runs either way, so
    // one failure does not spill into the next case.
    void expectNothingOpen()
    {
        const rt::Text probe = rt::FromUtf8(write("probe.txt", "p"));
        EXPECT_NO_THROW(rt::OpenForInput(probe, 1)) << "file 1 was left open";
        rt::Close(1);
    }

    DialogLibraryDouble dialogs_;
    std::string started_;
};

}  // namespace

TEST_F(StartedWithAFile, ShowsItAsOpenWouldAndReportsWhatItCannotShow)
{
    using namespace std::string_literals;
    // The s suffix keeps all 20 bytes; as a plain C string the text would stop at the NUL, after
    // 16.
    const std::string letter = "\x80\x81\xA4 line\r\n\tnext\n\0end"s;
    const std::string fifo = (dir_ / "fifo").string();
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = (dir_ / "missing.txt").string();
    struct Case {
        const char* name;
        std::string path;
        std::string report;  // what standard error says; empty: nothing
    } cases[] = {
        {"a letter", write("letter.txt", letter), ""},
        {"an empty file", write("empty.txt", ""), ""},
        {"a missing file", missing, "zarvelin: cannot open '" + missing + "': File not found\n"},
        {"a folder", dir_.string(), "zarvelin: cannot open '" + dir_.string() + "': Path/File access error (a folder, not a file)\n"},
        {"a FIFO", fifo, "zarvelin: cannot open '" + fifo + "': Path/File access error (a FIFO, not a file)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form1 opened;
        // Taken before the first Open: a file that fails must leave this text in place.
        const rt::Text listing = opened.txtView.Text();
        willChoose(c.path);
        pressOpen(opened);

        std::ostringstream errors;
        const std::unique_ptr<Form1> started = StartForm1(rt::FromUtf8(c.path), errors);
        // The caption names the file in the failing cases too.
        EXPECT_EQ(started->Caption(), EmptyTitle + rt::FromUtf8(c.path));
        EXPECT_EQ(started->Caption(), opened.Caption());
        EXPECT_EQ(started->txtView.Text(), opened.txtView.Text());
        EXPECT_EQ(errors.str(), c.report);
        if (!c.report.empty()) {
            EXPECT_EQ(started->txtView.Text(), listing) << "the listing stays";
        }
        expectNothingOpen();

        // The starting name noted so far came from the other form; this press overwrites it with
        // the started form's own.
        willCancel();
        pressOpen(*started);
        EXPECT_EQ(started_, c.path) << "the next Open starts at the file";
    }
}

TEST_F(StartedWithAFile, NoFileStartsAsEver)
{
    std::ostringstream errors;
    const std::unique_ptr<Form1> started = StartForm1(std::nullopt, errors);
    Form1 plain;
    // Without a file the caption lacks the trailing spaces that EmptyTitle has before a path.
    EXPECT_EQ(started->Caption(), u"Zarvelin");
    EXPECT_EQ(started->txtView.Text(), plain.txtView.Text());
    EXPECT_EQ(started->txtView.Length(), 493);
    EXPECT_EQ(errors.str(), "");
    willCancel();
    pressOpen(*started);
    EXPECT_EQ(started_, "");
}

TEST_F(StartedWithAFile, ADroppedFileIsShownTheSameWay)
{
    // Declared before the form, so destroyed after it: a later drop still writes its report to
    // this stream.
    std::ostringstream errors;
    const std::unique_ptr<Form1> form = StartForm1(std::nullopt, errors);
    form->Show();
    QWidget& window = *rt::qt::WindowFromHandle(form->hWnd());
    const QPoint overText = window.findChild<rt::qt::TextView*>()->geometry().center();
    // Returns whether the window took the drop, read before the file is loaded. A missing file
    // therefore still gives true; its failure shows in the caption and in `errors`.
    const auto dropOn = [&](const std::string& path, Qt::DropActions possible) {
        const auto data = testing_support::UriList({QUrl::fromLocalFile(QString::fromStdString(path))});
        const bool dropped = testing_support::DropOn(window, overText, *data, possible).dropped;
        QApplication::processEvents();  // the file comes once the drop is over
        return dropped;
    };

    const std::string letter = write("letter.txt", "\xA4\xA5 dropped");
    ASSERT_TRUE(dropOn(letter, Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(form->Caption(), EmptyTitle + rt::FromUtf8(letter));
    EXPECT_EQ(form->txtView.Text(), widen("\xA4\xA5 dropped"));
    EXPECT_EQ(errors.str(), "");

    const std::string other = write("other.txt", "moved?");
    // A move lets the drag's source delete its original once the drop is taken, so a drag offering
    // nothing else is turned down.
    EXPECT_FALSE(dropOn(other, Qt::MoveAction));
    EXPECT_EQ(form->Caption(), EmptyTitle + rt::FromUtf8(letter)) << "a move-only drag changed the window";
    EXPECT_TRUE(fs::exists(other));

    const std::string missing = (dir_ / "missing.txt").string();
    EXPECT_TRUE(dropOn(missing, Qt::CopyAction));
    EXPECT_EQ(form->Caption(), EmptyTitle + rt::FromUtf8(missing));
    EXPECT_EQ(form->txtView.Text(), widen("\xA4\xA5 dropped")) << "the text box keeps what it showed";
    // An exact comparison, so it also shows that the refused move reported nothing.
    EXPECT_EQ(errors.str(), "zarvelin: cannot open '" + missing + "': File not found\n");

    willCancel();
    pressOpen(*form);
    EXPECT_EQ(started_, missing) << "the next Open starts at the dropped file";
}
