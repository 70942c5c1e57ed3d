// The logical-order conversion over random lines, with the round trip as the
// oracle: the logical text of a line, turned back into Iran System bytes,
// is the line again (a line holding Persian letters may lose the spaces at
// its visual left edge: they only pad it to the right margin). And the
// logical text is whole Unicode: no lone surrogate, no raw control byte but
// TAB, nothing that has no Iran System form.
//
// Input: the first byte chooses the direction. Even: the rest is lines of
// Iran System bytes, split at CR and LF. Odd: the rest is a logical text in
// UTF-16 (pairs of bytes), turned into bytes first; the bytes it gives go
// round the same way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/iran_system.h"
#include "platform/runtime/text.h"
#include "platform/runtime/unicode_conversion.h"

namespace {

namespace is = rt::iransystem;

[[noreturn]] void fail(const char* what, std::string_view line, std::size_t at)
{
    std::fprintf(stderr, "logical order: %s at %zu in the line:", what, at);
    for (unsigned char b : line) std::fprintf(stderr, " %02X", b);
    std::fprintf(stderr, "\n");
    std::abort();
}

// A letter's byte: its shape is an Arabic presentation form.
bool isLetter(unsigned char b)
{
    const char32_t shape = is::Shape(b);
    return b >= 0x80 && shape >= 0xFB50 && shape <= 0xFEFF;
}

// One converter for the whole run, as a program keeps one: what a line
// leaves in its buffers must not reach the next.
is::UnicodeConverter& converter()
{
    static is::UnicodeConverter one;
    return one;
}

void roundTrip(std::string_view line)
{
    const std::u16string logical = converter().toLogical(line);
    if (logical != is::ToLogical(line)) fail("a reused converter gives another text than a new one", line, 0);
    for (std::size_t i = 0; i < logical.size(); ++i) {
        const char16_t c = logical[i];
        if (c < 0x20 && c != u'\t') fail("a raw control character in the logical text", line, i);
        if (c == 0x7F) fail("DEL in the logical text", line, i);
        const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (low || (high && (i + 1 == logical.size() || logical[i + 1] < 0xDC00 || logical[i + 1] > 0xDFFF)))
            fail("a lone surrogate in the logical text", line, i);
        if (high) ++i;
    }
    std::string utf8;
    converter().appendLogicalUtf8(line, utf8);
    if (utf8 != rt::ToUtf8(logical)) fail("the UTF-8 form differs from the text", line, 0);

    std::string back;
    const is::Unmappable lost = converter().appendVisual(logical, back);
    if (lost.count != 0) fail("the logical text holds characters with no form", line, lost.first);
    if (back == line) return;
    // Margin padding: the spaces at the left edge of a line with letters.
    bool letters = false;
    for (unsigned char b : line) letters |= isLetter(b);
    std::size_t padding = 0;
    while (padding < line.size() && line[padding] == ' ') ++padding;
    if (!letters || padding == 0 || back != line.substr(padding)) {
        std::size_t at = 0;
        while (at < back.size() && at < line.size() && back[at] == line[at]) ++at;
        fail("the line does not come back", line, at);
    }
}

void lines(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            roundTrip(text.substr(start, i - start));
            start = i + 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        lines(rest);
        return 0;
    }
    std::u16string logical;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
        const char16_t c = char16_t(std::uint8_t(rest[i]) | std::uint8_t(rest[i + 1]) << 8);
        if (c != u'\r' && c != u'\n') logical += c;
    }
    std::string bytes;
    const is::Unmappable lost = converter().appendVisual(logical, bytes);
    if (lost.count > logical.size() || (lost.count > 0 && lost.first >= logical.size()))
        fail("the characters with no form miscounted", bytes, lost.first);
    lines(bytes);
    return 0;
}
