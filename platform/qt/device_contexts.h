#pragma once
// Device contexts for printers: 32-bit handles into a table the platform
// owns, so records and callers can name a printer's context. 0 is none.
// A handle stays valid until it is deleted.
#include <memory>

#include "platform/runtime/handles.h"

class QPrinter;

namespace rt::qt {

// What is drawn on a device context: the document and the font (see
// printing.cpp). It ends before the printer it draws on.
struct DrawingState;

HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer);
// The printer behind a handle; null for 0, an unknown or a deleted handle.
QPrinter* PrinterFromDC(HDC dc);
// The drawing state of a device context; null for a handle that names none.
std::shared_ptr<DrawingState>* DrawingStateOf(HDC dc);
// False for a handle that names no device context.
bool DeleteDC(HDC dc);

}  // namespace rt::qt
