#include "platform/qt/device_contexts.h"

#include <QPrinter>
#include <map>

namespace rt {
namespace {

std::map<comdlg::HDC, std::unique_ptr<QPrinter>>& table()
{
    static std::map<comdlg::HDC, std::unique_ptr<QPrinter>> t;
    return t;
}

}  // namespace

comdlg::HDC CreatePrinterDC(std::unique_ptr<QPrinter> printer)
{
    // Apart from the window handles, and never reused, so a stale handle
    // cannot name a newer printer.
    static comdlg::HDC next = 0x20000;
    const comdlg::HDC dc = next;
    next += 0x10;
    table()[dc] = std::move(printer);
    return dc;
}

QPrinter* PrinterFromDC(comdlg::HDC dc)
{
    auto it = table().find(dc);
    return it == table().end() ? nullptr : it->second.get();
}

bool DeleteDC(comdlg::HDC dc) { return table().erase(dc) == 1; }

}  // namespace rt
