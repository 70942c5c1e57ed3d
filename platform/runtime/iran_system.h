#pragma once
// The Iran System code page as the "Iran System" font draws it: byte n is
// drawn as the shape of code n. Bytes 0x00-0x7F are ASCII, control bytes
// showing as the code page 437 symbols; 0x80-0xFF are Persian digits,
// punctuation, letter forms and box drawing, already in display order and
// already shaped.
#include <cstdint>

namespace rt::iransystem {

// Which forms of its letter one byte stands for. Where a byte serves two
// forms, the one drawn depends on its neighbour (see Glyph).
enum class Serves : std::uint8_t {
    OneForm,        // exactly its shape (digits, symbols, single forms)
    InitialMedial,  // shape is the initial form; medial when joined on its right
    FinalIsolated,  // shape is the isolated form; final when joined on its right
    AllForms,       // tah and zah: shape is the isolated form; any form by both neighbours
};

// The Unicode code point of the shape byte `b` stands for.
char32_t Shape(unsigned char b);
Serves ServesOf(unsigned char b);

// No neighbour: the byte starts or ends its line.
constexpr int kNone = -1;

// The code point of the glyph to draw for `b`, given the bytes to its left
// and to its right on the line (kNone at a line's edge). It is Shape(b) or
// another form of the same letter that joins the neighbour; never another
// letter.
char32_t Glyph(int left, unsigned char b, int right);

// Whether the glyph drawn for `b` (with its left neighbour `left`) reaches
// out on its left side to join the letter there.
bool JoinsLeft(int left, unsigned char b);

// Box drawing and shades: drawn to the full height of the line.
constexpr bool IsBoxDrawing(unsigned char b) { return b >= 0xB0 && b <= 0xDF; }

// Part of a word, for selecting a word: ASCII letters, digits and '_',
// Persian digits and letters (not punctuation, box drawing or the no-break
// space).
bool IsWordByte(unsigned char b);

}  // namespace rt::iransystem
