#pragma once
// Handles as the runtime and the platform's records carry them: 32-bit
// numbers into tables that the platform layer owns. 0 names nothing.
#include <cstdint>

namespace rt {

using HWND = int32_t;       // a window
using HDC = int32_t;        // a device context
using HGLOBAL = int32_t;    // a movable memory block
using HINSTANCE = int32_t;  // a module; the system never sets one

}  // namespace rt
