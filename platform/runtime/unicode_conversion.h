#pragma once
// Persian text out of the Iran System code page, and back in.
//
// A line of the file is what a DOS screen showed, left to right, every letter
// already in the form it is drawn in. Its logical text is the Unicode that a
// bidi renderer, laying it out as a paragraph and shaping it, draws as that
// same line: the same glyphs, in the same order and forms. A line holding
// Persian letters is a right-to-left paragraph; any other line is left to
// right and keeps its order.
//
// What the logical text holds, beyond the letters, digits and symbols:
// - Persian code points (U+06CC yeh, U+06A9 keheh), lam-alef as lam + alef,
//   digits 0x80-0x89 as U+06F0-U+06F9;
// - digit and Latin runs in their order, with the spaces and punctuation
//   between their parts ("Visual C# 2005", 1402/06/15); brackets mirrored
//   where right-to-left text holds them;
// - U+200C (zero-width non-joiner) between two letters drawn apart although
//   the first could join the second (the half-space of a word), U+200D where
//   a letter is drawn joined towards a neighbour that does not join it;
// - U+200E or U+200F only where the layout needs them: before a run that
//   would not keep its order otherwise, and at the start of a line whose
//   first strong character would make an editor guess the wrong direction
//   (a line that neither our order nor ICU's inverse one lays out right,
//   rare, with stray closing brackets in a Latin run, is written as an
//   explicit override);
// - control bytes as the code page 437 symbols the text box shows for them
//   (TAB stays TAB), NUL as U+2400 SYMBOL FOR NULL, so no byte is lost and
//   no raw control (an ESC) reaches a terminal or a clipboard;
// - no margin padding: in a line holding Persian letters the spaces before
//   its first other byte (at its visual left edge) only pad it to the right
//   margin, and would become trailing spaces; they are dropped. Every other
//   space stays, so table rows keep their cells.
//
// ToVisual(ToLogical(line)) gives the line back, margin padding aside.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UBiDi;

namespace rt::iransystem {

// The characters of a logical line that have no Iran System form. They are
// never dropped unnoticed: each is counted and replaced (a combining mark by
// nothing, a letter with a decomposition by its base letter when that has a
// form, as alef with hamza by alef; anything else by '?').
struct Unmappable {
    std::size_t count = 0;
    std::size_t first = 0;  // 0-based code point index of the first one, when count > 0
};

// Converts lines in either direction, reusing its buffers and bidi objects:
// one per thread.
class UnicodeConverter {
public:
    UnicodeConverter();
    ~UnicodeConverter();
    UnicodeConverter(const UnicodeConverter&) = delete;
    UnicodeConverter& operator=(const UnicodeConverter&) = delete;

    // The logical text of one visual line, given without its line end.
    std::u16string toLogical(std::string_view line);
    // The same, with the byte of `line` each of its code units comes from
    // (both of lam-alef's letters from its one byte), -1 for a mark.
    std::u16string toLogical(std::string_view line, std::vector<std::int32_t>& cells);
    // The same, appended to `out` as UTF-8.
    void appendLogicalUtf8(std::string_view line, std::string& out);

    // The Iran System bytes of one logical line, given without its line end,
    // appended to `out`.
    Unmappable appendVisual(std::u16string_view line, std::string& out);

    // Lines simple enough to lay out without asking ICU are laid out by hand;
    // with this on, every line is also laid out by ICU and the result checked
    // (for tests: the hand-made layout must be the one ICU gives).
    void setAlwaysCheckLayout(bool on) { alwaysCheck_ = on; }
    // How often toLogical had to fall back to ICU's own inverse reordering.
    std::size_t inverseFallbacks() const { return inverseFallbacks_; }

private:
    struct Item;
    struct Span;
    bool orderLine(std::string_view line);
    bool orderRightToLeft();
    void orderLeftToRight();
    bool displays(int paragraphLevel);
    void orderByIcuInverse(int paragraphLevel);
    void orderByOverride(int paragraphLevel);
    void markFirstStrong();
    template <class Step, class Mark> void walk(Step step, Mark mark);
    // Not "emit": Qt code includes this header, and Qt makes that word a macro.
    template <class Sink> void write(Sink& sink);

    struct BidiDeleter {
        void operator()(UBiDi* b) const;
    };
    std::unique_ptr<UBiDi, BidiDeleter> forward_;
    std::unique_ptr<UBiDi, BidiDeleter> inverse_;
    std::string_view cells_;       // the line without its margin padding
    bool rightToLeft_ = false;
    bool direct_ = false;      // the order is the line's runs, with no mark: order_ is not built
    bool leadingRlm_ = false;  // a direct line that opens with a Latin run
    std::vector<Item> order_;      // the logical text, as cells and marks
    std::vector<Span> spans_;      // the digit and Latin runs of a right-to-left line
    std::vector<char16_t> open_;   // brackets opened in a run
    std::vector<std::size_t> at_;  // per character laid out: its code point index
    std::vector<std::uint8_t> joined_;  // per cell: how its glyph joins its neighbours
    std::vector<char> utf8_;
    std::u16string scratch_;
    std::u16string scratch2_;
    std::vector<int> map_;
    std::vector<unsigned char> levels_;
    bool alwaysCheck_ = false;
    std::size_t inverseFallbacks_ = 0;
};

// One-off conversions (each builds a converter).
std::u16string ToLogical(std::string_view line);
std::string ToVisual(std::u16string_view line, Unmappable* unmappable = nullptr);

}  // namespace rt::iransystem
