/*
 * Cuts the last element out of a path, rejects names that cannot be a file's, and either copies
 * the name or answers with the room it needs.
 */
#include "platform/dialogs/file_title.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/runtime/text.h"

namespace comdlg {

int16_t FileTitle(LPCSTR path, LPSTR title, WORD capacity)
{
    if (!path) return -1;
    const std::string_view whole(path);
    const auto slash = whole.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return -1;
    // Unsigned, so UTF-8 bytes above 0x7F are not taken for control characters.
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::strchr("*?<>|\"", c)) return -1;
    // The capacity counts text characters, as the system counts them.
    const std::size_t needed = rt::FromAnsi(name).size() + 1;
    // For "/tmp/a.txt" the name is "a.txt" and 6 is needed. The cap keeps the result positive,
    // distinct from -1.
    if (!title || needed > capacity) return static_cast<int16_t>(std::min<std::size_t>(needed, 0x7FFF));
    std::memcpy(title, name.data(), name.size());
    title[name.size()] = '\0';
    return 0;
}

}  // namespace comdlg
