#pragma once
// The title of a path as GetFileTitleA gives it: the path's last element,
// in the system's 8-bit form. It looks at the text alone: the path need
// not exist, and nothing is opened or asked of the file system.
#include <cstdint>

#include "platform/dialogs/records.h"

namespace comdlg {

// 0 with the title NUL-terminated in `title`. -1, with `title` untouched,
// for a path that names no file: none, empty, ending in a separator, "."
// or "..", or holding a control character or one of * ? < > | ".
// Otherwise, when `title` is null or `capacity` (in text characters) too
// small, the capacity needed, its NUL included, at most 0x7FFF.
int16_t FileTitle(LPCSTR path, LPSTR title, WORD capacity);

}  // namespace comdlg
