// The open and save-as dialogs on QFileDialog, and the file title of a path.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/qt/dialog_runner.h"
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
QRegularExpression PatternExpression(QString pattern)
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
std::vector<FileFilter> ParseFilterList(const char* list)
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
            if (const QString t = p.trimmed(); !t.isEmpty()) f.patterns.push_back(PatternExpression(t));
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

    void SetPatterns(const std::vector<QRegularExpression>* patterns)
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
QString BufferText(const char* buffer, DWORD capacity)
{
    const std::size_t bytes = rt::AnsiCapacity(capacity) + 1;
    return QString::fromUtf8(buffer, static_cast<qsizetype>(strnlen(buffer, bytes)));
}

WORD ToWord(qsizetype n) { return static_cast<WORD>(std::min<qsizetype>(n, 0xFFFF)); }

QFileDialog* NewWidgetDialog()
{
    // A platform theme may offer a native dialog, and QFileDialog decides on
    // its widgets as it is built; it must never be native here.
    const bool wasSet = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    auto* dialog = new QFileDialog;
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

FileResult ComposeResult(const QStringList& files, DWORD flags)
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

}  // namespace

BOOL QtDialogLibrary::GetOpenFileNameA(OPENFILENAME* ofn) { return GetFileName(ofn, false); }
BOOL QtDialogLibrary::GetSaveFileNameA(OPENFILENAME* ofn) { return GetFileName(ofn, true); }

BOOL QtDialogLibrary::GetFileName(OPENFILENAME* ofn, bool save)
{
    SetExtendedError(0);
    auto fail = [this](DWORD code) {
        SetExtendedError(code);
        return BOOL{0};
    };
    if (!ofn) return fail(CDERR_INITIALIZATION);
    if (ofn->lStructSize != kOpenFileNameSize) return fail(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return fail(CDERR_INITIALIZATION);
    // Nothing here can run a hook procedure or build a dialog from a template.
    if (ofn->Flags & OFN_ENABLEHOOK) return fail(CDERR_NOHOOK);
    if (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) return fail(CDERR_NOTEMPLATE);

    const DWORD flags = ofn->Flags;
    const std::vector<FileFilter> filters = ParseFilterList(ofn->lpstrFilter);
    const QString initial = BufferText(ofn->lpstrFile, ofn->nMaxFile);
    const QString defaultExt = ofn->lpstrDefExt ? QString::fromUtf8(ofn->lpstrDefExt) : QString();

    QPointer<QFileDialog> dialog = NewWidgetDialog();
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (flags & OFN_ALLOWMULTISELECT)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else if (flags & OFN_FILEMUSTEXIST)
        dialog->setFileMode(QFileDialog::ExistingFile);
    else
        dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(save && (flags & OFN_OVERWRITEPROMPT)));
    dialog->setWindowTitle(ofn->lpstrTitle ? QString::fromUtf8(ofn->lpstrTitle)
                                           : QString::fromLatin1(save ? "Save As" : "Open"));
    if (!defaultExt.isEmpty()) dialog->setDefaultSuffix(defaultExt);

    auto* filterModel = new PatternFilterModel(dialog);
    dialog->setProxyModel(filterModel);
    QComboBox* filterBox = nullptr;
    if (!filters.empty()) {
        dialog->setNameFilters(QStringList(static_cast<qsizetype>(filters.size()), QStringLiteral("(*)")));
        filterBox = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!filterBox || filterBox->count() != static_cast<int>(filters.size())) {
            delete dialog;
            return fail(CDERR_DIALOGFAILURE);
        }
        for (int i = 0; i < filterBox->count(); ++i) filterBox->setItemText(i, filters[i].description);
        QObject::connect(filterBox, &QComboBox::currentIndexChanged, filterModel, [&filters, filterModel](int i) {
            if (i >= 0 && i < static_cast<int>(filters.size())) filterModel->SetPatterns(&filters[i].patterns);
        });
        const DWORD index = ofn->nFilterIndex;
        const int first = (index >= 1 && index <= filters.size()) ? static_cast<int>(index - 1) : 0;
        filterBox->setCurrentIndex(first);
        filterModel->SetPatterns(&filters[first].patterns);
    }

    QCheckBox* readOnlyBox = nullptr;
    if (!(flags & OFN_HIDEREADONLY)) {
        auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
        if (!grid) {
            delete dialog;
            return fail(CDERR_DIALOGFAILURE);
        }
        readOnlyBox = new QCheckBox(QStringLiteral("Open as &read-only"), dialog);
        readOnlyBox->setObjectName(QStringLiteral("readOnlyCheckBox"));
        readOnlyBox->setChecked(flags & OFN_READONLY);
        grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, -1);
    }

    // The start folder: the one asked for, else the initial name's own,
    // else the current one. The initial name goes into the name field.
    QString folder = ofn->lpstrInitialDir ? QString::fromUtf8(ofn->lpstrInitialDir) : QString();
    QString name = initial;
    if (const qsizetype slash = initial.lastIndexOf(u'/'); slash >= 0) {
        if (folder.isEmpty()) folder = slash == 0 ? QStringLiteral("/") : initial.left(slash);
        name = initial.mid(slash + 1);
    }
    dialog->setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!name.isEmpty()) dialog->selectFile(name);

    const int outcome = rt::RunDialog(*dialog, ofn->hwndOwner);
    if (!dialog) return 0;  // went away with its owner: as a cancel
    const QStringList files = dialog->selectedFiles();
    const int filterIndex = filterBox ? filterBox->currentIndex() + 1 : 0;
    const bool readOnly = readOnlyBox ? readOnlyBox->isChecked() : (flags & OFN_READONLY) != 0;
    delete dialog;
    if (outcome != QDialog::Accepted) return 0;
    if (files.isEmpty()) return fail(CDERR_DIALOGFAILURE);

    const FileResult result = ComposeResult(files, flags);
    const QString title = QFileInfo(files.first()).fileName();
    const bool wantsTitle = ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0;
    if (result.text.size() > static_cast<qsizetype>(ofn->nMaxFile)) {
        // As the platform does: the size needed, in the buffer's first bytes.
        const WORD needed = ToWord(result.text.size());
        std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        return fail(FNERR_BUFFERTOOSMALL);
    }
    if (wantsTitle && title.size() + 1 > static_cast<qsizetype>(ofn->nMaxFileTitle))
        return fail(FNERR_BUFFERTOOSMALL);

    const QByteArray fileBytes = result.text.toUtf8();
    std::memcpy(ofn->lpstrFile, fileBytes.constData(), static_cast<std::size_t>(fileBytes.size()));
    if (wantsTitle) {
        const QByteArray titleBytes = title.toUtf8();
        std::memcpy(ofn->lpstrFileTitle, titleBytes.constData(), static_cast<std::size_t>(titleBytes.size()) + 1);
    }
    ofn->nFileOffset = ToWord(result.fileOffset);
    ofn->nFileExtension = ToWord(result.extensionOffset);
    if (filterBox) ofn->nFilterIndex = static_cast<DWORD>(filterIndex);
    DWORD out = flags & ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (readOnly) out |= OFN_READONLY;
    if (!defaultExt.isEmpty()) {
        const QString wanted = defaultExt.startsWith(u'.') ? defaultExt.mid(1) : defaultExt;
        if (QFileInfo(files.first()).suffix().compare(wanted, Qt::CaseInsensitive) != 0)
            out |= OFN_EXTENSIONDIFFERENT;
    }
    ofn->Flags = out;
    return 1;
}

int16_t QtDialogLibrary::GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize)
{
    if (!lpszFile) return -1;
    const std::string_view path(lpszFile);
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Empty, a folder, or a name no file can have.
    if (name.empty() || name == "." || name == "..") return -1;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::strchr("*?<>|\"", c)) return -1;
    const std::size_t needed = rt::FromAnsi(name).size() + 1;
    if (!lpszTitle || needed > cchSize) return static_cast<int16_t>(std::min<std::size_t>(needed, 0x7FFF));
    std::memcpy(lpszTitle, name.data(), name.size());
    lpszTitle[name.size()] = '\0';
    return 0;
}

}  // namespace comdlg::qt
