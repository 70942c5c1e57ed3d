#pragma once
// Printers on Qt for the print and page setup dialogs and the runtime's
// printer: which printer to start from, and the device mode and device
// names blocks that describe one.
#include <QString>
#include <memory>

#include "platform/dialogs/records.h"

class QPageSize;
class QPrinter;

namespace rt::qt {

// The device name of the PDF printer, offered where no printer is installed.
inline constexpr char kPdfPrinterName[] = "PDF";

// The printer the system starts from: the default printer, else the first
// installed one, else the PDF printer.
std::unique_ptr<QPrinter> NewDefaultPrinter();
// The printer of that device name; null when none is installed by that name.
std::unique_ptr<QPrinter> NewNamedPrinter(const QString& deviceName);
// Whether the printer prints into a PDF file rather than to a device.
bool IsPdfPrinter(const QPrinter& printer);
// The device name as a device mode or device names block gives it.
QString DeviceName(const QPrinter& printer);
bool IsDefaultPrinter(const QPrinter& printer);

// Paper size codes (DMPAPER_*) and Qt's page sizes; DMPAPER_USER for a size
// without a code. A code Qt does not know gives an invalid page size.
int16_t PaperSizeCode(const QPageSize& size);
QPageSize PageSizeFromCode(int16_t code);
// Print quality: a resolution in dots per inch, or a DMRES_* code (negative).
int ResolutionFromQuality(int16_t quality);  // 0 for a value that is neither

enum class CopiesInDeviceMode { Yes, No };
// The printer's device mode. With CopiesInDeviceMode::No it asks for one
// uncollated copy, the caller making the copies.
comdlg::DEVMODE DevModeOf(const QPrinter& printer, CopiesInDeviceMode copies);
// Applies the fields that dmFields names to the printer.
void ApplyDevMode(const comdlg::DEVMODE& devMode, QPrinter& printer);

// New movable blocks holding the printer's device mode and device names;
// 0 when memory cannot be had.
comdlg::HGLOBAL NewDevModeBlock(const comdlg::DEVMODE& devMode);
comdlg::HGLOBAL NewDevNamesBlock(const QPrinter& printer);
// The device name in a device names block or a device mode; empty when
// there is none.
QString DeviceNameFromBlock(comdlg::HGLOBAL devNames);
QString DeviceNameFromDevMode(const comdlg::DEVMODE& devMode);

}  // namespace rt::qt
