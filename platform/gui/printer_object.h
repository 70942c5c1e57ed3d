#pragma once
// The runtime's printer as an object, for callers that hand it to the print
// and page setup operations: Copies, Orientation (DMORIENT_*), PaperSize
// (DMPAPER_*) and PrintQuality (dots per inch, or a DMRES_* code) by name,
// read and set; hDC read only. Names are matched without regard to case,
// as late binding does. A value the printer cannot take raises error 380,
// a name it lacks error 438. It works on the printer behind rt::Printer().
#include "platform/runtime/object.h"

namespace rt {

ObjectRef PrinterObject();

}  // namespace rt
