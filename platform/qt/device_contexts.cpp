#include "platform/qt/device_contexts.h"

#include <QCoreApplication>
#include <QPrinter>
#include <map>

namespace rt::qt {
namespace {

using Table = std::map<HDC, std::unique_ptr<QPrinter>>;

Table& table()
{
    static Table t;
    return t;
}

// A printer is a paint device and must not outlive the application (a
// static table would end after it): the contexts that callers kept end
// while the application closes.
void EndAllPrinterDCs() { table().clear(); }

}  // namespace

HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer)
{
    // Apart from the window handles, and never reused, so a stale handle
    // cannot name a newer printer.
    static HDC next = 0x20000;
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine(EndAllPrinterDCs);
        return true;
    }();
    (void)endsWithTheApplication;
    const HDC dc = next;
    next += 0x10;
    table()[dc] = std::move(printer);
    return dc;
}

QPrinter* PrinterFromDC(HDC dc)
{
    auto it = table().find(dc);
    return it == table().end() ? nullptr : it->second.get();
}

bool DeleteDC(HDC dc) { return table().erase(dc) == 1; }

}  // namespace rt::qt
