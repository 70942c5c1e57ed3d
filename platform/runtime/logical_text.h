#pragma once
// The text a reader takes out of the text box: the logical-order Unicode
// (UTF-8) of a part of its bytes, as Copy puts it on the clipboard and Save
// as Unicode text writes it.
//
// Each line is converted as unicode_conversion.h says, and its line end
// stays as it is (CR LF, LF or CR). A piece of a line (a selection that
// starts or ends inside one) is converted as a line of its own made of the
// selected cells, since that is what the reader picked, with two
// differences at the side where it was cut:
// - spaces there are text, not margin padding: selected spaces at the
//   visual left of a right-to-left piece are kept, at the end of its
//   logical text (where a right-to-left line ends);
// - a letter cut off from the neighbour it is drawn joined to is taken as
//   the letter alone: no zero-width joiner towards the neighbour left
//   behind, which pasted would join the letter to whatever it lands beside
//   and keep a search for the word from finding it.
// A line longer than kLongLine (no prose is) is converted in pieces of up
// to that many bytes, ending at a space where one is near, each cut on its
// inner sides, in reading order.
//
// With a font of character set 0 the text box shows each byte as its
// Latin-1 character (control bytes as the code page 437 symbols, NUL as
// U+2400 as in logical text): then that is the text, in the bytes' order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/line_cells.h"

namespace rt {

namespace iransystem {
class UnicodeConverter;
}

// Where a piece of the text was cut out of its lines.
enum class Cut : std::uint8_t {
    None = 0,     // it starts at a line's start and ends at a line's end
    AtStart = 1,  // its first line starts inside a line of the text
    AtEnd = 2,    // its last line ends inside a line of the text
    AtBoth = 3,
};
constexpr bool HasCut(Cut cut, Cut side) { return (std::uint8_t(cut) & std::uint8_t(side)) != 0; }

// How [from, to) of `text` is cut; from <= to <= text.size().
Cut CutOf(std::string_view text, ByteOffset from, ByteOffset to);

class LogicalText {
public:
    static constexpr std::size_t kLongLine = std::size_t(1) << 20;
    // What writeUtf8 hands over at a time, about.
    static constexpr std::size_t kPart = std::size_t(1) << 20;

    explicit LogicalText(CharacterSet set = CharacterSet::IranSystem);
    ~LogicalText();
    LogicalText(const LogicalText&) = delete;
    LogicalText& operator=(const LogicalText&) = delete;

    // Appends the text of `piece` (bytes of the text box with their line
    // ends), cut as `cut` says. Throws std::bad_alloc.
    void appendUtf8(std::string_view piece, Cut cut, std::string& out);
    // The same, handed to `write` in parts of about kPart bytes, for a
    // writer that streams; after each part `advanced` learns how many bytes
    // of `piece` are done. What either throws ends the writing.
    void writeUtf8(std::string_view piece, Cut cut, const std::function<void(std::string_view)>& write,
                   const std::function<void(std::size_t done)>& advanced = {});

private:
    void appendLine(std::string_view line, Cut cut, std::string& out);
    void appendPiece(std::string_view line, Cut cut, std::string& out);

    CharacterSet set_;
    std::unique_ptr<iransystem::UnicodeConverter> converter_;
};

// The text of [from, to) of `text`, cut where those offsets fall.
std::string LogicalTextUtf8(std::string_view text, ByteOffset from, ByteOffset to,
                            CharacterSet set = CharacterSet::IranSystem);

}  // namespace rt
