#pragma once
// The system's text type and its 8-bit form.
//
// Text is UTF-16, counted in UTF-16 units as the system counts characters.
// The 8-bit code page for texts that cross into the dialog library (paths,
// filters, titles, face and device names) is UTF-8, so Persian names work.
// File content never takes this road: it stays bytes (see file input).
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

using Text = std::u16string;

// Text to its 8-bit form. An unpaired surrogate becomes '?', as a code page
// without the character would give.
std::string ToAnsi(std::u16string_view text);
// 8-bit form to text, every byte used (NULs included). Bytes that are not
// UTF-8 become U+FFFD, one for each bad sequence.
Text FromAnsi(std::string_view bytes);
// The most bytes the 8-bit form of n characters can take.
constexpr std::size_t AnsiCapacity(std::size_t chars) { return chars * 3; }

// A text of n copies of ch; the invalid-argument error for n below 0.
Text String(int32_t n, char16_t ch);

// Convenience for our own code and tests; not a conversion the system makes.
Text FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

}  // namespace rt
