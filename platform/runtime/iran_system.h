#pragma once
// The Iran System code page as the "Iran System" font draws it: byte n is
// drawn as the shape of code n. Bytes 0x00-0x7F are ASCII, control bytes
// showing as the code page 437 symbols; 0x80-0xFF are Persian digits,
// punctuation, letter forms and box drawing, already in display order and
// already shaped.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace rt::iransystem {

// Bytes the code needs by name.
inline constexpr unsigned char kComma = 0x8A;
inline constexpr unsigned char kTatweel = 0x8B;  // the joining stroke: joins on both sides
inline constexpr unsigned char kQuestionMark = 0x8C;
inline constexpr unsigned char kTah = 0xAF;
inline constexpr unsigned char kBoxFirst = 0xB0;  // box drawing and shades run to kBoxLast
inline constexpr unsigned char kBoxBar = 0xB3;    // the light vertical: full height of the line
inline constexpr unsigned char kBoxLast = 0xDF;
inline constexpr unsigned char kZah = 0xE0;
// A single form, but its code point is followed by its final form.
inline constexpr unsigned char kLamAlef = 0xF2;
inline constexpr unsigned char kNoBreakSpace = 0xFF;

// Which forms of its letter one byte stands for. Where a byte serves two
// forms, the one drawn depends on its neighbour (see JoiningFormOf).
enum class Serves : std::uint8_t {
    OneForm,        // exactly its shape (digits, symbols, single forms)
    InitialMedial,  // shape is the initial form; medial when joined on its right
    FinalIsolated,  // shape is the isolated form; final when joined on its right
    AllForms,       // tah and zah: shape is the isolated form; any form by both neighbours
};

// The Unicode code point of the shape byte `b` stands for.
char32_t Shape(unsigned char b);

// No neighbour: the byte starts or ends its line.
constexpr int kNone = -1;

// The form of its letter a byte is drawn in, as the distance of the form's
// code point from the byte's shape: Shape(b) + JoiningForm is drawn.
enum class JoiningForm : std::uint8_t {
    Shape = 0,        // the shape itself
    JoinedRight = 1,  // medial for an initial shape, final for an isolated one, the final lam-alef
    JoinedLeft = 2,   // tah and zah: initial
    JoinedBoth = 3,   // tah and zah: medial
};

namespace detail {

enum : std::uint8_t {
    kServesMask = 3,       // the Serves value
    kLeftJoining = 4,      // a single form reaching out to the letter on its left
    kTakesRightJoin = 8,   // takes a join from the letter on its right, in some form it serves
};

constexpr bool isOneOf(unsigned char b, const unsigned char* set, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (set[i] == b) return true;
    return false;
}

constexpr std::uint8_t classify(unsigned char b)
{
    constexpr unsigned char allForms[] = {kTah, kZah};
    constexpr unsigned char initialMedial[] = {0x8E, 0x93, 0x95, 0x97, 0x99, 0x9B, 0x9D, 0x9F, 0xA1, 0xA8, 0xAA,
                                               0xAC, 0xAE, 0xEA, 0xEC, 0xEE, 0xF0, 0xF3, 0xF5, 0xF7, 0xFE};
    constexpr unsigned char finalIsolated[] = {0x92, 0x94, 0x96, 0x98, 0x9A, 0x9C, 0x9E, 0xA0, 0xA2,
                                               0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAB, 0xAD, 0xE9,
                                               0xEB, 0xED, 0xEF, 0xF1, 0xF4, 0xF6, 0xF8, 0xF9};
    // Initial and medial forms, and the tatweel.
    constexpr unsigned char leftJoining[] = {kTatweel, 0xE3, 0xE4, 0xE7, 0xE8, 0xFA, 0xFB};
    // Final and medial forms, the tatweel, and the lam-alef (it has a final form).
    constexpr unsigned char rightJoinable[] = {kTatweel, 0x91, 0xE2, 0xE3, 0xE6, 0xE7, 0xFA, 0xFC, kLamAlef};
    std::uint8_t c = 0;
    if (isOneOf(b, allForms, std::size(allForms))) c = std::uint8_t(Serves::AllForms);
    else if (isOneOf(b, initialMedial, std::size(initialMedial))) c = std::uint8_t(Serves::InitialMedial);
    else if (isOneOf(b, finalIsolated, std::size(finalIsolated))) c = std::uint8_t(Serves::FinalIsolated);
    if (isOneOf(b, leftJoining, std::size(leftJoining))) c |= kLeftJoining;
    if ((c & kServesMask) != 0 || isOneOf(b, rightJoinable, std::size(rightJoinable))) c |= kTakesRightJoin;
    return c;
}

struct Classes {
    std::uint8_t of[256];
};
constexpr Classes makeClasses()
{
    Classes t{};
    for (int b = 0; b < 256; ++b) t.of[b] = classify(static_cast<unsigned char>(b));
    return t;
}
inline constexpr Classes kClasses = makeClasses();

}  // namespace detail

constexpr Serves ServesOf(unsigned char b) { return Serves(detail::kClasses.of[b] & detail::kServesMask); }

// Whether `b` is drawn joined to the letter on its right when that letter
// reaches out towards it, in some form `b` serves.
constexpr bool TakesRightJoin(unsigned char b) { return detail::kClasses.of[b] & detail::kTakesRightJoin; }

// Whether the glyph drawn for `b` (with its left neighbour `left`) reaches
// out on its left side to join the letter there.
constexpr bool JoinsLeft(int left, unsigned char b)
{
    const std::uint8_t c = detail::kClasses.of[b];
    switch (Serves(c & detail::kServesMask)) {
    case Serves::InitialMedial: return true;
    case Serves::AllForms: return left != kNone && (detail::kClasses.of[left] & detail::kTakesRightJoin);
    case Serves::FinalIsolated: return false;
    case Serves::OneForm: return c & detail::kLeftJoining;
    }
    return false;
}

// Which form of its letter to draw for `b`, given the bytes to its left and
// to its right on the line (kNone at a line's edge). A byte serving two
// forms, and the lam-alef, is joined on its right when the letter there
// reaches out to it; tah and zah take any of their four forms by both
// neighbours. This picks a form of the same letter, never another letter.
constexpr JoiningForm JoiningFormOf(int left, unsigned char b, int right)
{
    const bool joinedOnRight = right != kNone && JoinsLeft(b, static_cast<unsigned char>(right));
    const JoiningForm onRight = joinedOnRight ? JoiningForm::JoinedRight : JoiningForm::Shape;
    switch (ServesOf(b)) {
    case Serves::InitialMedial:
    case Serves::FinalIsolated: return onRight;
    case Serves::AllForms: {
        const bool joinsLeft = left != kNone && (detail::kClasses.of[left] & detail::kTakesRightJoin);
        return JoiningForm(std::uint8_t(onRight) | (joinsLeft ? std::uint8_t(JoiningForm::JoinedLeft) : 0));
    }
    case Serves::OneForm: return b == kLamAlef ? onRight : JoiningForm::Shape;
    }
    return JoiningForm::Shape;
}

// The code point of `b`'s letter in `form`.
inline char32_t ShapeIn(unsigned char b, JoiningForm form) { return Shape(b) + char32_t(form); }

// How many forms byte `b` is drawn in: JoiningFormOf gives one below this.
constexpr int FormsOf(unsigned char b)
{
    switch (ServesOf(b)) {
    case Serves::InitialMedial:
    case Serves::FinalIsolated: return 2;
    case Serves::AllForms: return 4;
    case Serves::OneForm: return b == kLamAlef ? 2 : 1;
    }
    return 1;
}

// Box drawing and shades: drawn to the full height of the line.
constexpr bool IsBoxDrawing(unsigned char b) { return b >= kBoxFirst && b <= kBoxLast; }

// Part of a word, for selecting a word: ASCII letters, digits and '_',
// Persian digits and letters (not punctuation, box drawing or the no-break
// space).
bool IsWordByte(unsigned char b);

// How a font of character set 0 shows byte `b`: as character `b`, the
// control bytes as the code page 437 symbols.
char32_t Latin1Shape(unsigned char b);

}  // namespace rt::iransystem
