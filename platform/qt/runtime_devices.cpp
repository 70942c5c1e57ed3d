// The runtime's Screen and Printer objects on Qt.
#include "platform/runtime/devices.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <memory>

#include "platform/qt/device_contexts.h"
#include "platform/runtime/error.h"

namespace rt {
namespace {

class QtScreen final : public ScreenService {
public:
    float TwipsPerPixelY() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) Raise(errInvalidCall);
        return static_cast<float>(1440.0 / screen->logicalDotsPerInchY());
    }
};

// The current printer is the system's default one; with no printer
// installed it is the PDF printer, as the print dialog offers then.
class QtPrinter final : public PrinterService {
public:
    int32_t hDC() override
    {
        if (dc_ == 0) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            auto printer = info.isNull() ? std::make_unique<QPrinter>()
                                         : std::make_unique<QPrinter>(info);
            if (info.isNull()) printer->setOutputFormat(QPrinter::PdfFormat);
            dc_ = CreatePrinterDC(std::move(printer));
        }
        return dc_;
    }

private:
    comdlg::HDC dc_ = 0;
};

}  // namespace

ScreenService& Screen()
{
    static QtScreen screen;
    if (ScreenService* replacement = ServiceSlot<ScreenService>::Override()) return *replacement;
    return screen;
}

PrinterService& Printer()
{
    static QtPrinter printer;
    if (PrinterService* replacement = ServiceSlot<PrinterService>::Override()) return *replacement;
    return printer;
}

}  // namespace rt
