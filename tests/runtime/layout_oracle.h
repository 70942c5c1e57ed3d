#pragma once
// An independent check of the logical-order text: GNU FriBidi (not ICU) lays
// the text out as a bidi renderer would, shaping it into presentation forms,
// and the forms are mapped back to bytes through our copy of the code page
// table. For a right line the bytes are the line the text came from.
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The paragraph's direction: given, or taken from its first strong character
// (left to right, or right to left, when it has none).
enum class Paragraph { LeftToRight, RightToLeft, FirstStrongOrLeft, FirstStrongOrRight };

// The Iran System bytes FriBidi draws for `logical` (UTF-16), or a text with
// "<U+XXXX>" for a form the code page has no byte for.
std::string LayOut(std::u16string_view logical, Paragraph paragraph);

// Readable forms of test values for failure messages.
std::string Bytes(std::string_view bytes);  // printable ASCII, others as <XX>
std::string Text(std::u16string_view text);  // UTF-8, invisible controls named

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

// The lines of a file, split at CR LF, LF or CR (line ends dropped).
std::string ReadFile(const std::string& path);
std::vector<std::string> Lines(std::string_view text);

}  // namespace testing_support
