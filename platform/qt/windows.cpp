/*
 * Numbers windows through one static table that registering, removing and looking up share. The
 * table holds guarded pointers, so a handle whose window has been destroyed gives null rather than
 * a dangling pointer.
 */
#include "platform/qt/windows.h"

#include <QPointer>
#include <QWidget>
#include <map>

namespace rt::qt {
namespace {

std::map<HWND, QPointer<QWidget>>& table()
{
    static std::map<HWND, QPointer<QWidget>> t;
    return t;
}

}  // namespace

HWND RegisterWindow(QWidget* window)
{
    static HWND next = 0x10000;
    // Registering a window again returns the handle it already has.
    for (auto& [handle, widget] : table())
        if (widget == window) return handle;
    const HWND handle = next;
    next += 0x10;
    table()[handle] = window;
    return handle;
}

void UnregisterWindow(QWidget* window)
{
    // Entries of windows already destroyed are swept out too.
    for (auto it = table().begin(); it != table().end();)
        it = (it->second == window || it->second.isNull()) ? table().erase(it) : std::next(it);
}

QWidget* WindowFromHandle(HWND handle)
{
    auto it = table().find(handle);
    return it == table().end() ? nullptr : it->second.data();
}

}  // namespace rt::qt
