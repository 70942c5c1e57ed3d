#include "platform/dialogs/text_field.h"

#include <algorithm>
#include <cstring>

namespace comdlg {

void PutTextField(BYTE* field, std::size_t size, std::string_view text)
{
    if (size == 0) return;
    std::size_t n = std::min(text.size(), size - 1);
    // A continuation byte where the cut falls: its character goes whole.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), n);
}

}  // namespace comdlg
