// "Save as Unicode text…" in the window's text box, through Qt's real save
// dialog offscreen: the name typed there gets the whole text in logical
// order, or the user is told why not, and no half or temporary file stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/qt/text_view.h"
#include "platform/qt/windows.h"
#include "tests/support/qt/dialog_driver.h"
#include "viewer/Form1.h"

namespace fs = std::filesystem;
using testing_support::WhenShown;

namespace {

// "سلام" padded to the margin, then "یک کتاب کوچک", CR LF lines.
const std::string kLetter = "        \xF4\xF2\xA8\r\n\xED\x9D\xF8\xEE \x92\x91\x97\xEE \xED\xFE\r\n";
const std::string kUnicode = "سلام\r\nیک کتاب کوچک\r\n";

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QString q(const fs::path& path) { return QString::fromStdString(path.string()); }

// A path as a message quotes it: isolated left to right, a left-to-right
// mark after each slash, so that it reads from its root among Persian names.
std::string quoted(const fs::path& path)
{
    std::string s = "\"\u2066";
    for (const char c : path.string()) (s += c) += c == '/' ? "\u200E" : "";
    return s + "\u2069\"";
}

// Answers every message box while it lives: Qt's replace prompt with Yes,
// the window's own report (titled "Zarvelin") with OK, keeping its text.
class Messages {
public:
    Messages()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = testing_support::FindShown<QMessageBox>();
            if (!box) return;
            if (box->windowTitle() == QStringLiteral("Zarvelin")) {
                report_ = box->text().toStdString();
                box->button(QMessageBox::Ok)->click();
            } else {
                replaceAsked_ = true;
                box->button(QMessageBox::Yes)->click();
            }
        });
        timer_.start();
    }
    const std::string& Report() const { return report_; }
    bool ReplaceAsked() const { return replaceAsked_; }

private:
    QTimer timer_;
    std::string report_;
    bool replaceAsked_ = false;
};

class SaveAsUnicode : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zv-unicode-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = fs::path(pattern) / "نامه‌ها";
        fs::create_directory(dir_);
        shown_ = dir_ / "نامه.is";
        std::ofstream(shown_, std::ios::binary) << kLetter;
        ASSERT_FALSE(form_.ShowFile(rt::FromUtf8(shown_.string())).has_value());
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_.parent_path(), ignored);
    }

    // Picks "Save as Unicode text…" in the text box's menu; `dialog` works
    // the save dialog. Returns the window's report, empty when there was none.
    std::string save(std::function<void(QFileDialog&)> dialog)
    {
        auto* view = rt::qt::WindowFromHandle(form_.hWnd())->findChild<rt::qt::TextView*>();
        std::unique_ptr<QMenu> menu(view->createContextMenu());
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8("Save as &Unicode text…")) item = a;
        if (!item) {
            ADD_FAILURE() << "the menu offers no Save as Unicode text";
            return {};
        }
        Messages messages;
        WhenShown<QFileDialog>(std::move(dialog));
        item->trigger();
        // The handler runs once the menu is gone; it returns when the dialog
        // and any report have been answered.
        QApplication::processEvents();
        replaceAsked_ = messages.ReplaceAsked();
        return messages.Report();
    }

    static void typeAndAccept(QFileDialog& d, const QString& name)
    {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_)) found.insert(e.path().filename().string());
        return found;
    }

    Form1 form_;
    fs::path dir_, shown_;
    bool replaceAsked_ = false;
};

}  // namespace

TEST_F(SaveAsUnicode, APersianNameTypedInTheDialogGetsTheTextInReadingOrder)
{
    QString title, suffix, folder;
    bool confirms = false, saving = false;
    const std::string report = save([&](QFileDialog& d) {
        title = d.windowTitle();
        suffix = d.defaultSuffix();
        folder = d.directory().absolutePath();
        confirms = !d.testOption(QFileDialog::DontConfirmOverwrite);
        saving = d.acceptMode() == QFileDialog::AcceptSave;
        typeAndAccept(d, QString::fromUtf8("نامه به یونیکد"));
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(title, QStringLiteral("Save as Unicode text"));
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_EQ(folder, q(dir_)) << "starts in the shown file's folder";
    EXPECT_TRUE(confirms) << "no prompt before a file is replaced";
    EXPECT_TRUE(saving);
    EXPECT_EQ(readAll(dir_ / "نامه به یونیکد.txt"), kUnicode);
    EXPECT_EQ(readAll(shown_), kLetter);
    EXPECT_EQ(names(), (std::set<std::string>{"نامه.is", "نامه به یونیکد.txt"}));

    // Again over it: asked first, then replaced.
    std::ofstream(dir_ / "نامه به یونیکد.txt", std::ios::binary) << "old";
    EXPECT_EQ(save([](QFileDialog& d) { typeAndAccept(d, QString::fromUtf8("نامه به یونیکد.txt")); }), "");
    EXPECT_TRUE(replaceAsked_);
    EXPECT_EQ(readAll(dir_ / "نامه به یونیکد.txt"), kUnicode);

    // A cancel writes nothing and tells nothing.
    EXPECT_EQ(save([](QFileDialog& d) { d.reject(); }), "");
    EXPECT_EQ(names(), (std::set<std::string>{"نامه.is", "نامه به یونیکد.txt"}));
}

TEST_F(SaveAsUnicode, TheShownFileIsRefusedUnderAnyName)
{
    fs::create_hard_link(shown_, dir_ / "link.is");
    struct stat before {};
    ASSERT_EQ(::stat(shown_.c_str(), &before), 0);
    for (const char* name : {"نامه.is", "link.is"}) {
        SCOPED_TRACE(name);
        const std::string report = save([&](QFileDialog& d) { typeAndAccept(d, QString::fromUtf8(name)); });
        EXPECT_TRUE(replaceAsked_);
        EXPECT_NE(report.find(quoted(dir_ / name) + " was not saved"), std::string::npos) << report;
        EXPECT_NE(report.find("the file being shown"), std::string::npos) << report;
        EXPECT_EQ(readAll(shown_), kLetter);
        struct stat after {};
        ASSERT_EQ(::stat(shown_.c_str(), &after), 0);
        EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
        EXPECT_EQ(names(), (std::set<std::string>{"نامه.is", "link.is"}));
    }
}

TEST_F(SaveAsUnicode, AFolderThatVanishedIsReportedByName)
{
    const fs::path gone = dir_ / "پوشه";
    fs::create_directory(gone);
    const std::string report = save([&](QFileDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(q(gone / "نامه.txt"));
        // The folder goes after the name was chosen, before it is written.
        fs::remove(gone);
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    EXPECT_NE(report.find(quoted(gone / "نامه.txt") + " was not saved"), std::string::npos) << report;
    EXPECT_NE(report.find("the folder " + quoted(gone) + " does not exist"), std::string::npos) << report;
    EXPECT_EQ(names(), std::set<std::string>{"نامه.is"});
}

TEST_F(SaveAsUnicode, AFullDiskIsReportedAndLeavesNoFile)
{
    // A longer text, and a file size limit the write runs into as it would
    // into a full disk. The window goes on afterwards.
    std::string text;
    while (text.size() < 200000) text += kLetter;
    const fs::path big = dir_ / "بزرگ.is";
    std::ofstream(big, std::ios::binary) << text;
    ASSERT_FALSE(form_.ShowFile(rt::FromUtf8(big.string())).has_value());
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    std::string report;
    {
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        report = save([](QFileDialog& d) { typeAndAccept(d, QStringLiteral("big.txt")); });
        ::setrlimit(RLIMIT_FSIZE, &old);
    }
    EXPECT_NE(report.find(quoted(dir_ / "big.txt") + " was not saved"), std::string::npos) << report;
    EXPECT_NE(report.find("Disk full"), std::string::npos) << report;
    EXPECT_EQ(names(), (std::set<std::string>{"نامه.is", "بزرگ.is"}));
    EXPECT_EQ(save([](QFileDialog& d) { typeAndAccept(d, QStringLiteral("big.txt")); }), "");
    std::string whole;
    for (std::size_t i = 0; i < text.size() / kLetter.size(); ++i) whole += kUnicode;
    EXPECT_TRUE(readAll(dir_ / "big.txt") == whole) << "the limit lifted, the same text saves whole";
}

TEST_F(SaveAsUnicode, ALongSaveShowsHowFarItIsAndCancelLeavesNothing)
{
    // Prose with dates, amounts, names and brackets, 96 MiB of it, takes
    // about two seconds to convert in an optimised build, four times the
    // half second after which the progress shows over the window; its
    // Cancel stops the save with no file, no temporary one and no message.
    const std::string letter = readAll(ZV_FIXTURES_DIR "/persian-prose.is");
    ASSERT_FALSE(letter.empty());
    std::string text;
    text.reserve((std::size_t(96) << 20) + letter.size());
    while (text.size() < (std::size_t(96) << 20)) text += letter;
    const fs::path big = dir_ / "بزرگ.is";
    std::ofstream(big, std::ios::binary) << text;
    text = std::string();
    ASSERT_FALSE(form_.ShowFile(rt::FromUtf8(big.string())).has_value());
    bool shown = false;
    int value = -1;
    testing_support::WhenShown<QProgressDialog>(
        [&](QProgressDialog& d) {
            shown = true;
            value = d.value();
            EXPECT_EQ(d.labelText(), QStringLiteral("Saving as Unicode text…"));
            EXPECT_EQ(d.window()->windowModality(), Qt::WindowModal);
            d.cancel();
        },
        60000);
    EXPECT_EQ(save([](QFileDialog& d) { typeAndAccept(d, QStringLiteral("big.txt")); }), "");
    EXPECT_TRUE(shown);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 1000) << "shown while the save was under way";
    EXPECT_EQ(names(), (std::set<std::string>{"نامه.is", "بزرگ.is"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
}
