/*
 * Hands out numeric window handles and resolves them through one table of weak pointers, so a
 * destroyed widget reads as null.
 */
#include "platform/qt/windows.h"

#include <QPointer>
#include <QWidget>
#include <map>

namespace rt {
namespace {

std::map<comdlg::HWND, QPointer<QWidget>>& table()
{
    static std::map<comdlg::HWND, QPointer<QWidget>> t;
    return t;
}

}  // namespace

comdlg::HWND RegisterWindow(QWidget* window)
{
    static comdlg::HWND next = 0x10000;
    for (auto& [handle, widget] : table())
        if (widget == window) return handle;
    const comdlg::HWND handle = next;
    // Numbers only go up, so an unregistered window's handle is not soon given to another.
    next += 0x10;
    table()[handle] = window;
    return handle;
}

void UnregisterWindow(QWidget* window)
{
    // Also clears out entries whose widgets are already destroyed.
    for (auto it = table().begin(); it != table().end();)
        it = (it->second == window || it->second.isNull()) ? table().erase(it) : std::next(it);
}

QWidget* WindowFromHandle(comdlg::HWND handle)
{
    auto it = table().find(handle);
    return it == table().end() ? nullptr : it->second.data();
}

}  // namespace rt
