// PrintDlgA and PageSetupDlgA on QPrintDialog and QPageSetupDialog.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardItemModel>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/dialogs/memory.h"
#include "platform/qt/device_contexts.h"
#include "platform/qt/dialog_runner.h"
#include "platform/qt/printers.h"
#include "platform/qt/qt_dialog_library.h"

namespace comdlg::qt {
namespace {

// Runs `adjust` once, when the dialog is first shown and Qt has built its
// controls from the printer.
class OnFirstShow final : public QObject {
public:
    OnFirstShow(QWidget& dialog, std::function<void()> adjust) : adjust_(std::move(adjust))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && adjust_) std::exchange(adjust_, nullptr)();
        return false;
    }

private:
    std::function<void()> adjust_;
};

void disableChildren(QWidget& parent, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (auto* w = parent.findChild<QWidget*>(QLatin1String(name))) w->setEnabled(false);
}

// Qt folds the page range and the copies away behind its options button;
// the platform's dialog shows them, and the caller may have chosen a range.
void showOptions(QDialog& dialog)
{
    auto* copies = dialog.findChild<QWidget*>(QStringLiteral("copies"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!copies || copies->isVisibleTo(&dialog) || !buttons) return;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) button->click();
}

// The printer a dialog starts from: the one the caller's blocks name, with
// the caller's device mode applied, else the default printer.
std::unique_ptr<QPrinter> startingPrinter(HGLOBAL devMode, HGLOBAL devNames, DWORD& error)
{
    QString name;
    if (devNames) {
        if (GlobalSize(devNames) < sizeof(DEVNAMES)) {
            error = CDERR_MEMLOCKFAILURE;
            return nullptr;
        }
        name = rt::qt::DeviceNameFromBlock(devNames);
    }
    DEVMODE dm{};
    if (devMode) {
        const std::size_t size = GlobalSize(devMode);
        const void* p = GlobalLockBlock(devMode);
        if (!p) {
            error = CDERR_MEMLOCKFAILURE;
            return nullptr;
        }
        std::memcpy(&dm, p, std::min(size, sizeof dm));
        GlobalUnlockBlock(devMode);
        // A block that ends before dmFields describes no field.
        if (size < offsetof(DEVMODE, dmOrientation)) dm.dmFields = 0;
        if (name.isEmpty()) name = rt::qt::DeviceNameFromDevMode(dm);
    }
    auto printer = name.isEmpty() ? rt::qt::NewDefaultPrinter() : rt::qt::NewNamedPrinter(name);
    if (!printer) {
        error = PDERR_PRINTERNOTFOUND;
        return nullptr;
    }
    // Qt's printers start collated; the platform's start with uncollated
    // copies unless the device mode or the caller says otherwise.
    printer->setCollateCopies(false);
    rt::qt::ApplyDevMode(dm, *printer);
    if (rt::qt::IsPdfPrinter(*printer) && printer->outputFileName().isEmpty())
        printer->setOutputFileName(QDir::home().filePath(QStringLiteral("print.pdf")));
    return printer;
}

// The device mode and device names blocks a confirmed dialog hands back;
// false, with neither left allocated, when memory cannot be had.
bool newBlocks(const QPrinter& printer, rt::qt::CopiesInDeviceMode copies, HGLOBAL& devMode, HGLOBAL& devNames)
{
    devMode = rt::qt::NewDevModeBlock(rt::qt::DevModeOf(printer, copies));
    devNames = rt::qt::NewDevNamesBlock(printer);
    if (devMode && devNames) return true;
    GlobalFree(devMode);
    GlobalFree(devNames);
    return false;
}

QMarginsF marginsOf(const RECT& r, double factor)
{
    return QMarginsF(r.left / factor, r.top / factor, r.right / factor, r.bottom / factor);
}

RECT rectOf(const QMarginsF& m, double factor)
{
    return RECT{static_cast<LONG>(qRound64(m.left() * factor)), static_cast<LONG>(qRound64(m.top() * factor)),
                static_cast<LONG>(qRound64(m.right() * factor)), static_cast<LONG>(qRound64(m.bottom() * factor))};
}

QMarginsF atLeast(const QMarginsF& m, const QMarginsF& floor)
{
    return QMarginsF(std::max(m.left(), floor.left()), std::max(m.top(), floor.top()),
                     std::max(m.right(), floor.right()), std::max(m.bottom(), floor.bottom()));
}

QMarginsF atMost(const QMarginsF& m, const QMarginsF& ceiling)
{
    return QMarginsF(std::min(m.left(), ceiling.left()), std::min(m.top(), ceiling.top()),
                     std::min(m.right(), ceiling.right()), std::min(m.bottom(), ceiling.bottom()));
}

// QPageSetupDialog hands its choices to the printer only from exec(), and
// a dialog without an owner runs in its own event loop so that the
// caller's window stays usable: so the choices are read from its controls.
// A margin the user left alone keeps its exact value (the boxes show two
// decimals).
class PageSetupChoices {
public:
    explicit PageSetupChoices(QDialog& dialog) : dialog_(dialog) {}

    void rememberShown()
    {
        for (std::size_t i = 0; i < std::size(kMargins); ++i)
            if (auto* box = dialog_.findChild<QDoubleSpinBox*>(QLatin1String(kMargins[i]))) shown_[i] = box->value();
    }

    void applyTo(QPrinter& printer) const
    {
        QPageLayout layout = printer.pageLayout();
        if (auto* units = dialog_.findChild<QComboBox*>(QStringLiteral("unitCombo")))
            if (units->currentData().canConvert<QPageLayout::Unit>())
                layout.setUnits(units->currentData().value<QPageLayout::Unit>());
        if (auto* sizes = dialog_.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            QPageSize size = sizes->currentData().value<QPageSize>();
            auto* width = dialog_.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
            auto* height = dialog_.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
            if (!size.isValid() && width && height && width->value() > 0 && height->value() > 0)
                size = QPageSize(QSizeF(width->value(), height->value()),
                                 static_cast<QPageSize::Unit>(layout.units()));
            if (size.isValid() && !size.isEquivalentTo(layout.pageSize()))
                layout.setPageSize(size, layout.minimumMargins());
        }
        const auto checked = [this](const char* name) {
            auto* button = dialog_.findChild<QAbstractButton*>(QLatin1String(name));
            return button && button->isChecked();
        };
        if (checked("landscape") || checked("reverseLandscape")) layout.setOrientation(QPageLayout::Landscape);
        if (checked("portrait") || checked("reversePortrait")) layout.setOrientation(QPageLayout::Portrait);
        QMarginsF margins = layout.margins();
        const std::function<void(QMarginsF&, qreal)> set[] = {
            [](QMarginsF& m, qreal v) { m.setTop(v); },
            [](QMarginsF& m, qreal v) { m.setLeft(v); },
            [](QMarginsF& m, qreal v) { m.setRight(v); },
            [](QMarginsF& m, qreal v) { m.setBottom(v); },
        };
        for (std::size_t i = 0; i < std::size(kMargins); ++i)
            if (auto* box = dialog_.findChild<QDoubleSpinBox*>(QLatin1String(kMargins[i])))
                if (box->value() != shown_[i]) set[i](margins, box->value());
        layout.setMargins(margins);
        printer.setPageLayout(layout);
    }

private:
    static constexpr const char* kMargins[] = {"topMargin", "leftMargin", "rightMargin", "bottomMargin"};
    QDialog& dialog_;
    double shown_[4] = {-1, -1, -1, -1};
};

// What the print dialog is asked for.
struct PrintRequest {
    DWORD flags;
    HWND owner;
    // The dialog starts from this printer and leaves the user's choices in it.
    std::unique_ptr<QPrinter> printer;
    int minPage, maxPage, fromPage, toPage;
};

// What the print dialog hands back beside its printer.
struct PrintChoice {
    DWORD flags;  // the record's flags, with the range and the file as chosen
    std::optional<std::pair<WORD, WORD>> pages;  // only when the user changed the range
};

Outcome<PrintRequest> readPrintRequest(const PRINTDLG* pd)
{
    if (!pd || pd->lStructSize != kPrintDlgSize) return Failure(CDERR_STRUCTSIZE);
    const DWORD in = pd->Flags;
    // This library runs no hook procedure and has no dialog templates.
    if (in & (PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK)) return Failure(CDERR_NOHOOK);
    if (in & (PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE |
              PD_ENABLESETUPTEMPLATEHANDLE))
        return Failure(CDERR_NOTEMPLATE);
    if ((in & PD_RETURNDEFAULT) && (pd->hDevMode || pd->hDevNames)) return Failure(PDERR_RETDEFFAILURE);

    DWORD error = 0;
    std::unique_ptr<QPrinter> printer = startingPrinter(pd->hDevMode, pd->hDevNames, error);
    if (!printer) return Failure(error);
    if (!pd->hDevMode && pd->nCopies > 1) printer->setCopyCount(pd->nCopies);
    if (in & PD_COLLATE) printer->setCollateCopies(true);

    // Qt's page range lies within 1..maximum; what cannot be shown as given
    // is clamped, and a range the user leaves alone goes back as it came.
    const int minPage = std::max<int>(1, pd->nMinPage);
    const int maxPage = std::max<int>(minPage, pd->nMaxPage);
    const int fromPage = std::clamp<int>(pd->nFromPage, minPage, maxPage);
    const int toPage = std::clamp<int>(pd->nToPage, fromPage, maxPage);
    return PrintRequest{in, pd->hwndOwner, std::move(printer), minPage, maxPage, fromPage, toPage};
}

Outcome<PrintChoice> runPrintDialog(const PrintRequest& request)
{
    const DWORD in = request.flags;
    if (in & PD_RETURNDEFAULT) return PrintChoice{in, std::nullopt};
    QPrinter& printer = *request.printer;
    // With no printer installed, the PDF file is the one device there
    // is: it is offered whatever the print-to-file choices say.
    const bool noPrinters = QPrinterInfo::availablePrinterNames().isEmpty();
    const bool offerFile = noPrinters || !(in & PD_HIDEPRINTTOFILE);
    const bool fileLocked = !noPrinters && (in & PD_DISABLEPRINTTOFILE);
    if (!noPrinters && offerFile && (in & PD_PRINTTOFILE)) {
        const QString file = QDir::home().filePath(QStringLiteral("print.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }

    OwnedDialog<QPrintDialog> dialog(&printer);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies;
    if (!(in & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
    if (!(in & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
    if (offerFile) options |= QAbstractPrintDialog::PrintToFile;
    dialog->setOptions(options);
    dialog->setMinMax(request.minPage, request.maxPage);
    dialog->setFromTo(request.fromPage, request.toPage);
    // Qt keeps the from and to pages only while the range is chosen.
    if ((in & PD_PAGENUMS) && !(in & PD_NOPAGENUMS))
        dialog->setPrintRange(QAbstractPrintDialog::PageRange);
    else if ((in & PD_SELECTION) && !(in & PD_NOSELECTION))
        dialog->setPrintRange(QAbstractPrintDialog::Selection);
    else
        dialog->setPrintRange(QAbstractPrintDialog::AllPages);
    QPrintDialog* shown = dialog.get();
    OnFirstShow adjust(*dialog, [shown, fileLocked, in] {
        showOptions(*shown);
        // Qt leaves the range choice enabled without PrintPageRange.
        if (in & PD_NOPAGENUMS)
            disableChildren(*shown, {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"});
        if (!fileLocked) return;
        auto* printers = shown->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* model = printers ? qobject_cast<QStandardItemModel*>(printers->model()) : nullptr;
        if (!model || model->rowCount() == 0) return;
        // The file entry is the last one; a locked choice of it stays chosen.
        if (in & PD_PRINTTOFILE) printers->setEnabled(false);
        else if (QStandardItem* file = model->item(model->rowCount() - 1)) file->setEnabled(false);
    });
    if (RunDialog(*dialog, request.owner) != QDialog::Accepted || dialog.gone()) return kCancelled;

    PrintChoice choice{in & ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE), std::nullopt};
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        choice.flags |= PD_PAGENUMS;
        if (printer.fromPage() != request.fromPage || printer.toPage() != request.toPage)
            choice.pages.emplace(static_cast<WORD>(printer.fromPage()), static_cast<WORD>(printer.toPage()));
        break;
    case QPrinter::Selection: choice.flags |= PD_SELECTION; break;
    default: break;
    }
    // The flag is the print-to-file box. With no printer installed the
    // PDF file is the one device there is, not a choice of the user's:
    // where the caller hid or locked the box, it stays as the caller set it.
    const bool toFile = rt::qt::IsPdfPrinter(printer) || !printer.outputFileName().isEmpty();
    const bool boxUsable = !(in & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE));
    if (toFile && (boxUsable || (in & PD_PRINTTOFILE))) choice.flags |= PD_PRINTTOFILE;
    return choice;
}

// Nothing is written into the record unless all of it can be.
std::optional<Failure> writePrintAnswer(PrintRequest& request, PrintChoice choice, PRINTDLG& pd)
{
    const DWORD in = request.flags;
    QPrinter& printer = *request.printer;
    // Copies and collation go in the device mode, or to the caller, who
    // then makes the copies and gets a device context that prints one.
    const bool copiesInDevMode = (in & PD_USEDEVMODECOPIESANDCOLLATE) != 0;
    WORD copies = 1;
    if (!copiesInDevMode) {
        copies = static_cast<WORD>(std::clamp(printer.copyCount(), 1, 0xFFFF));
        if (printer.collateCopies() && !(in & PD_RETURNDEFAULT)) choice.flags |= PD_COLLATE;
    }
    HGLOBAL devMode = 0, devNames = 0;
    if (!newBlocks(printer, copiesInDevMode ? rt::qt::CopiesInDeviceMode::Yes : rt::qt::CopiesInDeviceMode::No,
                   devMode, devNames))
        return Failure(CDERR_MEMALLOCFAILURE);
    HDC dc = 0;
    if (in & (PD_RETURNDC | PD_RETURNIC)) {
        if (!copiesInDevMode) {
            printer.setCopyCount(1);
            printer.setCollateCopies(false);
        }
        dc = rt::qt::CreatePrinterDC(std::move(request.printer));
        if (!dc) {
            GlobalFree(devMode);
            GlobalFree(devNames);
            return Failure(PDERR_CREATEICFAILURE);
        }
    }
    if (choice.pages) std::tie(pd.nFromPage, pd.nToPage) = *choice.pages;
    pd.nCopies = copies;
    pd.Flags = choice.flags;
    pd.hDevMode = devMode;
    pd.hDevNames = devNames;
    pd.hDC = dc;
    return std::nullopt;
}

// What the page setup dialog is asked for.
struct PageSetupRequest {
    DWORD flags;
    HWND owner;
    // The dialog starts from this printer's page and leaves the user's choices in it.
    std::unique_ptr<QPrinter> printer;
    bool metric;
    QPageLayout::Unit unit;
    double factor;  // record units per unit
    QMarginsF minimum;
};

Outcome<PageSetupRequest> readPageSetupRequest(const PAGESETUPDLG* psd)
{
    if (!psd || psd->lStructSize != kPageSetupDlgSize) return Failure(CDERR_STRUCTSIZE);
    const DWORD in = psd->Flags;
    if (in & (PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK)) return Failure(CDERR_NOHOOK);
    if (in & (PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGESETUPTEMPLATEHANDLE)) return Failure(CDERR_NOTEMPLATE);
    if ((in & PSD_RETURNDEFAULT) && (psd->hDevMode || psd->hDevNames)) return Failure(PDERR_RETDEFFAILURE);

    DWORD error = 0;
    std::unique_ptr<QPrinter> printer = startingPrinter(psd->hDevMode, psd->hDevNames, error);
    if (!printer) return Failure(error);

    // Without a unit flag, the locale's measurement system chooses.
    const bool metric = (in & PSD_INHUNDREDTHSOFMILLIMETERS) ||
                        (!(in & PSD_INTHOUSANDTHSOFINCHES) &&
                         QLocale().measurementSystem() == QLocale::MetricSystem);
    const QPageLayout::Unit unit = metric ? QPageLayout::Millimeter : QPageLayout::Inch;
    const double factor = metric ? 100.0 : 1000.0;

    QPageLayout layout = printer->pageLayout();
    layout.setUnits(unit);
    QMarginsF minimum = layout.minimumMargins();
    if (in & PSD_MINMARGINS) {
        minimum = atLeast(marginsOf(psd->rtMinMargin, factor), minimum);
        layout.setMinimumMargins(minimum);
    }
    if (in & PSD_MARGINS) {
        // Margins the paper cannot take are brought within what it can.
        const QMarginsF wanted = marginsOf(psd->rtMargin, factor);
        layout.setMargins(atMost(atLeast(wanted, minimum), layout.maximumMargins()));
    }
    printer->setPageLayout(layout);
    return PageSetupRequest{in, psd->hwndOwner, std::move(printer), metric, unit, factor, minimum};
}

std::optional<Failure> runPageSetupDialog(const PageSetupRequest& request)
{
    const DWORD in = request.flags;
    if (in & PSD_RETURNDEFAULT) return std::nullopt;
    OwnedDialog<QPageSetupDialog> dialog(request.printer.get());
    QPageSetupDialog* shown = dialog.get();
    PageSetupChoices choices(*dialog);
    OnFirstShow adjust(*dialog, [shown, &choices, in] {
        choices.rememberShown();
        if (in & PSD_DISABLEMARGINS)
            disableChildren(*shown, {"topMargin", "leftMargin", "rightMargin", "bottomMargin"});
        if (in & PSD_DISABLEORIENTATION)
            disableChildren(*shown, {"portrait", "landscape", "reverseLandscape", "reversePortrait"});
        if (in & PSD_DISABLEPAPER)
            disableChildren(*shown, {"pageSizeCombo", "pageWidth", "pageHeight", "paperSource"});
        // Qt's page setup has no printer button: PSD_DISABLEPRINTER has
        // nothing to disable.
    });
    if (RunDialog(*dialog, request.owner) != QDialog::Accepted || dialog.gone()) return kCancelled;
    choices.applyTo(*request.printer);
    return std::nullopt;
}

std::optional<Failure> writePageSetupAnswer(const PageSetupRequest& request, PAGESETUPDLG& psd)
{
    const QPageLayout layout = request.printer->pageLayout();
    QMarginsF margins = layout.margins(request.unit);
    if (request.flags & PSD_MINMARGINS) margins = atLeast(margins, request.minimum);
    const QSizeF paper = layout.fullRect(request.unit).size();
    HGLOBAL devMode = 0, devNames = 0;
    if (!newBlocks(*request.printer, rt::qt::CopiesInDeviceMode::Yes, devMode, devNames))
        return Failure(CDERR_MEMALLOCFAILURE);
    psd.rtMargin = rectOf(margins, request.factor);
    psd.ptPaperSize = POINT{static_cast<LONG>(qRound64(paper.width() * request.factor)),
                            static_cast<LONG>(qRound64(paper.height() * request.factor))};
    psd.Flags = (request.flags & ~(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) |
                (request.metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    psd.hDevMode = devMode;
    psd.hDevNames = devNames;
    return std::nullopt;
}

}  // namespace

BOOL QtDialogLibrary::PrintDlgA(PRINTDLG* pd)
{
    Outcome<PrintRequest> request = readPrintRequest(pd);
    if (!request) return fail(request.failure());
    const Outcome<PrintChoice> choice = runPrintDialog(*request);
    if (!choice) return fail(choice.failure());
    if (const auto failure = writePrintAnswer(*request, *choice, *pd)) return fail(*failure);
    return succeed();
}

BOOL QtDialogLibrary::PageSetupDlgA(PAGESETUPDLG* psd)
{
    const Outcome<PageSetupRequest> request = readPageSetupRequest(psd);
    if (!request) return fail(request.failure());
    if (const auto failure = runPageSetupDialog(*request)) return fail(*failure);
    if (const auto failure = writePageSetupAnswer(*request, *psd)) return fail(*failure);
    return succeed();
}

}  // namespace comdlg::qt
