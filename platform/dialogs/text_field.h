#pragma once
// Texts in the fixed-size byte fields of the platform's records (a face
// name, a device or form name), in the system's 8-bit form.
#include <cstddef>
#include <string_view>

#include "platform/dialogs/records.h"

namespace comdlg {

// Writes `text` NUL-terminated into the `size` bytes of `field`; a text too
// long for it is cut where a character starts, so no character is left
// half-written. The rest of the field is NUL. A field of no bytes is left
// as it is.
void PutTextField(BYTE* field, std::size_t size, std::string_view text);

}  // namespace comdlg
