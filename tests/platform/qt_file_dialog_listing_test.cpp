// The open dialog never opens what it lists: a folder with a FIFO that has
// no writer, a device, a file whose open waits and files whose content
// says one type and whose name another, listed, selected, named and typed
// into the real dialog offscreen. Nothing of it is opened, and a watchdog
// lets go of any open that would wait, so a fault shows as a failure and
// never as a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_dialog_library.h"
#include "tests/support/open_watch.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/wait.h"

using namespace comdlg;
using comdlg::qt::QtLibrary;
using testing_support::OpenWatch;
using testing_support::Watchdog;
using testing_support::WaitFor;
using testing_support::WhenShown;

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

// The user types into a field, key by key, as the completer sees it.
void typeKeys(QLineEdit& edit, const QString& text)
{
    edit.setFocus();
    edit.selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
        QCoreApplication::processEvents();
    }
}

struct Entry {
    const char* name;
    const char* mimeByName;  // the type its name gives; null: not listed
};

}  // namespace

TEST(QtFileDialogListing, NothingListedIsOpenedAndNothingWaits)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path();
    const auto path = [&](const char* name) { return utf8(folder + u'/' + QString::fromUtf8(name)); };
    const auto write = [&](const char* name, const std::string& bytes) {
        QFile f(QString::fromStdString(path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    // Content that says one type, names that say another.
    write("letter", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    write("picture.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    write("notes.txt", "a letter to keep\n");
    write("leased", "\x7F" "ELF\x02\x01\x01");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0) << std::strerror(errno);
    std::vector<Entry> entries = {
        {"letter", "application/octet-stream"},
        {"picture.txt", "text/plain"},
        {"notes.txt", "text/plain"},
        // The dialog lists no FIFO or device, as Qt's does not, but a user
        // can still type their names.
        {"pipe", nullptr},
    };
    // A device node needs the right to make one; /dev/null's numbers.
    const bool haveDevice = mknod(path("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (haveDevice) entries.push_back({"device", nullptr});
    const int leaseFd = testing_support::OpenWithWriteLease(path("leased"));
    if (leaseFd >= 0)
        entries.push_back({"leased", "application/octet-stream"});
    else
        unlink(path("leased").c_str());
    SCOPED_TRACE(std::string("device node: ") + (haveDevice ? "yes" : "no") +
                 ", lease: " + (leaseFd >= 0 ? "yes" : "no"));

    OpenWatch watch(utf8(folder));
    Watchdog watchdog(path("pipe"), leaseFd);

    std::array<char, 520> file{};
    std::array<char, 520> title{};
    const std::string folderUtf8 = utf8(folder);
    const std::string filter = std::string("All (*.*)\0 *.*\0\0", 17);
    OPENFILENAME ofn{};
    ofn.lStructSize = kOpenFileNameSize;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = 260;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = 260;
    ofn.lpstrInitialDir = folderUtf8.c_str();

    QStringList shown;
    std::vector<std::pair<std::string, std::string>> types;  // name, type shown
    WhenShown<QFileDialog>([&](QFileDialog& d) {
        auto* model = d.findChild<QFileSystemModel*>();
        auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!model || !list || !edit) {
            ADD_FAILURE() << "the dialog's model, list or name field is missing";
            d.reject();
            return;
        }
        const auto listed = [&] {
            QStringList names;
            const QModelIndex root = list->rootIndex();
            for (int r = 0; r < list->model()->rowCount(root); ++r)
                names << list->model()->index(r, 0, root).data().toString();
            names.sort();
            return names;
        };
        const auto listedEntries = std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.mimeByName; });
        WaitFor([&] { return listed().size() == listedEntries; });
        shown = listed();

        // The detail view asks for every entry's type.
        d.setViewMode(QFileDialog::Detail);
        // Indexes go stale as events come in: each is taken afresh.
        for (const Entry& e : entries) {
            if (!e.mimeByName) continue;
            const QString entryPath = QString::fromStdString(path(e.name));
            const auto typeShown = [&] { return model->index(entryPath).siblingAtColumn(2).data().toString(); };
            WaitFor([&] { return !typeShown().isEmpty(); });
            types.emplace_back(e.name, utf8(typeShown()));
            EXPECT_FALSE(model->index(entryPath).data(Qt::DecorationRole).value<QIcon>().isNull()) << e.name;
        }

        // The user clicks each entry, then types names and paths.
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list),
                                        static_cast<QAbstractItemView*>(
                                            d.findChild<QTreeView*>(QStringLiteral("treeView")))}) {
            if (!view || !view->isVisible()) continue;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                view->selectionModel()->setCurrentIndex(view->model()->index(r, 0, view->rootIndex()),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
                QCoreApplication::processEvents();
            }
        }
        for (const Entry& e : entries) {
            typeKeys(*edit, QString::fromUtf8(e.name).left(3));
            typeKeys(*edit, QString::fromUtf8(e.name));
            typeKeys(*edit, QString::fromStdString(path(e.name)));
        }
        d.setViewMode(QFileDialog::List);
        edit->setText(QStringLiteral("notes.txt"));
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    EXPECT_EQ(QtLibrary().GetOpenFileNameA(&ofn), 1);
    EXPECT_EQ(std::string(file.data()), path("notes.txt"));

    QStringList expected;
    QMimeDatabase mimes;
    std::vector<std::pair<std::string, std::string>> wantedTypes;
    for (const Entry& e : entries) {
        if (!e.mimeByName) continue;
        expected << QString::fromUtf8(e.name);
        wantedTypes.emplace_back(e.name, utf8(mimes.mimeTypeForName(QString::fromLatin1(e.mimeByName)).comment()));
    }
    expected.sort();
    EXPECT_EQ(shown.join(u'|').toStdString(), expected.join(u'|').toStdString());
    EXPECT_EQ(types, wantedTypes);
    EXPECT_EQ(watch.opened(), "") << "the entries opened";
    EXPECT_FALSE(watchdog.fifoOpened()) << "the FIFO was opened for reading";
    EXPECT_FALSE(watchdog.leaseBroken()) << "the leased file was opened, and its open waited";
}
