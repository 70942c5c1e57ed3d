/*
 * Turns a byte range of a document into UTF-16 text, one unit per byte, line by line because a
 * byte's joining form depends on its line.
 */
#include "platform/runtime/line_cells.h"

#include <algorithm>

namespace rt {

// `out` needs room for `to - from` units; no terminator is written.
void WriteShownText(const TextDocument& doc, ByteOffset from, ByteOffset to, CharacterSet set, char16_t* out)
{
    if (from >= to) return;
    const std::string_view bytes = doc.bytes();
    std::uint64_t o = from.value;
    for (Line l = doc.lineAt(from);; l = doc.nextLine(l)) {
        const std::string_view text = doc.text(l);
        for (const std::uint64_t end = std::min(to.value, l.end.value); o < end; ++o) {
            const auto b = static_cast<unsigned char>(bytes[std::size_t(o)]);
            if (b == '\t') {
                *out++ = u'\t';
                continue;
            }
            // The whole line is passed, not just the requested part, so neighbours outside the
            // range still count at its edges.
            const iransystem::JoiningForm form = set == CharacterSet::IranSystem
                                                     ? FormInLine(text, std::size_t(o - l.begin.value))
                                                     : iransystem::JoiningForm::Shape;
            *out++ = char16_t(ShownCodePoint(set, b, form));
        }
        // Bytes between the line's end and the next line's start are copied unshaped: with end 3
        // and next 5, offsets 3 and 4.
        for (const std::uint64_t end = std::min(to.value, l.next.value); o < end; ++o)
            *out++ = char16_t(static_cast<unsigned char>(bytes[std::size_t(o)]));
        // The second test stops at the last line even if `to` lies further on.
        if (o >= to.value || l.number.value + 1 >= doc.lineCount()) return;
    }
}

std::u16string ShownText(const TextDocument& doc, ByteOffset from, ByteOffset to, CharacterSet set)
{
    // Testing the order first keeps the unsigned subtraction from wrapping; a reversed range gives
    // empty text.
    std::u16string text(from < to ? std::size_t(to.value - from.value) : 0, u'\0');
    WriteShownText(doc, from, to, set, text.data());
    return text;
}

}  // namespace rt
