#pragma once
// Device contexts for printers: 32-bit handles into a table the platform
// owns, so records and callers can name a printer's context. 0 is none.
// A handle stays valid until it is deleted.
#include <memory>

#include "platform/runtime/handles.h"

class QPrinter;

namespace rt::qt {

HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer);
// The printer behind a handle; null for 0, an unknown or a deleted handle.
QPrinter* PrinterFromDC(HDC dc);
// False for a handle that names no device context.
bool DeleteDC(HDC dc);

}  // namespace rt::qt
