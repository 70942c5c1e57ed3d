#pragma once
// Window handles: 32-bit numbers for the runtime's top-level windows, so
// records can name an owner. 0 is no window.
#include "platform/runtime/handles.h"

class QWidget;

namespace rt::qt {

HWND RegisterWindow(QWidget* window);
void UnregisterWindow(QWidget* window);
// The window behind a handle; null for 0 or an unknown handle.
QWidget* WindowFromHandle(HWND handle);

}  // namespace rt::qt
