/*
 * Drives a real Form1 through its Open button, with the file dialog replaced by a double, and
 * checks the caption, text box and file numbers afterwards. A test first sets what the next dialog
 * does, through willChoose, willCancel or its own onOpen, then calls pressOpen and looks at the
 * result. The dialog callbacks record what the form passed in, so a test can follow the file name
 * from one press to the next. An error during the command does not end it: the caption is still
 * set and the file still closed. Other tests cover the designed layout, the first listing and the
 * resize rule.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qt/text_view.h"
#include "platform/qt/windows.h"
#include "platform/runtime/error.h"
#include "platform/runtime/file_input.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/qt/wait.h"
#include "tests/support/temporary_folder.h"
#include "viewer/Form1.h"

namespace fs = std::filesystem;
using testing_support::DialogLibraryDouble;

namespace {

// The caption after a press of Open is this, three trailing spaces included, followed by the path.
// After a cancel it stands alone, which tells it from the designed caption without spaces.
const rt::Text EmptyTitle = u"Zarvelin   ";

// Maps each byte to the character of the same number. The unsigned char matters: where char is
// signed, 0x80 would be sign-extended to 0xFF80 instead of 0x0080.
rt::Text widen(const std::string& bytes)
{
    rt::Text text;
    for (unsigned char b : bytes) text += static_cast<char16_t>(b);
    return text;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Form1Test : public testing_support::TemporaryFolder {
protected:
    // The listing is kept here, before a test can press Open and replace it.
    void SetUp() override
    {
        TemporaryFolder::SetUp();
        initialListing_ = form_.txtView.Text();
    }

    // The unnamed stream is destroyed at the end of its statement, so the bytes are on file before
    // the path is returned. An existing file of that name is replaced.
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }

    // The next dialog picks `path`; `meanwhile` runs after the pick, before
    // the dialog returns. Records what the dialog's file name box held.
    void willChoose(const std::string& path, std::function<void()> meanwhile = {})
    {
        // Path and action are captured by copy, because the callback runs later, at pressOpen,
        // when the caller's temporaries are gone.
        dialogs_.onOpen = [this, path, meanwhile](comdlg::OPENFILENAME* ofn) {
            // Must be read before the strcpy below, which overwrites the same buffer with the
            // choice.
            started_ = ofn->lpstrFile;
            flags_ = ofn->Flags;
            owner_ = ofn->hwndOwner;
            std::strcpy(ofn->lpstrFile, path.c_str());
            std::strcpy(ofn->lpstrFileTitle, fs::path(path).filename().c_str());
            if (meanwhile) meanwhile();
            return 1;
        };
    }
    // Leaves the dialog's buffers as they came and returns 0, the dialog's answer for a cancel.
    // flags_ and owner_ keep their earlier values.
    void willCancel()
    {
        dialogs_.onOpen = [this](comdlg::OPENFILENAME* ofn) {
            started_ = ofn->lpstrFile;
            return 0;
        };
    }

    void pressOpen()
    {
        QWidget* window = rt::qt::WindowFromHandle(form_.hWnd());
        window->findChild<QPushButton*>()->click();
    }

    // No file stays open: file number 1 is free again.
    void expectNothingOpen()
    {
        const rt::Text probe = rt::FromUtf8(write("probe.txt", "p"));
        EXPECT_NO_THROW(rt::OpenForInput(probe, 1)) << "file 1 was left open";
        // Runs even if the open above threw, since EXPECT does not end the test, so number 1 is
        // free for the next press.
        rt::Close(1);
    }

    // Declared before form_, so it is constructed first and destroyed last.
    DialogLibraryDouble dialogs_;
    Form1 form_;
    rt::Text initialListing_;
    std::string started_;
    comdlg::DWORD flags_ = 0;
    // Starts at a value other than the expected 0, so the owner check cannot pass unless a dialog
    // recorded it.
    comdlg::HWND owner_ = -1;
};

}  // namespace

TEST_F(Form1Test, WindowAsDesigned)
{
    EXPECT_EQ(form_.Caption(), u"Zarvelin");
    EXPECT_NEAR(form_.ScaleWidth(), 7110, 15);
    EXPECT_NEAR(form_.ScaleHeight(), 6540, 15);

    struct Place {
        const char* name;
        const rt::Control& control;
        double left, top, width, height;
    } places[] = {
        {"cmdOpen", form_.cmdOpen, 0, 0, 6615, 375},
        {"txtView", form_.txtView, 0, 480, 6615, 5775},
    };
    // Must come before Show: the first showing runs the resize rule, which would widen both
    // controls from 6615 to the inner width of about 7110.
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control.Left(), p.left);
        EXPECT_EQ(p.control.Top(), p.top);
        EXPECT_EQ(p.control.Width(), p.width);
        EXPECT_EQ(p.control.Height(), p.height);
    }
    EXPECT_EQ(form_.cmdOpen.Caption(), u"Open");
    EXPECT_TRUE(form_.txtView.Locked());
    EXPECT_TRUE(form_.txtView.MultiLine());
    EXPECT_EQ(form_.txtView.ScrollBars(), rt::vbBoth);
    EXPECT_EQ(form_.txtView.FontName(), u"Iran System");
    EXPECT_EQ(form_.txtView.FontSize(), 10.5);
    EXPECT_EQ(form_.txtView.TabIndex(), 0);
    EXPECT_EQ(form_.cmdOpen.TabIndex(), 1);
    // The icon is decoded once the window has shown its first frame.
    form_.Show();
    EXPECT_TRUE(testing_support::WaitFor(
        [&] { return !rt::qt::WindowFromHandle(form_.hWnd())->windowIcon().isNull(); }));
}

TEST_F(Form1Test, InitialListing)
{
    const rt::Text& listing = initialListing_;
    EXPECT_EQ(listing.size(), 493u);
    std::vector<rt::Text> lines;
    // Splits at CR LF and steps over both characters. A blank line counts as an empty entry. With
    // 21 lines, 42 of the 493 characters are line ends.
    for (std::size_t start = 0; start < listing.size();) {
        const std::size_t end = listing.find(u"\r\n", start);
        ASSERT_NE(end, rt::Text::npos) << "the last line has no CR LF";
        lines.push_back(listing.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 21u);
    for (const rt::Text& line : lines) {
        SCOPED_TRACE(rt::ToUtf8(line));
        // Catches a stray CR or LF: in CR CR LF the split happens at the second CR, leaving the
        // first in the line.
        EXPECT_EQ(line.find_first_of(u"\r\n"), rt::Text::npos) << "a line end other than CR LF";
    }
    for (const char16_t* part : {u"clsCommonDialog> xx;", u"Text fileName;", u"cmdOpen_Click()",
                                 u"VBGetOpenFileName(fileName)", u"Form_Resize()",
                                 u"ScaleHeight() - cmdOpen.Height() - 100"}) {
        SCOPED_TRACE(rt::ToUtf8(part));
        EXPECT_NE(listing.find(part), rt::Text::npos);
    }
}

TEST_F(Form1Test, CancelOnTheFirstOpen)
{
    willCancel();
    pressOpen();
    EXPECT_EQ(started_, "");
    EXPECT_EQ(form_.Caption(), EmptyTitle);
    EXPECT_EQ(form_.txtView.Text(), initialListing_);
    expectNothingOpen();

    // A marker that the next dialog must overwrite; without it the check below would pass even if
    // no dialog came up.
    started_ = "not asked";
    pressOpen();
    EXPECT_EQ(started_, "") << "the next dialog starts with an empty file name";
}

TEST_F(Form1Test, ChoosingAFileShowsItAndTheNextOpenStartsThere)
{
    std::string bytes = "line one\r\nline two\n\tlast\r";
    for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
    // The explicit length keeps the NUL, which would otherwise end the literal at once. The file
    // is now 25 + 128 + 3 = 156 bytes, so the box must hold 156 characters.
    bytes += std::string("\0\x1a\x7f", 3);
    const std::string path = write("letter.txt", bytes);
    const auto modified = fs::last_write_time(path);

    willChoose(path);
    pressOpen();
    EXPECT_EQ(flags_, comdlg::DWORD{0x1000}) << "only FileMustExist";
    EXPECT_EQ(owner_, 0) << "no owner window";
    EXPECT_EQ(form_.Caption(), EmptyTitle + rt::FromUtf8(path));
    EXPECT_EQ(form_.txtView.Length(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(form_.txtView.Text(), widen(bytes)) << "every byte, 0x80 to 0xFF too, as it is";
    expectNothingOpen();
    EXPECT_EQ(readAll(path), bytes) << "the file was changed";
    EXPECT_EQ(fs::last_write_time(path), modified) << "the file was touched";

    const std::string second = write("second.txt", "two");
    willChoose(second);
    pressOpen();
    EXPECT_EQ(started_, path) << "the second dialog starts from the last path";
    EXPECT_EQ(form_.txtView.Text(), u"two");

    // Cancelling empties the file name, so the path leaves the caption, but nothing is read and
    // the text stays.
    willCancel();
    pressOpen();
    EXPECT_EQ(form_.Caption(), EmptyTitle);
    EXPECT_EQ(form_.txtView.Text(), u"two") << "a cancel keeps the text";
}

TEST_F(Form1Test, FilesThatCannotBeShownKeepThePreviousText)
{
    const std::string shown = "shown before";
    willChoose(write("before.txt", shown));
    pressOpen();
    ASSERT_EQ(form_.txtView.Text(), widen(shown));

    // No one writes to this FIFO, so a plain blocking open for reading would wait forever instead
    // of failing.
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = write("huge.bin", "");
    // Gives the file a length of 4 TiB without writing data. Where the file system refuses that
    // length, the case is skipped.
    const bool hugeFile = truncate(sparse.c_str(), int64_t{1} << 42) == 0;
    // Permission bits do not stop root; there a write-only control file
    // stands in for the file made unreadable.
    std::string unreadable = write("locked.txt", "secret");
    std::function<void()> lock = [&] { chmod(unreadable.c_str(), 0); };
    lock();
    if (const int fd = open(unreadable.c_str(), O_RDONLY); fd >= 0) {
        close(fd);
        unreadable = "/proc/sys/vm/drop_caches";
        // The lambda holds unreadable by reference, so keeping it would change the mode of the
        // control file just named.
        lock = {};
    } else {
        // Readable again, so that the case takes the permission away only after the file is
        // chosen.
        chmod(unreadable.c_str(), 0644);
    }
    struct stat sys {};
    const bool sysfs = stat("/sys/kernel/mm/transparent_hugepage/enabled", &sys) == 0 && sys.st_size == 4096;

    struct Case {
        const char* name;
        std::string path;
        std::function<void()> meanwhile;
    } cases[] = {
        {"deleted between choosing and reading", write("gone.txt", "gone"),
         [&] { fs::remove(dir_ / "gone.txt"); }},
        {"made unreadable between choosing and reading", unreadable, lock},
        {"a FIFO", fifo, {}},
        {"a device", "/dev/zero", {}},
        {"a directory", dir_.string(), {}},
        // sysfs gives a page as the length of a file of a few bytes
        {"a read that comes up short", "/sys/kernel/mm/transparent_hugepage/enabled", {}},
        {"larger than memory allows", sparse, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.path == sparse && !hugeFile) || (c.path.rfind("/sys/", 0) == 0 && !sysfs)) continue;
        if (c.path == "/proc/sys/vm/drop_caches" && access(c.path.c_str(), F_OK) != 0) continue;
        willChoose(c.path, c.meanwhile);
        pressOpen();
        EXPECT_EQ(form_.Caption(), EmptyTitle + rt::FromUtf8(c.path));
        EXPECT_EQ(form_.txtView.Text(), widen(shown));
        expectNothingOpen();
    }
}

TEST_F(Form1Test, AFailedDialogCallKeepsTheLastPathAndReadsItAgain)
{
    const std::string path = write("letter.txt", "first");
    willChoose(path);
    pressOpen();
    ASSERT_EQ(form_.txtView.Text(), u"first");

    write("letter.txt", "changed since");
    // Put back to the designed caption, so that finding the path there later proves this press set
    // it.
    form_.SetCaption(u"Zarvelin");
    // The return type is spelled out because the body only raises; it would otherwise be deduced
    // as void.
    dialogs_.onOpen = [](comdlg::OPENFILENAME*) -> comdlg::BOOL { rt::Raise(rt::errOutOfMemory); };
    pressOpen();
    EXPECT_EQ(form_.Caption(), EmptyTitle + rt::FromUtf8(path));
    EXPECT_EQ(form_.txtView.Text(), u"changed since");
    expectNothingOpen();

    willCancel();
    pressOpen();
    EXPECT_EQ(started_, path) << "the failed call did not empty fileName";
}

TEST_F(Form1Test, EmptyFileShowsAnEmptyBox)
{
    const std::string path = write("empty.txt", "");
    willChoose(path);
    pressOpen();
    EXPECT_EQ(form_.Caption(), EmptyTitle + rt::FromUtf8(path));
    // A failed read would have left the 493 characters of the listing, so 0 shows that the empty
    // file was really read.
    EXPECT_EQ(form_.txtView.Length(), 0);
    expectNothingOpen();
}

TEST_F(Form1Test, ResizeRule)
{
    form_.Show();
    QWidget& window = *rt::qt::WindowFromHandle(form_.hWnd());
    ASSERT_EQ(form_.txtView.Width(), form_.ScaleWidth()) << "laid out as the window was first shown";
    ASSERT_EQ(form_.txtView.Height(), form_.ScaleHeight() - 475);

    struct Case {
        const char* name;
        int width, height;  // pixels of the inner area
        // False where the inner height less 475 (button 375 plus 100) is negative; that height is
        // refused and the box keeps its last one. At 15 twips a pixel, 20 pixels give 300 - 475 =
        // -175.
        bool heightFollows;
    } cases[] = {
        {"larger", 700, 520, true},
        {"smaller", 300, 200, true},
        {"under 475 twips high", 260, 20, false},
        {"one pixel high", 280, 1, false},
        {"back to a height", 400, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the resize, as the cases build on each other: a refused height must equal
        // the one left by the case before.
        const double before = form_.txtView.Height();
        window.resize(c.width, c.height);
        QElapsedTimer clock;
        clock.start();
        // Lets the resize take effect; the two-second limit turns a size never reached into a
        // failure below rather than a hang.
        while (window.size() != QSize(c.width, c.height) && clock.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(window.size(), QSize(c.width, c.height));
        const double W = form_.ScaleWidth(), H = form_.ScaleHeight();
        EXPECT_EQ(form_.txtView.Width(), W);
        EXPECT_EQ(form_.cmdOpen.Width(), W) << "the statement after a refused height still runs";
        if (c.heightFollows)
            EXPECT_EQ(form_.txtView.Height(), H - 375 - 100);
        else
            EXPECT_EQ(form_.txtView.Height(), before);
        EXPECT_EQ(form_.cmdOpen.Height(), 375);
        EXPECT_EQ(form_.txtView.Top(), 480);
        EXPECT_EQ(form_.txtView.Left(), 0);
    }
}
