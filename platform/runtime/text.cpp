/*
 * Converts between UTF-16 text and UTF-8 bytes one code point at a time, joining or splitting
 * surrogate pairs on the way. Malformed input is replaced rather than reported, so of the code
 * here just the text repeater raises an error, for a negative count. The two functions named for
 * UTF-8 forward to the same converters, so a change to a converter reaches both of its names.
 */
#include "platform/runtime/text.h"

#include "platform/runtime/error.h"

namespace rt {

std::string ToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of i keeps the low half from being read again as unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = u'?';
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Text FromAnsi(std::string_view bytes)
{
    Text out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // The bounds test comes first, so a sequence cut off at the end of the input is not read past
    // it.
    auto cont = [&](std::size_t k) {
        return k < n && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // These defaults stand when no branch accepts the lead byte: one U+FFFD, then decoding
        // resumes at the very next byte.
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(bytes[i + 2]) & 0x3Fu);
            len = 3;
            // Rejects overlong forms and encoded surrogates but still consumes three bytes: ED A0
            // 80 decodes to 0xD800 and yields a single U+FFFD.
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            c = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(bytes[i + 1]) & 0x3Fu) << 12) |
                ((static_cast<unsigned char>(bytes[i + 2]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(bytes[i + 3]) & 0x3Fu);
            len = 4;
            if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

Text String(int32_t n, char16_t ch)
{
    // Checked before the cast, which would turn -1 into a huge length; 0 gives an empty text.
    if (n < 0) Raise(errInvalidCall);
    return Text(static_cast<std::size_t>(n), ch);
}

Text FromUtf8(std::string_view utf8) { return FromAnsi(utf8); }
std::string ToUtf8(std::u16string_view text) { return ToAnsi(text); }

}  // namespace rt
