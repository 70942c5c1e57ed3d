#pragma once
// What a line of the text box looks like, cell by cell: which byte sits in
// which cell, which form of its letter is drawn, the code point of what is
// drawn, and how it is drawn. The painter and the clipboard text both read
// it from here, so what is copied is what is shown.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/iran_system.h"
#include "platform/runtime/text_document.h"

namespace rt {

// How the font shows the bytes: as the Iran System code page's shapes,
// joining forms picked from the neighbours; or as a font of character set 0
// shows them, byte n as character n.
enum class CharacterSet : std::uint8_t { IranSystem, Latin1 };

enum class CellKind : std::uint8_t {
    Blank,  // space and TAB: nothing is drawn
    Text,
    Box,  // Iran System's box drawing and shades, drawn to the line's full height
};

// The form byte `i` of a line's bytes `line` is drawn in. Its neighbours are
// the bytes beside it on the same line: the line's start, its line end and
// the end of the text are no neighbours.
inline iransystem::JoiningForm FormInLine(std::string_view line, std::size_t i)
{
    const int left = i > 0 ? static_cast<unsigned char>(line[i - 1]) : iransystem::kNone;
    const int right = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : iransystem::kNone;
    return iransystem::JoiningFormOf(left, static_cast<unsigned char>(line[i]), right);
}

// The code point shown for `b` in `form` (a Latin-1 font has one form).
inline char32_t ShownCodePoint(CharacterSet set, unsigned char b, iransystem::JoiningForm form)
{
    return set == CharacterSet::IranSystem ? iransystem::ShapeIn(b, form) : iransystem::Latin1Shape(b);
}

constexpr CellKind KindOf(CharacterSet set, unsigned char b)
{
    if (b == ' ' || b == '\t') return CellKind::Blank;
    return set == CharacterSet::IranSystem && iransystem::IsBoxDrawing(b) ? CellKind::Box : CellKind::Text;
}

// One byte of a line and the cells it takes.
struct Cell {
    ByteOffset offset;
    Cells column;  // its first cell
    unsigned char byte;
    iransystem::JoiningForm form;  // Shape for a Latin-1 font
    CellKind kind;
    char32_t codePoint;  // what is drawn
};

// The cells of one line in order, from the byte whose cells hold a given
// column to the line's end (its line end is no cell).
class LineCells {
public:
    LineCells(const TextDocument& doc, const Line& line, Cells from, CharacterSet set)
        : text_(doc.text(line)), begin_(line.begin.value), set_(set)
    {
        i_ = std::size_t(doc.offsetAt(line, from).value - begin_);
        column_ = doc.columnOf(line, ByteOffset{begin_ + i_});
    }

    // The next cell into `cell`, or false at the line's end.
    bool next(Cell& cell)
    {
        if (i_ >= text_.size()) return false;
        const auto b = static_cast<unsigned char>(text_[i_]);
        const iransystem::JoiningForm form =
            set_ == CharacterSet::IranSystem ? FormInLine(text_, i_) : iransystem::JoiningForm::Shape;
        cell = Cell{ByteOffset{begin_ + i_}, column_, b, form, KindOf(set_, b), ShownCodePoint(set_, b, form)};
        column_ = AdvanceCells(column_, b);
        ++i_;
        return true;
    }

    // The column after the cells taken so far (of the first cell, before any).
    Cells column() const { return column_; }

private:
    std::string_view text_;
    std::uint64_t begin_;
    CharacterSet set_;
    std::size_t i_ = 0;
    Cells column_ = 0;
};

// The text of [from, to) as shown: each byte as the code point drawn for it,
// line ends and TABs as themselves. Writes to - from code units to `out`
// (every shape is in the Basic Multilingual Plane), so a caller can build a
// large text in its own buffer without a copy.
void WriteShownText(const TextDocument& doc, ByteOffset from, ByteOffset to, CharacterSet set, char16_t* out);
std::u16string ShownText(const TextDocument& doc, ByteOffset from, ByteOffset to, CharacterSet set);

}  // namespace rt
