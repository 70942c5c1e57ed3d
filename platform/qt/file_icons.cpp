#include "platform/qt/file_icons.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace comdlg::qt {

QMimeType NameAndKindIconProvider::mimeTypeOf(const QFileInfo& info) const
{
    // stat, not QFileInfo's cached answer: the entry may have been replaced
    // since it was listed. stat follows a link, as opening it would.
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0) return {};
    const char* inode = S_ISFIFO(st.st_mode)  ? "inode/fifo"
                        : S_ISCHR(st.st_mode) ? "inode/chardevice"
                        : S_ISBLK(st.st_mode) ? "inode/blockdevice"
                        : S_ISSOCK(st.st_mode) ? "inode/socket"
                                               : nullptr;
    if (inode) return mimes_.mimeTypeForName(QLatin1String(inode));
    if (!S_ISREG(st.st_mode)) return {};
    // By the name alone, which never opens the file.
    const QList<QMimeType> byName = mimes_.mimeTypesForFileName(info.fileName());
    return byName.isEmpty() ? mimes_.mimeTypeForName(QStringLiteral("application/octet-stream")) : byName.first();
}

QIcon NameAndKindIconProvider::icon(const QFileInfo& info) const
{
    // Never the base class's icon(QFileInfo): it asks the platform theme,
    // which may read the file too.
    if (info.isRoot()) return icon(Drive);
    const bool link = info.isSymLink();
    if (info.isDir()) return link ? QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon) : icon(Folder);
    if (const QMimeType mime = mimeTypeOf(info); mime.isValid()) {
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull()) themed = QIcon::fromTheme(mime.genericIconName());
        if (!themed.isNull()) return themed;
    }
    return link ? QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon) : icon(File);
}

QString NameAndKindIconProvider::type(const QFileInfo& info) const
{
    // The base class names drives, folders and links without looking
    // inside; for a file it reads the content.
    if (info.isRoot() || info.isDir()) return QFileIconProvider::type(info);
    const QMimeType mime = mimeTypeOf(info);
    // A file gone since it was listed is of no known type.
    if (!mime.isValid()) return QFileIconProvider::type(info.isFile() ? QFileInfo() : info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

}  // namespace comdlg::qt
