#include "platform/qt/printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dialogs/constants.h"
#include "platform/dialogs/memory.h"
#include "platform/dialogs/text_field.h"

namespace rt::qt {
namespace {

using namespace comdlg;

QString getName(const BYTE (&field)[32])
{
    const auto* chars = reinterpret_cast<const char*>(field);
    return QString::fromUtf8(chars, static_cast<qsizetype>(strnlen(chars, sizeof field)));
}

int16_t clamp16(double value)
{
    return static_cast<int16_t>(std::clamp(qRound(value), 0, 32767));
}

}  // namespace

std::unique_ptr<QPrinter> NewDefaultPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
        name = QPrinterInfo::availablePrinterNames().constFirst();
    if (name.isEmpty()) printer->setOutputFormat(QPrinter::PdfFormat);
    else printer->setPrinterName(name);
    return printer;
}

std::unique_ptr<QPrinter> NewNamedPrinter(const QString& deviceName)
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // Installed printers are tried first, so a real device that bears the PDF printer's name is
    // chosen over PDF output.
    if (installed.contains(deviceName)) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(deviceName);
        return printer;
    }
    if (deviceName == QLatin1String(kPdfPrinterName)) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }
    return nullptr;
}

bool IsPdfPrinter(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

QString DeviceName(const QPrinter& printer)
{
    return IsPdfPrinter(printer) ? QString::fromLatin1(kPdfPrinterName) : printer.printerName();
}

bool IsDefaultPrinter(const QPrinter& printer)
{
    // PDF output counts as the default only when nothing is installed, which matches the fallback
    // in NewDefaultPrinter.
    if (IsPdfPrinter(printer)) return QPrinterInfo::availablePrinterNames().isEmpty();
    return printer.printerName() == QPrinterInfo::defaultPrinterName();
}

int16_t PaperSizeCode(const QPageSize& size)
{
    // An invalid size is treated as code 0, and 0 falls outside the accepted range, so it comes
    // out as DMPAPER_USER like any size without a code.
    const int code = size.isValid() ? size.windowsId() : 0;
    return code > 0 && code < DMPAPER_USER ? static_cast<int16_t>(code) : DMPAPER_USER;
}

QPageSize PageSizeFromCode(int16_t code)
{
    // DMPAPER_USER names no fixed size, so it gives an invalid one; ApplyDevMode then turns to the
    // width and length.
    if (code <= 0 || code >= DMPAPER_USER) return {};
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom) return {};
    return QPageSize(id);
}

int ResolutionFromQuality(int16_t quality)
{
    switch (quality) {
    case DMRES_DRAFT: return 150;
    case DMRES_LOW: return 300;
    case DMRES_MEDIUM: return 600;
    case DMRES_HIGH: return 1200;
    // A positive value is already a resolution: 600 stays 600. Zero and unknown negative codes
    // give 0, which callers test for before setting anything.
    default: return quality > 0 ? quality : 0;
    }
}

DEVMODE DevModeOf(const QPrinter& printer, CopiesInDeviceMode copies)
{
    DEVMODE d{};
    PutTextField(d.dmDeviceName, sizeof d.dmDeviceName, DeviceName(printer).toStdString());
    d.dmSpecVersion = DM_SPECVERSION;
    d.dmSize = sizeof(DEVMODE);
    d.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                 DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;
    const QPageLayout layout = printer.pageLayout();
    d.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const QPageSize size = layout.pageSize();
    d.dmPaperSize = PaperSizeCode(size);
    const QSizeF mm = size.size(QPageSize::Millimeter);  // portrait, as the codes describe paper
    d.dmPaperWidth = clamp16(mm.width() * 10);
    d.dmPaperLength = clamp16(mm.height() * 10);
    d.dmScale = 100;
    const bool inDevMode = copies == CopiesInDeviceMode::Yes;
    d.dmCopies = inDevMode ? static_cast<int16_t>(std::clamp(printer.copyCount(), 1, 32767)) : 1;
    d.dmCollate = inDevMode && printer.collateCopies() ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    d.dmPrintQuality = clamp16(printer.resolution());
    d.dmYResolution = d.dmPrintQuality;
    d.dmColor = printer.colorMode() == QPrinter::Color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: d.dmDuplex = DMDUP_VERTICAL; break;
    case QPrinter::DuplexShortSide: d.dmDuplex = DMDUP_HORIZONTAL; break;
    default: d.dmDuplex = DMDUP_SIMPLEX; break;
    }
    PutTextField(d.dmFormName, sizeof d.dmFormName, size.name().toStdString());
    return d;
}

void ApplyDevMode(const DEVMODE& d, QPrinter& printer)
{
    if (d.dmFields & DM_PAPERSIZE) {
        // A known code wins over the measures. Otherwise a width of 2100 and a length of 2970 make
        // a custom page of 210 by 297 mm, and if either is not positive the printer keeps its
        // present size.
        QPageSize size = PageSizeFromCode(d.dmPaperSize);
        if (!size.isValid() && d.dmPaperWidth > 0 && d.dmPaperLength > 0)
            size = QPageSize(QSizeF(d.dmPaperWidth / 10.0, d.dmPaperLength / 10.0), QPageSize::Millimeter);
        if (size.isValid()) printer.setPageSize(size);
    }
    if (d.dmFields & DM_ORIENTATION) {
        // Two separate tests, so that a value which is neither code leaves the orientation as it
        // was.
        if (d.dmOrientation == DMORIENT_LANDSCAPE) printer.setPageOrientation(QPageLayout::Landscape);
        if (d.dmOrientation == DMORIENT_PORTRAIT) printer.setPageOrientation(QPageLayout::Portrait);
    }
    if ((d.dmFields & DM_COPIES) && d.dmCopies > 0) printer.setCopyCount(d.dmCopies);
    if (d.dmFields & DM_COLLATE) printer.setCollateCopies(d.dmCollate == DMCOLLATE_TRUE);
    // A quality of 0 or an unknown code yields 0 here and leaves the resolution alone.
    if (d.dmFields & DM_PRINTQUALITY)
        if (const int dpi = ResolutionFromQuality(d.dmPrintQuality)) printer.setResolution(dpi);
    if (d.dmFields & DM_COLOR)
        printer.setColorMode(d.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
    if (d.dmFields & DM_DUPLEX) {
        switch (d.dmDuplex) {
        case DMDUP_VERTICAL: printer.setDuplex(QPrinter::DuplexLongSide); break;
        case DMDUP_HORIZONTAL: printer.setDuplex(QPrinter::DuplexShortSide); break;
        case DMDUP_SIMPLEX: printer.setDuplex(QPrinter::DuplexNone); break;
        default: break;
        }
    }
}

HGLOBAL NewDevModeBlock(const DEVMODE& devMode)
{
    const HGLOBAL block = GlobalAlloc(sizeof devMode);
    // Copies only if the lock gave a pointer; the handle is returned unlocked, ready for its new
    // owner.
    if (void* p = GlobalLockBlock(block)) {
        std::memcpy(p, &devMode, sizeof devMode);
        GlobalUnlockBlock(block);
    }
    return block;
}

HGLOBAL NewDevNamesBlock(const QPrinter& printer)
{
    // Three NUL-terminated texts after the offsets: driver, device, output.
    const QByteArray driver = IsPdfPrinter(printer) ? QByteArray("pdf") : QByteArray("cups");
    const QByteArray device = DeviceName(printer).toUtf8();
    const QByteArray output = printer.outputFileName().toUtf8();
    // The 3 is one byte for the NUL of each text.
    const std::size_t total = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
    if (total > 0xFFFF) return 0;  // the offsets are 16-bit
    const HGLOBAL block = GlobalAlloc(total);
    auto* p = static_cast<char*>(GlobalLockBlock(block));
    if (!p) return 0;
    DEVNAMES names{};
    // The running offset skips each text and its NUL. If DEVNAMES takes 8 bytes, "cups" starts at
    // 8, a device called "Office" at 13 and the output name at 20. The limit on total above keeps
    // these casts from losing bits.
    WORD at = sizeof(DEVNAMES);
    names.wDriverOffset = at;
    std::memcpy(p + at, driver.constData(), driver.size());
    at = static_cast<WORD>(at + driver.size() + 1);
    names.wDeviceOffset = at;
    std::memcpy(p + at, device.constData(), device.size());
    at = static_cast<WORD>(at + device.size() + 1);
    names.wOutputOffset = at;
    std::memcpy(p + at, output.constData(), output.size());
    names.wDefault = IsDefaultPrinter(printer) ? DN_DEFAULTPRN : 0;
    // The header is copied last, because its offsets are known only after the texts have been
    // placed.
    std::memcpy(p, &names, sizeof names);
    GlobalUnlockBlock(block);
    return block;
}

QString DeviceNameFromBlock(HGLOBAL devNames)
{
    const std::size_t size = GlobalSize(devNames);
    const auto* p = static_cast<const char*>(GlobalLockBlock(devNames));
    if (!p) return {};
    QString name;
    DEVNAMES names{};
    if (size >= sizeof names) {
        std::memcpy(&names, p, sizeof names);
        // The offset comes from the block itself, so it is checked against the block's size, and
        // the search for the NUL stops at the block's end. A block too short for the header, or an
        // offset outside it, leaves the name empty.
        if (names.wDeviceOffset < size)
            name = QString::fromUtf8(p + names.wDeviceOffset,
                                     static_cast<qsizetype>(strnlen(p + names.wDeviceOffset, size - names.wDeviceOffset)));
    }
    GlobalUnlockBlock(devNames);
    return name;
}

QString DeviceNameFromDevMode(const DEVMODE& devMode) { return getName(devMode.dmDeviceName); }

}  // namespace rt::qt
