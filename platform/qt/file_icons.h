#pragma once
// Icons and type names for the file dialog's list, from a file's name and
// the kind of file it is (what stat says), never from its content. Qt's own
// provider reads a file to guess its type, on the GUI thread: a FIFO that
// took a listed file's place waits in the open for a writer, a /proc file
// such as kmsg waits in the read, and the dialog hangs for good.
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace comdlg::qt {

class NameAndKindIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    // Invalid for a folder, a dangling link, or a path stat cannot reach.
    QMimeType mimeTypeOf(const QFileInfo& info) const;

    QMimeDatabase mimes_;
};

}  // namespace comdlg::qt
