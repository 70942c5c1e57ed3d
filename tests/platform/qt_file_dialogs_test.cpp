// The open and save-as dialogs on Qt, driven for real offscreen, and the
// file title of a path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_dialog_library.h"
#include "platform/qt/windows.h"
#include "platform/runtime/text.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/no_dialog_expected.h"
#include "tests/support/qt/wait.h"

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace comdlg;
using comdlg::qt::QtLibrary;
using testing_support::WaitFor;
using testing_support::WhenShown;

namespace {

using namespace std::string_literals;

// The s suffix keeps the embedded NULs, where a plain literal would be cut at the first. A filter
// is pairs of description and pattern, each ended by NUL, with one more NUL after the last pair.
const std::string kAllFiles = "All (*.*)\0 *.*\0\0"s;
// Differs from the zeros that fill the buffers, so even a stray terminator written past the end
// shows up.
constexpr char kSentinel = 0x5A;
constexpr std::size_t kSentinelBytes = 16;

// An OPENFILENAME with its buffers, sized as the library is promised
// (AnsiCapacity(n) + 1 bytes), followed by sentinel bytes it must not touch.
struct FileRecord {
    // The record owns its strings and buffers. Tests change them freely after construction,
    // because run() takes the pointers only when it is called.
    std::string filter = kAllFiles;
    std::string initialDir, title, defExt;  // empty: no value
    std::vector<char> file, fileTitle;
    OPENFILENAME ofn{};

    explicit FileRecord(DWORD flags = OFN_FILEMUSTEXIST, DWORD maxFile = 260, DWORD maxTitle = 260)
    {
        ofn.lStructSize = kOpenFileNameSize;
        ofn.Flags = flags;
        ofn.nFilterIndex = 1;
        ofn.nMaxFile = maxFile;
        ofn.nMaxFileTitle = maxTitle;
        // The size goes from characters to bytes through AnsiCapacity, since the record's limits
        // count characters. The sentinels follow directly, so the first byte past the promised
        // size is already watched.
        file.assign(rt::AnsiCapacity(maxFile) + 1, '\0');
        file.insert(file.end(), kSentinelBytes, kSentinel);
        fileTitle.assign(rt::AnsiCapacity(maxTitle) + 1, '\0');
        fileTitle.insert(fileTitle.end(), kSentinelBytes, kSentinel);
    }

    // Copies the terminator too. The text must fit the buffer with it, as no length is checked
    // here.
    void setFile(const std::string& s) { std::memcpy(file.data(), s.c_str(), s.size() + 1); }

    // Pointers are set here and not in the constructor, because assigning to a string or vector
    // may move its storage. An empty member becomes a null pointer, which is how a test leaves a
    // field out or, by clearing file, takes the buffer away.
    BOOL run(bool save)
    {
        ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
        ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
        ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
        ofn.lpstrDefExt = defExt.empty() ? nullptr : defExt.c_str();
        ofn.lpstrFile = file.empty() ? nullptr : file.data();
        ofn.lpstrFileTitle = fileTitle.data();
        return save ? QtLibrary().GetSaveFileNameA(&ofn) : QtLibrary().GetOpenFileNameA(&ofn);
    }
    BOOL open() { return run(false); }
    BOOL save() { return run(true); }

    std::string fileText() const { return file.data(); }
    // Returns n raw bytes, NULs included. fileText() stops at the first NUL and would show only
    // the folder of a multiple selection.
    std::string fileImage(std::size_t n) const { return std::string(file.data(), n); }
    std::string titleText() const { return fileTitle.data(); }
    // Counts back from the end of each vector, so it needs both to have the size the constructor
    // gave them.
    bool sentinelsIntact() const
    {
        auto intact = [](const std::vector<char>& v) {
            return std::all_of(v.end() - kSentinelBytes, v.end(), [](char c) { return c == kSentinel; });
        };
        return intact(file) && intact(fileTitle);
    }
};

// A folder of files, by their UTF-8 names ("sub/" is a folder).
struct Folder {
    QTemporaryDir tmp;
    QString path;

    // With `within`, the files go into a folder of that name below the temporary one, and path
    // points there. The files are empty, closed as soon as they are made, and removed with tmp
    // when the Folder goes.
    explicit Folder(std::initializer_list<const char*> names, const char* within = nullptr)
    {
        path = tmp.path();
        if (within) {
            path += u'/' + QString::fromUtf8(within);
            QDir().mkpath(path);
        }
        for (const char* n : names) {
            const QString name = QString::fromUtf8(n);
            if (name.endsWith(u'/')) {
                QDir(path).mkdir(name.chopped(1));
            } else {
                QFile f(path + u'/' + name);
                // A constructor returns nothing but cannot hold a fatal assertion, so a file that
                // cannot be made is reported and the rest are still tried.
                EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << n;
            }
        }
    }
    std::string utf8() const { return path.toStdString(); }
    std::string utf8(const char* name) const { return utf8() + "/" + name; }
};

// The names the dialog's list shows in its current folder, sorted.
QStringList shownNames(QFileDialog& d)
{
    QStringList names;
    auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
    // A marker instead of an empty list, so a missing view cannot pass for an empty folder and the
    // failure says what is wrong.
    if (!view) return {QStringLiteral("<no list view>")};
    // Goes through the view's own model and root, so the names counted are those left after
    // filtering in the folder now shown.
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
        names << view->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

// Waits until the list shows exactly `expected`; reports what it showed.
void expectShown(QFileDialog& d, QStringList expected)
{
    // Sorted the same way as shownNames(), so tests may list names in any order.
    expected.sort();
    // The file model fills in the background and filters take effect later, so the list is polled.
    // The check after it is separate so that a timeout reports both lists.
    WaitFor([&] { return shownNames(d) == expected; });
    EXPECT_EQ(shownNames(d).join(u'|').toStdString(), expected.join(u'|').toStdString());
}

// These lookups go by object name and give null when no child has that name. ReadOnlyBox checks
// for that before it uses the box.
QLineEdit* nameEdit(QFileDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// What the Open or Save button and the Enter key do.
void acceptDialog(QFileDialog& d) { QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection); }

// The user types a name into the name field.
void typeName(QFileDialog& d, const QString& name) { nameEdit(d)->setText(name); }

QComboBox* filterBox(QFileDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }
QCheckBox* readOnlyBox(QFileDialog& d) { return d.findChild<QCheckBox*>(QStringLiteral("readOnlyCheckBox")); }

// Answers a message box (a replace prompt, a missing-file notice) if one
// comes within a while; remembers whether one came. Never waits for one
// that does not.
class PromptAnswer {
public:
    // Create it before the accept that may raise the box. The box blocks inside that accept with
    // its own event loop, and the timer fires there to press the button. The callback holds this
    // object's address, and timer_ is a member, so no callback outlives the object.
    explicit PromptAnswer(QMessageBox::StandardButton answer)
    {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            if (auto* box = testing_support::FindShown<QMessageBox>()) {
                seen_ = true;
                // Stopped before the click, so one object answers one box at most.
                timer_.stop();
                box->button(answer)->click();
            } else if (clock_.elapsed() > 3000) {
                // Gives up after three seconds, so a box that comes later is not answered and
                // seen() stays false.
                timer_.stop();
            }
        });
        timer_.start();
    }
    bool seen() const { return seen_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    bool seen_ = false;
};

}  // namespace

TEST(QtFileDialogs, ChoosesAnExistingFile)
{
    struct Case {
        const char* name;
        const char* within;  // folder inside the temporary one
        const char* file;
        bool startThere;     // lpstrInitialDir names the folder
        QStringList shown;   // under the default "All (*.*)"
        WORD extension;      // nFileExtension past the folder
    } cases[] = {
        {"plain", nullptr, "a.txt", true, {"a.txt", "README", "sub"}, 2},
        {"Persian name in a Persian folder", "پوشه‌ی من", "نامه.txt", true,
         {"نامه.txt", "README", "sub"}, 9},
        {"no extension under *.*", nullptr, "README", true, {"README", "sub"}, 6},
        {"folder taken from the initial name", nullptr, "a.txt", false, {"a.txt", "README", "sub"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder({c.file, "README", "sub/"}, c.within);
        FileRecord rec;
        // Without an initial folder, the path already in the file buffer supplies it. Its file
        // need not exist: "missing.bin" only has to end up in the name field, and its folder in
        // the list.
        if (c.startThere)
            rec.initialDir = folder.utf8();
        else
            rec.setFile(folder.utf8("missing.bin"));
        // Filled in while the dialog is open and checked afterwards, because the dialog is not
        // there to ask once open() has returned.
        QString shownIn, startName, title;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            shownIn = d.directory().absolutePath();
            startName = nameEdit(d)->text();
            title = d.windowTitle();
            // Checked before a name is typed, and it includes README: the pattern *.* must also
            // let through names without a dot.
            expectShown(d, c.shown);
            typeName(d, QString::fromUtf8(c.file));
            acceptDialog(d);
        });
        ASSERT_EQ(rec.open(), 1);
        EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
        EXPECT_EQ(shownIn, folder.path);
        EXPECT_EQ(startName, c.startThere ? QString() : QStringLiteral("missing.bin"));
        EXPECT_EQ(title, QStringLiteral("Open"));
        EXPECT_EQ(rec.fileText(), folder.utf8(c.file));
        EXPECT_EQ(rec.titleText(), c.file);
        // Offsets count UTF-8 bytes, with one added for the slash. "a.txt" has its extension 2
        // bytes in. The Persian name has four letters of two bytes and a dot, so 9. README has
        // none, so the offset is its length, 6, which is where the terminator stands.
        const std::size_t folderBytes = folder.utf8().size() + 1;
        EXPECT_EQ(rec.ofn.nFileOffset, folderBytes);
        EXPECT_EQ(rec.ofn.nFileExtension, folderBytes + c.extension);
        EXPECT_EQ(rec.ofn.nFilterIndex, 1u);
        // The flags come back exactly as given, so no result bit was added for a plain choice.
        EXPECT_EQ(rec.ofn.Flags, OFN_FILEMUSTEXIST);
        EXPECT_TRUE(rec.sentinelsIntact());
    }
}

TEST(QtFileDialogs, FileMustExist)
{
    struct Case {
        const char* name;
        DWORD flags;
        bool refused;
    } cases[] = {
        {"a missing name is refused", OFN_FILEMUSTEXIST, true},
        {"without the flag a new name is taken", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder({"a.txt"});
        FileRecord rec(c.flags);
        rec.initialDir = folder.utf8();
        bool told = false, stayedOpen = false;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            // Made before the accept, since the notice about a missing file would otherwise wait
            // for a click.
            PromptAnswer notFound(QMessageBox::Ok);
            typeName(d, QStringLiteral("new.txt"));
            acceptDialog(d);
            told = notFound.seen();
            stayedOpen = d.isVisible();
            // A refused name leaves the dialog open, and open() would not return until something
            // closed it. The 0 expected below therefore comes from this reject, not from the
            // refusal itself.
            if (stayedOpen) d.reject();
        });
        EXPECT_EQ(rec.open(), c.refused ? 0 : 1);
        EXPECT_EQ(told, c.refused);
        EXPECT_EQ(stayedOpen, c.refused);
        EXPECT_EQ(rec.fileText(), c.refused ? "" : folder.utf8("new.txt"));
    }
}

TEST(QtFileDialogs, CancelLeavesTheBuffersAlone)
{
    Folder folder({"a.txt"});
    FileRecord rec;
    // The buffer goes in with a path, so the check afterwards tells an untouched buffer from a
    // cleared one.
    rec.setFile(folder.utf8("a.txt"));
    rec.title = "اختیار فایل";
    QString title;
    WhenShown<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        d.reject();
    });
    EXPECT_EQ(rec.open(), 0);
    // Zero here separates a cancel from a failure, as open() returns 0 for both.
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), 0u);
    EXPECT_EQ(title, QString::fromUtf8("اختیار فایل"));
    EXPECT_EQ(rec.fileText(), folder.utf8("a.txt"));
    EXPECT_EQ(rec.titleText(), "");
}

TEST(QtFileDialogs, FilterIndexPicksTheFilterShownFirst)
{
    // The second pattern list has stray spaces and capitals on purpose: it must still match b.txt
    // and n.asc. README matches neither filter and stays hidden, while the folder is listed under
    // both.
    const std::string filter = "Data (*.dat)\0*.dat\0Text (*.txt)\0 *.TXT ; *.asc\0\0"s;
    struct Case {
        const char* name;
        DWORD index;
        int selected;
        QStringList shown;
    } cases[] = {
        {"0 means the first", 0, 0, {"c.dat", "sub"}},
        {"1", 1, 0, {"c.dat", "sub"}},
        {"2", 2, 1, {"A.TXT", "b.txt", "n.asc", "sub"}},
        {"out of range means the first", 3, 0, {"c.dat", "sub"}},
    };
    Folder folder({"A.TXT", "b.txt", "n.asc", "c.dat", "README", "sub/"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileRecord rec;
        rec.filter = filter;
        rec.initialDir = folder.utf8();
        // The record counts filters from 1 and the combo box from 0, so index 2 selects row 1.
        // Index 3 is past the two filters and falls back to row 0, as 0 does.
        rec.ofn.nFilterIndex = c.index;
        // Not a valid row, so the check fails if the callback did not run.
        int selected = -1;
        QStringList descriptions;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            selected = filterBox(d)->currentIndex();
            for (int i = 0; i < filterBox(d)->count(); ++i) descriptions << filterBox(d)->itemText(i);
            expectShown(d, c.shown);
            d.reject();
        });
        EXPECT_EQ(rec.open(), 0);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(descriptions, QStringList({"Data (*.dat)", "Text (*.txt)"}));
    }
}

TEST(QtFileDialogs, SecondFilterChosenAndReportedBack)
{
    Folder folder({"A.TXT", "b.txt", "c.dat", "README", "sub/"});
    FileRecord rec;
    rec.filter = "All (*.*)\0*.*\0 Text files \0*.txt\0\0"s;
    rec.initialDir = folder.utf8();
    QString description;
    WhenShown<QFileDialog>([&](QFileDialog& d) {
        // The full list is awaited first, so the shorter one below is known to come from the
        // change of filter.
        expectShown(d, {"A.TXT", "b.txt", "c.dat", "README", "sub"});
        // Row 1 of the box is reported back as nFilterIndex 2. The new filter must also match
        // A.TXT, although its pattern is in lower case.
        filterBox(d)->setCurrentIndex(1);
        description = filterBox(d)->currentText();
        expectShown(d, {"A.TXT", "b.txt", "sub"});
        typeName(d, QStringLiteral("A.TXT"));
        acceptDialog(d);
    });
    ASSERT_EQ(rec.open(), 1);
    // The spaces around the description are kept as the caller wrote them.
    EXPECT_EQ(description, QStringLiteral(" Text files "));
    EXPECT_EQ(rec.ofn.nFilterIndex, 2u);
    EXPECT_EQ(rec.fileText(), folder.utf8("A.TXT"));
}

// The box and OFN_READONLY mirror each other: the flag sets the first tick, and the final tick
// sets the flag. With the box hidden the flag passes through unchanged.
TEST(QtFileDialogs, ReadOnlyBox)
{
    struct Case {
        const char* name;
        DWORD flagsIn;
        bool tick;          // what the user leaves in the box
        bool boxShown;
        DWORD readOnlyOut;
    } cases[] = {
        {"user ticks it", 0, true, true, OFN_READONLY},
        {"ticked in, user clears it", OFN_READONLY, false, true, 0},
        {"ticked in and left", OFN_READONLY, true, true, OFN_READONLY},
        {"left clear", 0, false, true, 0},
        {"hidden: the flag stays as it came", OFN_HIDEREADONLY | OFN_READONLY, false, false, OFN_READONLY},
    };
    Folder folder({"a.txt"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileRecord rec(OFN_FILEMUSTEXIST | c.flagsIn);
        rec.initialDir = folder.utf8();
        bool shown = false, tickedAtStart = false;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            if (QCheckBox* box = readOnlyBox(d)) {
                shown = box->isVisible();
                tickedAtStart = box->isChecked();
                // Clicked only when the state differs from the wanted one, so the rows where the
                // user leaves the box alone really do leave it alone.
                if (box->isChecked() != c.tick) box->click();
            }
            typeName(d, QStringLiteral("a.txt"));
            acceptDialog(d);
        });
        ASSERT_EQ(rec.open(), 1);
        EXPECT_EQ(shown, c.boxShown);
        // The first tick means something only when the box can be seen.
        if (c.boxShown) {
            EXPECT_EQ(tickedAtStart, (c.flagsIn & OFN_READONLY) != 0);
        }
        // Masked to the one bit, as the other flags of the row are still set.
        EXPECT_EQ(rec.ofn.Flags & OFN_READONLY, c.readOnlyOut);
    }
}

// The extension is added only to a name typed without one. "report" becomes "report.txt", while
// "report.md" is kept and flagged as different from the default.
TEST(QtFileDialogs, DefaultExtensionAddedToATypedName)
{
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        const char* defExt;
        const char* typed;
        const char* chosen;
        DWORD extensionDifferent;
    } cases[] = {
        {"save", true, OFN_HIDEREADONLY, "txt", "report", "report.txt", 0},
        {"save, extension typed", true, OFN_HIDEREADONLY, "txt", "report.md", "report.md", OFN_EXTENSIONDIFFERENT},
        {"save, Persian extension", true, OFN_HIDEREADONLY, "متن", "گزارش", "گزارش.متن", 0},
        {"open", false, OFN_FILEMUSTEXIST, "txt", "notes", "notes.txt", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The only file present is notes.txt. The open row types "notes" with OFN_FILEMUSTEXIST,
        // so it succeeds only if the extension is added before the file is looked for.
        Folder folder({"notes.txt"});
        FileRecord rec(c.flags);
        rec.initialDir = folder.utf8();
        rec.defExt = c.defExt;
        QString title;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            title = d.windowTitle();
            typeName(d, QString::fromUtf8(c.typed));
            acceptDialog(d);
        });
        ASSERT_EQ(rec.run(c.save), 1);
        EXPECT_EQ(title, QString::fromLatin1(c.save ? "Save As" : "Open"));
        EXPECT_EQ(rec.fileText(), folder.utf8(c.chosen));
        EXPECT_EQ(rec.titleText(), c.chosen);
        // Masked, because the flags passed in are still there beside the result bit.
        EXPECT_EQ(rec.ofn.Flags & OFN_EXTENSIONDIFFERENT, c.extensionDifferent);
    }
}

TEST(QtFileDialogs, ReplacingAnExistingFile)
{
    // The last row answers No although no prompt is expected: if one did come, the file would be
    // refused and the result would no longer be 1.
    struct Case {
        const char* name;
        DWORD flags;
        QMessageBox::StandardButton answer;
        bool asked;
        BOOL result;
    } cases[] = {
        {"asked, yes", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, QMessageBox::Yes, true, 1},
        {"asked, no: the dialog stays", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, QMessageBox::No, true, 0},
        {"not asked without the flag", OFN_HIDEREADONLY, QMessageBox::No, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder({"old.txt"});
        FileRecord rec(c.flags);
        rec.initialDir = folder.utf8();
        bool asked = false, stayedOpen = false;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            // Has to exist before the accept, which blocks while the prompt is open.
            PromptAnswer prompt(c.answer);
            typeName(d, QStringLiteral("old.txt"));
            acceptDialog(d);
            asked = prompt.seen();
            stayedOpen = d.isVisible();
            // After No the dialog waits for another name. Rejecting it ends the call, and this is
            // where the expected result of 0 comes from.
            if (stayedOpen) d.reject();
        });
        EXPECT_EQ(rec.save(), c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(stayedOpen, c.result == 0);
        if (c.result == 1) {
            EXPECT_EQ(rec.fileText(), folder.utf8("old.txt"));
        }
    }
}

TEST(QtFileDialogs, MultiSelect)
{
    struct Case {
        const char* name;
        DWORD flags;
        const char* typed;
        // The terminators are written out because they are part of what is checked: two NULs end
        // the NUL-separated list, one ends the other forms.
        std::string image;  // relative to the folder, "@" stands for it
    } cases[] = {
        {"explorer: NUL-separated", OFN_ALLOWMULTISELECT | OFN_EXPLORER, "\"a.txt\" \"ب.txt\"",
         "@\0a.txt\0ب.txt\0\0"s},
        {"old style: space-separated", OFN_ALLOWMULTISELECT, "\"a.txt\" \"ب.txt\"", "@ a.txt ب.txt\0"s},
        {"one file: its full path", OFN_ALLOWMULTISELECT | OFN_EXPLORER, "ب.txt", "@/ب.txt\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder({"a.txt", "ب.txt", "c.txt"});
        FileRecord rec(c.flags | OFN_HIDEREADONLY);
        rec.initialDir = folder.utf8();
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            typeName(d, QString::fromUtf8(c.typed));
            acceptDialog(d);
        });
        ASSERT_EQ(rec.open(), 1);
        std::string expected = c.image;
        // Puts the real folder in place of the leading "@", one character long. The folder's name
        // is known only at run time.
        expected.replace(0, 1, folder.utf8());
        // Compared as raw bytes up to and including the closing NULs.
        EXPECT_EQ(rec.fileImage(expected.size()), expected);
        // The same for all three forms: the folder's bytes plus one separator, be it a NUL, a
        // space or a slash.
        EXPECT_EQ(rec.ofn.nFileOffset, folder.utf8().size() + 1);
        // With several names the title is the first of them. The quotes mark the rows that type
        // more than one.
        EXPECT_EQ(rec.titleText(), c.typed[0] == '"' ? "a.txt" : "ب.txt");
    }
}

// The two limits are checked together: if either buffer is too small the call fails, and the title
// stays empty even where it would have fitted.
TEST(QtFileDialogs, ResultMustFitTheBuffers)
{
    Folder folder({"نامه.txt"}, "پوشه");
    // In text characters (UTF-16 units), not bytes: the Persian path has
    // more bytes than characters.
    const DWORD pathChars = static_cast<DWORD>(folder.path.size() + 1 + QString::fromUtf8("نامه.txt").size());
    // Four letters, a dot and "txt" make 8 characters, though they take 12 bytes in UTF-8. Limits
    // include the terminator, so 9 fits and 8 is one short.
    const DWORD titleChars = 8;
    struct Case {
        const char* name;
        DWORD maxFile, maxTitle;
        BOOL result;
        DWORD error;
    } cases[] = {
        {"both fit exactly", pathChars + 1, titleChars + 1, 1, 0},
        {"path one short", pathChars, titleChars + 1, 0, FNERR_BUFFERTOOSMALL},
        {"path far too small", 4, titleChars + 1, 0, FNERR_BUFFERTOOSMALL},
        {"title one short", pathChars + 1, titleChars, 0, FNERR_BUFFERTOOSMALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileRecord rec(OFN_FILEMUSTEXIST, c.maxFile, c.maxTitle);
        rec.initialDir = folder.utf8();
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            typeName(d, QString::fromUtf8("نامه.txt"));
            acceptDialog(d);
        });
        EXPECT_EQ(rec.open(), c.result);
        EXPECT_EQ(QtLibrary().CommDlgExtendedError(), c.error);
        // Checked for the failing rows too, where a partly written result could run past the end.
        EXPECT_TRUE(rec.sentinelsIntact());
        if (c.result == 1) {
            EXPECT_EQ(rec.fileText(), folder.utf8("نامه.txt"));
            EXPECT_EQ(rec.titleText(), "نامه.txt");
        } else {
            EXPECT_EQ(rec.titleText(), "");
        }
        // When the path does not fit, the first two bytes of the file buffer hold the size needed,
        // in characters with the terminator. This is skipped for the row where only the title is
        // short.
        if (c.maxFile < pathChars + 1) {
            WORD needed = 0;
            // Copied out bytewise, since a char buffer need not be read as a WORD directly.
            std::memcpy(&needed, rec.file.data(), sizeof needed);
            EXPECT_EQ(needed, pathChars + 1);
        }
    }
}

TEST(QtFileDialogs, RecordsRefusedBeforeAnyDialog)
{
    struct Case {
        const char* name;
        // Damages one thing in an otherwise valid record, so the error can be put down to that
        // change. Clearing file makes run() pass a null buffer.
        std::function<void(FileRecord&)> spoil;
        DWORD error;
    } cases[] = {
        {"struct size too large", [](FileRecord& r) { r.ofn.lStructSize = 88; }, CDERR_STRUCTSIZE},
        {"struct size 0", [](FileRecord& r) { r.ofn.lStructSize = 0; }, CDERR_STRUCTSIZE},
        {"no file buffer", [](FileRecord& r) { r.file.clear(); }, CDERR_INITIALIZATION},
        {"file capacity 0", [](FileRecord& r) { r.ofn.nMaxFile = 0; }, CDERR_INITIALIZATION},
        {"a hook asked for", [](FileRecord& r) { r.ofn.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
        {"a template asked for", [](FileRecord& r) { r.ofn.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOTEMPLATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives through both calls of the row, so a dialog from either is caught.
        testing_support::NoDialogExpected noDialog;
        for (bool save : {false, true}) {
            // A fresh record for each call, so what the first call did to its record cannot affect
            // the second.
            FileRecord rec;
            c.spoil(rec);
            EXPECT_EQ(rec.run(save), 0);
            EXPECT_EQ(QtLibrary().CommDlgExtendedError(), c.error);
        }
    }
    // Called directly, because FileRecord::run() has no way to pass a null record.
    EXPECT_EQ(QtLibrary().GetOpenFileNameA(nullptr), 0);
    EXPECT_EQ(QtLibrary().CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(QtFileDialogs, OwnerIsBlockedAndNoOwnerLeavesOtherWindowsUsable)
{
    QWidget main;
    main.resize(200, 100);
    main.show();
    const HWND handle = rt::qt::RegisterWindow(&main);
    // The same window is on screen in both passes. Without an owner the dialog must not be modal
    // at all, or it would block a window it does not belong to.
    for (HWND owner : {handle, HWND{0}}) {
        SCOPED_TRACE(owner ? "with owner" : "without owner");
        FileRecord rec;
        rec.ofn.hwndOwner = owner;
        // Both start as true, so the pass without an owner fails if the callback did not run.
        bool blocked = true, modal = true;
        WhenShown<QFileDialog>([&](QFileDialog& d) {
            QWindow* modalWindow = QGuiApplication::modalWindow();
            modal = modalWindow != nullptr;
            // Being modal is not enough: the modal window must be this dialog, and its transient
            // parent must be the owner's window.
            blocked = modalWindow && modalWindow == d.windowHandle() &&
                      d.windowHandle()->transientParent() == main.windowHandle();
            d.reject();
        });
        EXPECT_EQ(rec.open(), 0);
        EXPECT_EQ(blocked, owner != 0);
        EXPECT_EQ(modal, owner != 0);
    }
    // Done while main still exists, after the last dialog that used its handle.
    rt::qt::UnregisterWindow(&main);
}

// The result is 0 on success, the size needed when the buffer is too small, and negative when the
// path does not end in a usable file name. Sizes are in characters with the terminator: "abcd"
// needs 5, so capacity 5 gives 0 and capacity 4 gives 5. Four Persian letters also fit in 5,
// although they take 8 bytes.
TEST(QtFileTitle, LastPathElement)
{
    struct Case {
        const char* name;
        const char* path;
        WORD capacity;
        int16_t result;
        const char* title;
    } cases[] = {
        {"plain", "/tmp/a.txt", 260, 0, "a.txt"},
        {"Persian", "/tmp/پوشه/نامه.txt", 260, 0, "نامه.txt"},
        {"no folder", "readme", 260, 0, "readme"},
        {"fits exactly", "/x/abcd", 5, 0, "abcd"},
        {"Persian fits in characters, not bytes", "/x/نامه", 5, 0, "نامه"},
        {"one short: the size needed", "/x/abcd", 4, 5, ""},
        {"empty", "", 260, -1, ""},
        {"ends in a separator", "/tmp/", 260, -1, ""},
        {"a folder by dots", "/tmp/..", 260, -1, ""},
        {"wildcard", "/tmp/*.txt", 260, -1, ""},
        {"question mark", "/tmp/a?.txt", 260, -1, ""},
        {"control character", "/tmp/a\tb", 260, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed, so the rows that expect an empty title fail if a piece of the name was written
        // before the call gave up.
        std::vector<char> buffer(rt::AnsiCapacity(c.capacity) + 1, '\0');
        EXPECT_EQ(QtLibrary().GetFileTitleA(c.path, buffer.data(), c.capacity), c.result);
        EXPECT_STREQ(buffer.data(), c.title);
    }
    EXPECT_LT(QtLibrary().GetFileTitleA(nullptr, nullptr, 0), 0);
    // A null buffer with capacity 0 asks for the size alone: three characters and the terminator
    // make 4. A null path, as above, is an error instead.
    EXPECT_EQ(QtLibrary().GetFileTitleA("/tmp/abc", nullptr, 0), 4);
}
