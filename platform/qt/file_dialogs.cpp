// The open and save-as dialogs on QFileDialog; the file title of a path
// comes from the Qt-free FileTitle.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/dialogs/file_title.h"
#include "platform/qt/dialog_runner.h"
#include "platform/qt/file_icons.h"
#include "platform/qt/qt_dialog_library.h"
#include "platform/runtime/text.h"

namespace comdlg::qt {
namespace {

// One pair of the caller's filter list: what the list shows, and the
// patterns that decide which files it shows.
struct FileFilter {
    QString description;
    std::vector<QRegularExpression> patterns;
};

// A pattern as the platform matches it: without regard to case, and a
// closing ".*" also matches a name without any dot, so "*.*" is every file.
QRegularExpression patternExpression(QString pattern)
{
    bool anyExtension = false;
    if (pattern.endsWith(QLatin1String(".*"))) {
        pattern.chop(2);
        anyExtension = true;
    }
    QString re;
    for (const QChar c : pattern) {
        if (c == u'*')
            re += QLatin1String(".*");
        else if (c == u'?')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    if (anyExtension) re += QLatin1String("(\\..*)?");
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

// Description, NUL, patterns, NUL, ... ended by an empty description.
// Patterns are separated by ';' and may carry spaces around them.
std::vector<FileFilter> parseFilterList(const char* list)
{
    std::vector<FileFilter> filters;
    if (!list) return filters;
    while (*list) {
        FileFilter f;
        f.description = QString::fromUtf8(list);
        list += std::strlen(list) + 1;
        if (!*list) break;  // a description without patterns ends the list
        const QStringList patterns = QString::fromUtf8(list).split(u';');
        list += std::strlen(list) + 1;
        for (const QString& p : patterns)
            if (const QString t = p.trimmed(); !t.isEmpty()) f.patterns.push_back(patternExpression(t));
        filters.push_back(std::move(f));
    }
    return filters;
}

// Qt takes a name filter's patterns from the text it shows, and a
// description such as "All (*.*)" would hide every file without a dot. The
// dialog's own filter is set to every file; this model hides what the
// selected pair's patterns do not match.
class PatternFilterModel final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setPatterns(const std::vector<QRegularExpression>* patterns)
    {
        patterns_ = patterns;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!patterns_) return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (!files || files->isDir(index)) return true;
        const QString name = files->fileName(index);
        return std::any_of(patterns_->begin(), patterns_->end(),
                           [&](const QRegularExpression& re) { return re.match(name).hasMatch(); });
    }

private:
    const std::vector<QRegularExpression>* patterns_ = nullptr;
};

// A text of the record's 8-bit form, read no further than its buffer goes.
QString bufferText(const char* buffer, DWORD capacity)
{
    const std::size_t bytes = rt::AnsiCapacity(capacity) + 1;
    return QString::fromUtf8(buffer, static_cast<qsizetype>(strnlen(buffer, bytes)));
}

WORD toWord(qsizetype n) { return static_cast<WORD>(std::min<qsizetype>(n, 0xFFFF)); }

OwnedDialog<QFileDialog> newWidgetDialog()
{
    // A platform theme may offer a native dialog, and QFileDialog decides on
    // its widgets as it is built; it must never be native here.
    const bool wasSet = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    OwnedDialog<QFileDialog> dialog;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, wasSet);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

// What the chosen names put into lpstrFile, with the offsets the record
// reports (in bytes of that buffer).
struct FileResult {
    QString text;  // counted in text characters against nMaxFile, NULs included
    qsizetype fileOffset = 0;
    qsizetype extensionOffset = 0;
};

FileResult composeResult(const QStringList& files, DWORD flags)
{
    FileResult r;
    if (files.size() > 1 && (flags & OFN_ALLOWMULTISELECT)) {
        const QString folder = QFileInfo(files.first()).absolutePath();
        const QDir dir(folder);
        const QChar separator = (flags & OFN_EXPLORER) ? QChar(u'\0') : QChar(u' ');
        r.text = folder;
        for (const QString& f : files) r.text += separator + dir.relativeFilePath(f);
        r.text += u'\0';
        if (flags & OFN_EXPLORER) r.text += u'\0';
        r.fileOffset = folder.toUtf8().size() + 1;
        return r;
    }
    const QString path = files.first();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    r.text = path + u'\0';
    r.fileOffset = path.left(slash + 1).toUtf8().size();
    if (dot <= slash)  // no extension: the offset of the closing NUL
        r.extensionOffset = path.toUtf8().size();
    else if (dot == path.size() - 1)
        r.extensionOffset = 0;
    else
        r.extensionOffset = path.left(dot + 1).toUtf8().size();
    return r;
}

// What the dialog is asked for.
struct FileRequest {
    FileDialogKind kind;
    DWORD flags;
    HWND owner;
    std::vector<FileFilter> filters;
    int firstFilter;  // 0-based
    QString title;
    QString defaultExt;
    QString folder;  // where it starts
    QString name;    // what the name field starts with
};

// What the user chose.
struct FileAnswer {
    QStringList files;
    int filterIndex;  // 1-based; 0 when the record gave no filters
    bool readOnly;
};

Outcome<FileRequest> readFileRequest(const OPENFILENAME* ofn, FileDialogKind kind)
{
    if (!ofn) return Failure(CDERR_INITIALIZATION);
    if (ofn->lStructSize != kOpenFileNameSize) return Failure(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Failure(CDERR_INITIALIZATION);
    // Nothing here can run a hook procedure or build a dialog from a template.
    if (ofn->Flags & OFN_ENABLEHOOK) return Failure(CDERR_NOHOOK);
    if (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) return Failure(CDERR_NOTEMPLATE);

    FileRequest request{kind, ofn->Flags, ofn->hwndOwner, parseFilterList(ofn->lpstrFilter), 0, {}, {}, {}, {}};
    const DWORD index = ofn->nFilterIndex;
    if (index >= 1 && index <= request.filters.size()) request.firstFilter = static_cast<int>(index - 1);
    // Without a title of the caller's, the dialog's own, in the user's
    // language where Qt's translations have it.
    request.title = ofn->lpstrTitle ? QString::fromUtf8(ofn->lpstrTitle)
                                    : kind == FileDialogKind::Save ? QFileDialog::tr("Save As")
                                                                   : QFileDialog::tr("Open");
    if (ofn->lpstrDefExt) request.defaultExt = QString::fromUtf8(ofn->lpstrDefExt);
    // The start folder: the one asked for, else the initial name's own,
    // else the current one. The initial name goes into the name field.
    const QString initial = bufferText(ofn->lpstrFile, ofn->nMaxFile);
    QString folder = ofn->lpstrInitialDir ? QString::fromUtf8(ofn->lpstrInitialDir) : QString();
    request.name = initial;
    if (const qsizetype slash = initial.lastIndexOf(u'/'); slash >= 0) {
        if (folder.isEmpty()) folder = slash == 0 ? QStringLiteral("/") : initial.left(slash);
        request.name = initial.mid(slash + 1);
    }
    request.folder = folder.isEmpty() ? QDir::currentPath() : folder;
    return request;
}

Outcome<FileAnswer> runFileDialog(const FileRequest& request)
{
    const DWORD flags = request.flags;
    const bool save = request.kind == FileDialogKind::Save;
    // Declared first, so it outlives the dialog's model.
    NameAndKindIconProvider icons;
    OwnedDialog<QFileDialog> dialog = newWidgetDialog();
    dialog->setIconProvider(&icons);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (flags & OFN_ALLOWMULTISELECT)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else if (flags & OFN_FILEMUSTEXIST)
        dialog->setFileMode(QFileDialog::ExistingFile);
    else
        dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(save && (flags & OFN_OVERWRITEPROMPT)));
    dialog->setWindowTitle(request.title);
    if (!request.defaultExt.isEmpty()) dialog->setDefaultSuffix(request.defaultExt);

    auto* filterModel = new PatternFilterModel(dialog.get());
    dialog->setProxyModel(filterModel);
    QComboBox* filterBox = nullptr;
    const std::vector<FileFilter>& filters = request.filters;
    if (!filters.empty()) {
        dialog->setNameFilters(QStringList(static_cast<qsizetype>(filters.size()), QStringLiteral("(*)")));
        filterBox = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!filterBox || filterBox->count() != static_cast<int>(filters.size())) return Failure(CDERR_DIALOGFAILURE);
        for (int i = 0; i < filterBox->count(); ++i) filterBox->setItemText(i, filters[i].description);
        QObject::connect(filterBox, &QComboBox::currentIndexChanged, filterModel, [&filters, filterModel](int i) {
            if (i >= 0 && i < static_cast<int>(filters.size())) filterModel->setPatterns(&filters[i].patterns);
        });
        filterBox->setCurrentIndex(request.firstFilter);
        filterModel->setPatterns(&filters[request.firstFilter].patterns);
    }

    QCheckBox* readOnlyBox = nullptr;
    if (!(flags & OFN_HIDEREADONLY)) {
        auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
        if (!grid) return Failure(CDERR_DIALOGFAILURE);
        readOnlyBox = new QCheckBox(QCoreApplication::translate("FileDialogs", "Open as &read-only"), dialog.get());
        readOnlyBox->setObjectName(QStringLiteral("readOnlyCheckBox"));
        readOnlyBox->setChecked(flags & OFN_READONLY);
        grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, -1);
    }

    dialog->setDirectory(request.folder);
    if (!request.name.isEmpty()) dialog->selectFile(request.name);

    if (RunDialog(*dialog, request.owner) != QDialog::Accepted || dialog.gone()) return kCancelled;
    FileAnswer answer{dialog->selectedFiles(), filterBox ? filterBox->currentIndex() + 1 : 0,
                      readOnlyBox ? readOnlyBox->isChecked() : (flags & OFN_READONLY) != 0};
    if (answer.files.isEmpty()) return Failure(CDERR_DIALOGFAILURE);
    return answer;
}

std::optional<Failure> writeFileAnswer(const FileRequest& request, const FileAnswer& answer, OPENFILENAME& ofn)
{
    const FileResult result = composeResult(answer.files, request.flags);
    const QString title = QFileInfo(answer.files.first()).fileName();
    const bool wantsTitle = ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0;
    if (result.text.size() > static_cast<qsizetype>(ofn.nMaxFile)) {
        // As the platform does: the size needed, in the buffer's first bytes.
        const WORD needed = toWord(result.text.size());
        std::memcpy(ofn.lpstrFile, &needed, sizeof needed);
        return Failure(FNERR_BUFFERTOOSMALL);
    }
    if (wantsTitle && title.size() + 1 > static_cast<qsizetype>(ofn.nMaxFileTitle))
        return Failure(FNERR_BUFFERTOOSMALL);

    const QByteArray fileBytes = result.text.toUtf8();
    std::memcpy(ofn.lpstrFile, fileBytes.constData(), static_cast<std::size_t>(fileBytes.size()));
    if (wantsTitle) {
        const QByteArray titleBytes = title.toUtf8();
        std::memcpy(ofn.lpstrFileTitle, titleBytes.constData(), static_cast<std::size_t>(titleBytes.size()) + 1);
    }
    ofn.nFileOffset = toWord(result.fileOffset);
    ofn.nFileExtension = toWord(result.extensionOffset);
    if (answer.filterIndex > 0) ofn.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
    DWORD out = request.flags & ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (answer.readOnly) out |= OFN_READONLY;
    const QString& defaultExt = request.defaultExt;
    if (!defaultExt.isEmpty()) {
        const QString wanted = defaultExt.startsWith(u'.') ? defaultExt.mid(1) : defaultExt;
        if (QFileInfo(answer.files.first()).suffix().compare(wanted, Qt::CaseInsensitive) != 0)
            out |= OFN_EXTENSIONDIFFERENT;
    }
    ofn.Flags = out;
    return std::nullopt;
}

}  // namespace

BOOL QtDialogLibrary::GetOpenFileNameA(OPENFILENAME* ofn) { return GetFileName(ofn, FileDialogKind::Open); }
BOOL QtDialogLibrary::GetSaveFileNameA(OPENFILENAME* ofn) { return GetFileName(ofn, FileDialogKind::Save); }

BOOL QtDialogLibrary::GetFileName(OPENFILENAME* ofn, FileDialogKind kind)
{
    const Outcome<FileRequest> request = readFileRequest(ofn, kind);
    if (!request) return fail(request.failure());
    const Outcome<FileAnswer> answer = runFileDialog(*request);
    if (!answer) return fail(answer.failure());
    if (const auto failure = writeFileAnswer(*request, *answer, *ofn)) return fail(*failure);
    return succeed();
}

int16_t QtDialogLibrary::GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize)
{
    return FileTitle(lpszFile, lpszTitle, cchSize);
}

}  // namespace comdlg::qt
