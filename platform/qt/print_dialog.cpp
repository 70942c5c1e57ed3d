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

void DisableChildren(QWidget& parent, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (auto* w = parent.findChild<QWidget*>(QLatin1String(name))) w->setEnabled(false);
}

// Qt folds the page range and the copies away behind its options button;
// the platform's dialog shows them, and the caller may have chosen a range.
void ShowOptions(QDialog& dialog)
{
    auto* copies = dialog.findChild<QWidget*>(QStringLiteral("copies"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!copies || copies->isVisibleTo(&dialog) || !buttons) return;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) button->click();
}

// The printer a dialog starts from: the one the caller's blocks name, with
// the caller's device mode applied, else the default printer.
std::unique_ptr<QPrinter> StartingPrinter(HGLOBAL devMode, HGLOBAL devNames, DWORD& error)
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
bool NewBlocks(const QPrinter& printer, rt::qt::CopiesInDeviceMode copies, HGLOBAL& devMode, HGLOBAL& devNames)
{
    devMode = rt::qt::NewDevModeBlock(rt::qt::DevModeOf(printer, copies));
    devNames = rt::qt::NewDevNamesBlock(printer);
    if (devMode && devNames) return true;
    GlobalFree(devMode);
    GlobalFree(devNames);
    return false;
}

QMarginsF MarginsOf(const RECT& r, double factor)
{
    return QMarginsF(r.left / factor, r.top / factor, r.right / factor, r.bottom / factor);
}

RECT RectOf(const QMarginsF& m, double factor)
{
    return RECT{static_cast<LONG>(qRound64(m.left() * factor)), static_cast<LONG>(qRound64(m.top() * factor)),
                static_cast<LONG>(qRound64(m.right() * factor)), static_cast<LONG>(qRound64(m.bottom() * factor))};
}

QMarginsF AtLeast(const QMarginsF& m, const QMarginsF& floor)
{
    return QMarginsF(std::max(m.left(), floor.left()), std::max(m.top(), floor.top()),
                     std::max(m.right(), floor.right()), std::max(m.bottom(), floor.bottom()));
}

QMarginsF AtMost(const QMarginsF& m, const QMarginsF& ceiling)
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

    void RememberShown()
    {
        for (std::size_t i = 0; i < std::size(kMargins); ++i)
            if (auto* box = dialog_.findChild<QDoubleSpinBox*>(QLatin1String(kMargins[i]))) shown_[i] = box->value();
    }

    void ApplyTo(QPrinter& printer) const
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

}  // namespace

BOOL QtDialogLibrary::PrintDlgA(PRINTDLG* pd)
{
    SetExtendedError(0);
    const auto fail = [this](DWORD code) {
        SetExtendedError(code);
        return BOOL{0};
    };
    if (!pd || pd->lStructSize != kPrintDlgSize) return fail(CDERR_STRUCTSIZE);
    const DWORD in = pd->Flags;
    // This library runs no hook procedure and has no dialog templates.
    if (in & (PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK)) return fail(CDERR_NOHOOK);
    if (in & (PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE |
              PD_ENABLESETUPTEMPLATEHANDLE))
        return fail(CDERR_NOTEMPLATE);
    const bool returnDefault = (in & PD_RETURNDEFAULT) != 0;
    if (returnDefault && (pd->hDevMode || pd->hDevNames)) return fail(PDERR_RETDEFFAILURE);

    DWORD error = 0;
    std::unique_ptr<QPrinter> printer = StartingPrinter(pd->hDevMode, pd->hDevNames, error);
    if (!printer) return fail(error);
    if (!pd->hDevMode && pd->nCopies > 1) printer->setCopyCount(pd->nCopies);
    if (in & PD_COLLATE) printer->setCollateCopies(true);

    // Qt's page range lies within 1..maximum; what cannot be shown as given
    // is clamped, and a range the user leaves alone goes back as it came.
    const int minPage = std::max<int>(1, pd->nMinPage);
    const int maxPage = std::max<int>(minPage, pd->nMaxPage);
    const int fromPage = std::clamp<int>(pd->nFromPage, minPage, maxPage);
    const int toPage = std::clamp<int>(pd->nToPage, fromPage, maxPage);

    DWORD out = in & ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    if (returnDefault) {
        out = in;
    } else {
        // With no printer installed, the PDF file is the one device there
        // is: it is offered whatever the print-to-file choices say.
        const bool noPrinters = QPrinterInfo::availablePrinterNames().isEmpty();
        const bool offerFile = noPrinters || !(in & PD_HIDEPRINTTOFILE);
        const bool fileLocked = !noPrinters && (in & PD_DISABLEPRINTTOFILE);
        if (!noPrinters && offerFile && (in & PD_PRINTTOFILE)) {
            const QString file = QDir::home().filePath(QStringLiteral("print.pdf"));
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
        }

        QPrintDialog dialog(printer.get());
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies;
        if (!(in & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
        if (!(in & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
        if (offerFile) options |= QAbstractPrintDialog::PrintToFile;
        dialog.setOptions(options);
        dialog.setMinMax(minPage, maxPage);
        dialog.setFromTo(fromPage, toPage);
        // Qt keeps the from and to pages only while the range is chosen.
        if ((in & PD_PAGENUMS) && !(in & PD_NOPAGENUMS))
            dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        else if ((in & PD_SELECTION) && !(in & PD_NOSELECTION))
            dialog.setPrintRange(QAbstractPrintDialog::Selection);
        else
            dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        OnFirstShow adjust(dialog, [&dialog, fileLocked, in] {
            ShowOptions(dialog);
            // Qt leaves the range choice enabled without PrintPageRange.
            if (in & PD_NOPAGENUMS)
                DisableChildren(dialog, {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"});
            if (!fileLocked) return;
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* model = printers ? qobject_cast<QStandardItemModel*>(printers->model()) : nullptr;
            if (!model || model->rowCount() == 0) return;
            // The file entry is the last one; a locked choice of it stays chosen.
            if (in & PD_PRINTTOFILE) printers->setEnabled(false);
            else if (QStandardItem* file = model->item(model->rowCount() - 1)) file->setEnabled(false);
        });
        if (rt::RunDialog(dialog, pd->hwndOwner) != QDialog::Accepted) return 0;

        switch (printer->printRange()) {
        case QPrinter::PageRange:
            out |= PD_PAGENUMS;
            if (printer->fromPage() != fromPage || printer->toPage() != toPage) {
                pd->nFromPage = static_cast<WORD>(printer->fromPage());
                pd->nToPage = static_cast<WORD>(printer->toPage());
            }
            break;
        case QPrinter::Selection: out |= PD_SELECTION; break;
        default: break;
        }
        // The flag is the print-to-file box. With no printer installed the
        // PDF file is the one device there is, not a choice of the user's:
        // where the caller hid or locked the box, it stays as the caller set it.
        const bool toFile = rt::qt::IsPdfPrinter(*printer) || !printer->outputFileName().isEmpty();
        const bool boxUsable = !(in & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE));
        if (toFile && (boxUsable || (in & PD_PRINTTOFILE))) out |= PD_PRINTTOFILE;
    }

    // Copies and collation go in the device mode, or to the caller, who
    // then makes the copies and gets a device context that prints one.
    const bool copiesInDevMode = (in & PD_USEDEVMODECOPIESANDCOLLATE) != 0;
    if (copiesInDevMode) {
        pd->nCopies = 1;
    } else {
        pd->nCopies = static_cast<WORD>(std::clamp(printer->copyCount(), 1, 0xFFFF));
        if (printer->collateCopies() && !returnDefault) out |= PD_COLLATE;
    }
    HGLOBAL devMode = 0, devNames = 0;
    if (!NewBlocks(*printer, copiesInDevMode ? rt::qt::CopiesInDeviceMode::Yes : rt::qt::CopiesInDeviceMode::No,
                   devMode, devNames))
        return fail(CDERR_MEMALLOCFAILURE);
    HDC dc = 0;
    if (in & (PD_RETURNDC | PD_RETURNIC)) {
        if (!copiesInDevMode) {
            printer->setCopyCount(1);
            printer->setCollateCopies(false);
        }
        dc = rt::qt::CreatePrinterDC(std::move(printer));
        if (!dc) {
            GlobalFree(devMode);
            GlobalFree(devNames);
            return fail(PDERR_CREATEICFAILURE);
        }
    }
    pd->Flags = out;
    pd->hDevMode = devMode;
    pd->hDevNames = devNames;
    pd->hDC = dc;
    return 1;
}

BOOL QtDialogLibrary::PageSetupDlgA(PAGESETUPDLG* psd)
{
    SetExtendedError(0);
    const auto fail = [this](DWORD code) {
        SetExtendedError(code);
        return BOOL{0};
    };
    if (!psd || psd->lStructSize != kPageSetupDlgSize) return fail(CDERR_STRUCTSIZE);
    const DWORD in = psd->Flags;
    if (in & (PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK)) return fail(CDERR_NOHOOK);
    if (in & (PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGESETUPTEMPLATEHANDLE)) return fail(CDERR_NOTEMPLATE);
    const bool returnDefault = (in & PSD_RETURNDEFAULT) != 0;
    if (returnDefault && (psd->hDevMode || psd->hDevNames)) return fail(PDERR_RETDEFFAILURE);

    DWORD error = 0;
    std::unique_ptr<QPrinter> printer = StartingPrinter(psd->hDevMode, psd->hDevNames, error);
    if (!printer) return fail(error);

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
        minimum = AtLeast(MarginsOf(psd->rtMinMargin, factor), minimum);
        layout.setMinimumMargins(minimum);
    }
    if (in & PSD_MARGINS) {
        // Margins the paper cannot take are brought within what it can.
        const QMarginsF wanted = MarginsOf(psd->rtMargin, factor);
        layout.setMargins(AtMost(AtLeast(wanted, minimum), layout.maximumMargins()));
    }
    printer->setPageLayout(layout);

    if (!returnDefault) {
        QPageSetupDialog dialog(printer.get());
        PageSetupChoices choices(dialog);
        OnFirstShow adjust(dialog, [&dialog, &choices, in] {
            choices.RememberShown();
            if (in & PSD_DISABLEMARGINS)
                DisableChildren(dialog, {"topMargin", "leftMargin", "rightMargin", "bottomMargin"});
            if (in & PSD_DISABLEORIENTATION)
                DisableChildren(dialog, {"portrait", "landscape", "reverseLandscape", "reversePortrait"});
            if (in & PSD_DISABLEPAPER)
                DisableChildren(dialog, {"pageSizeCombo", "pageWidth", "pageHeight", "paperSource"});
            // Qt's page setup has no printer button: PSD_DISABLEPRINTER has
            // nothing to disable.
        });
        if (rt::RunDialog(dialog, psd->hwndOwner) != QDialog::Accepted) return 0;
        choices.ApplyTo(*printer);
    }

    layout = printer->pageLayout();
    QMarginsF margins = layout.margins(unit);
    if (in & PSD_MINMARGINS) margins = AtLeast(margins, minimum);
    psd->rtMargin = RectOf(margins, factor);
    const QSizeF paper = layout.fullRect(unit).size();
    psd->ptPaperSize = POINT{static_cast<LONG>(qRound64(paper.width() * factor)),
                             static_cast<LONG>(qRound64(paper.height() * factor))};
    psd->Flags = (in & ~(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) |
                 (metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);

    HGLOBAL devMode = 0, devNames = 0;
    if (!NewBlocks(*printer, rt::qt::CopiesInDeviceMode::Yes, devMode, devNames)) return fail(CDERR_MEMALLOCFAILURE);
    psd->hDevMode = devMode;
    psd->hDevNames = devNames;
    return 1;
}

}  // namespace comdlg::qt
