/*
 * Gives the runtime the primary screen's twips per pixel, and a printer device context made on
 * first use and then kept.
 */
#include "platform/qt/runtime_devices.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <memory>

#include "platform/qt/device_contexts.h"
#include "platform/runtime/error.h"

namespace rt::qt {

float QtScreen::TwipsPerPixelY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) Raise(errInvalidCall);
    // An inch is 1440 twips, so at 96 dots per inch a pixel is 15 twips high.
    return static_cast<float>(1440.0 / screen->logicalDotsPerInchY());
}

HDC QtPrinter::hDC()
{
    // Once dc_ is set, a later change of the default printer has no effect here.
    if (dc_ == 0) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        auto printer = info.isNull() ? std::make_unique<QPrinter>() : std::make_unique<QPrinter>(info);
        if (info.isNull()) printer->setOutputFormat(QPrinter::PdfFormat);
        dc_ = CreatePrinterDC(std::move(printer));
    }
    return dc_;
}

}  // namespace rt::qt
