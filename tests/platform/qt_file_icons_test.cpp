// The file dialog's icons and type names come from a file's name and the
// kind of file it is, never from its content, and asking for them opens
// nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/file_icons.h"
#include "tests/support/open_watch.h"

using comdlg::qt::NameAndKindIconProvider;

namespace {

QString commentOf(const char* mime) { return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mime)).comment(); }

}  // namespace

TEST(QtFileIcons, TypeFromNameAndKindOpeningNothing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string folder = tmp.path().toStdString();
    const auto path = [&](const char* name) { return folder + "/" + name; };
    const auto write = [&](const char* name, const std::string& bytes) {
        QFile f(QString::fromStdString(path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    write("report.pdf", "plain words, no PDF at all\n");
    write("letter", "%PDF-1.4\n");
    write("picture.txt", std::string("\x89PNG\r\n\x1A\n", 8));
    write("soon a pipe", "a file now, a FIFO when asked about\n");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0) << std::strerror(errno);
    ASSERT_EQ(mkdir(path("sub.txt").c_str(), 0700), 0);
    ASSERT_EQ(symlink("pipe", path("link to pipe").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    const bool haveDevice = mknod(path("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    struct Case {
        const char* name;
        QString type;
        // Done to the entry after its QFileInfo is made: what was listed
        // may have changed before the dialog asks.
        std::function<void()> change;
    } cases[] = {
        {"report.pdf", commentOf("application/pdf"), {}},
        {"letter", commentOf("application/octet-stream"), {}},
        {"picture.txt", commentOf("text/plain"), {}},
        {"pipe", commentOf("inode/fifo"), {}},
        {"link to pipe", commentOf("inode/fifo"), {}},
        {"sub.txt", QStringLiteral("Folder"), {}},
        {"dangling", QStringLiteral("Shortcut"), {}},
        {"soon a pipe", commentOf("inode/fifo"),
         [&] {
             unlink(path("soon a pipe").c_str());
             mkfifo(path("soon a pipe").c_str(), 0600);
         }},
        {"device", haveDevice ? commentOf("inode/chardevice") : QString(), {}},
    };
    NameAndKindIconProvider provider;
    testing_support::OpenWatch watch(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.type.isNull()) continue;  // no device node without the right to make one
        const QFileInfo info(QString::fromStdString(path(c.name)));
        (void)info.isFile();  // taken from the entry as it was
        if (c.change) c.change();
        // A FIFO opened by mistake would wait for a writer: the watchdog is one.
        std::optional<testing_support::Watchdog> watchdog;
        if (c.type == commentOf("inode/fifo")) watchdog.emplace(path(c.name), -1);
        EXPECT_EQ(provider.type(info).toStdString(), c.type.toStdString());
        EXPECT_FALSE(provider.icon(info).isNull());
        if (watchdog) {
            EXPECT_FALSE(watchdog->fifoOpened());
        }
    }
    EXPECT_EQ(watch.opened(), "") << "the entries opened";
}
