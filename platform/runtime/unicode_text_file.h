#pragma once
// The text box's text saved as a Unicode text file: UTF-8 without a byte
// order mark, in logical order (logical_text.h), line ends as in the text.
//
// The file is written whole or not at all. The text goes to a new file
// beside the target, in the same folder so that the rename stays on one file
// system; it is flushed to the disk and only then renamed over the target.
// A failure leaves neither a half file nor the temporary one, and a file
// that was there stays as it was. No existing file is ever opened for
// writing, and the file the text was read from is never replaced, under any
// of its names.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/runtime/bytes.h"
#include "platform/runtime/line_cells.h"

namespace rt {

// Writes `text` (the text box's bytes) to the file named `fileName` as
// Unicode text. A symbolic link is followed: the file it names is replaced,
// the link stays. A replaced file keeps its permission bits. `shown` is the
// file the text was read from, if it was.
//
// Errors, each with the reason in its description, in words a user reads
// (a path in it quoted, isolated left to right with U+2066 ... U+2069 and
// U+200E after each slash, so it reads from its root among Persian names):
// 52 an empty name or one with a NUL; 75 the file being shown (or a link
// to it, or another name of it), a folder, anything but a regular file, or
// a failure of another kind (with the system's reason); 76 a folder on the
// way that does not exist (it may have vanished since the name was chosen);
// 70 no permission to write in the folder, or a read-only file system;
// 61 the disk or the user's quota is full, or the file would be larger than
// the process may write; 7 no memory for the text; 18 when `going` answers
// false: it is asked after every megabyte or so with the bytes of `text`
// converted so far and their total, and a save it stops leaves nothing.
void SaveUnicodeText(std::string_view text, std::u16string_view fileName, const std::optional<FileIdentity>& shown,
                     CharacterSet set = CharacterSet::IranSystem,
                     const std::function<bool(std::uint64_t done, std::uint64_t total)>& going = {});

}  // namespace rt
