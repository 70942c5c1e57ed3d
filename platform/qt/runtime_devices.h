#pragma once
// The runtime's Screen and Printer objects on Qt.
#include "platform/runtime/devices.h"

namespace rt::qt {

class QtScreen final : public ScreenService {
public:
    // Error 5 while there is no screen.
    float TwipsPerPixelY() override;
};

// The current printer is the system's default one; with no printer
// installed it is the PDF printer, as the print dialog offers then.
class QtPrinter final : public PrinterService {
public:
    HDC hDC() override;

private:
    HDC dc_ = 0;
};

}  // namespace rt::qt
