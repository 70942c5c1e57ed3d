#include "platform/qt/device_contexts.h"

#include <QCoreApplication>
#include <QPrinter>
#include <map>

namespace rt::qt {
namespace {

struct DeviceContext {
    std::unique_ptr<QPrinter> printer;
    std::shared_ptr<DrawingState> drawing;  // declared after the printer: ends first
};
using Table = std::map<HDC, DeviceContext>;

Table& table()
{
    static Table t;
    return t;
}

// A printer is a paint device and must not outlive the application (a
// static table would end after it): the contexts that callers kept end
// while the application closes.
void endAllPrinterDCs() { table().clear(); }

}  // namespace

HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer)
{
    // Apart from the window handles, and never reused, so a stale handle
    // cannot name a newer printer.
    static HDC next = 0x20000;
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine(endAllPrinterDCs);
        return true;
    }();
    (void)endsWithTheApplication;
    const HDC dc = next;
    next += 0x10;
    table()[dc] = DeviceContext{std::move(printer), nullptr};
    return dc;
}

QPrinter* PrinterFromDC(HDC dc)
{
    auto it = table().find(dc);
    return it == table().end() ? nullptr : it->second.printer.get();
}

std::shared_ptr<DrawingState>* DrawingStateOf(HDC dc)
{
    auto it = table().find(dc);
    return it == table().end() ? nullptr : &it->second.drawing;
}

bool DeleteDC(HDC dc) { return table().erase(dc) == 1; }

}  // namespace rt::qt
