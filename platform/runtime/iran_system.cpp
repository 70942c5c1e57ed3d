#include "platform/runtime/iran_system.h"

#include <initializer_list>

namespace rt::iransystem {
namespace {

// Code page 437's symbols for the control bytes; NUL is a blank cell there.
constexpr char32_t kControls[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kUpper[128] = {
    0x06F0, 0x06F1, 0x06F2, 0x06F3, 0x06F4, 0x06F5, 0x06F6, 0x06F7,
    0x06F8, 0x06F9, 0x060C, 0x0640, 0x061F, 0xFE81, 0xFE8B, 0xFE80,
    0xFE8D, 0xFE8E, 0xFE8F, 0xFE91, 0xFB56, 0xFB58, 0xFE95, 0xFE97,
    0xFE99, 0xFE9B, 0xFE9D, 0xFE9F, 0xFB7A, 0xFB7C, 0xFEA1, 0xFEA3,
    0xFEA5, 0xFEA7, 0xFEA9, 0xFEAB, 0xFEAD, 0xFEAF, 0xFB8A, 0xFEB1,
    0xFEB3, 0xFEB5, 0xFEB7, 0xFEB9, 0xFEBB, 0xFEBD, 0xFEBF, 0xFEC1,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0xFEC5, 0xFEC9, 0xFECA, 0xFECC, 0xFECB, 0xFECD, 0xFECE, 0xFED0,
    0xFECF, 0xFED1, 0xFED3, 0xFED5, 0xFED7, 0xFB8E, 0xFB90, 0xFB92,
    0xFB94, 0xFEDD, 0xFEFB, 0xFEDF, 0xFEE1, 0xFEE3, 0xFEE5, 0xFEE7,
    0xFEED, 0xFEE9, 0xFEEC, 0xFEEB, 0xFBFD, 0xFBFC, 0xFBFE, 0x00A0,
};

constexpr bool isOneOf(unsigned char b, std::initializer_list<unsigned char> set)
{
    for (unsigned char s : set)
        if (s == b) return true;
    return false;
}

constexpr Serves servesOf(unsigned char b)
{
    if (isOneOf(b, {0xAF, 0xE0})) return Serves::AllForms;
    if (isOneOf(b, {0x8E, 0x93, 0x95, 0x97, 0x99, 0x9B, 0x9D, 0x9F, 0xA1, 0xA8, 0xAA, 0xAC, 0xAE,
                    0xEA, 0xEC, 0xEE, 0xF0, 0xF3, 0xF5, 0xF7, 0xFE}))
        return Serves::InitialMedial;
    if (isOneOf(b, {0x92, 0x94, 0x96, 0x98, 0x9A, 0x9C, 0x9E, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                    0xA9, 0xAB, 0xAD, 0xE9, 0xEB, 0xED, 0xEF, 0xF1, 0xF4, 0xF6, 0xF8, 0xF9}))
        return Serves::FinalIsolated;
    return Serves::OneForm;
}

// Single forms that reach out to the letter on their left: initial and
// medial forms, and the tatweel.
constexpr bool isLeftJoiningForm(unsigned char b) { return isOneOf(b, {0x8B, 0xE3, 0xE4, 0xE7, 0xE8, 0xFA, 0xFB}); }

// Single forms that take a join from the letter on their right: final and
// medial forms, and the tatweel.
constexpr bool isRightJoiningForm(unsigned char b)
{
    return isOneOf(b, {0x8B, 0x91, 0xE2, 0xE3, 0xE6, 0xE7, 0xFA, 0xFC});
}

// Whether `b` can take a join from the letter on its right in some form it
// serves. The lam-alef at 0xF2 has a final form.
constexpr bool canJoinRight(int b)
{
    if (b < 0x80) return false;
    const auto c = static_cast<unsigned char>(b);
    return servesOf(c) != Serves::OneForm || isRightJoiningForm(c) || c == 0xF2;
}

}  // namespace

char32_t Shape(unsigned char b)
{
    if (b < 0x20) return kControls[b];
    if (b == 0x7F) return 0x2302;  // code page 437's house
    if (b < 0x80) return b;
    return kUpper[b - 0x80];
}

Serves ServesOf(unsigned char b) { return servesOf(b); }

bool JoinsLeft(int left, unsigned char b)
{
    switch (servesOf(b)) {
    case Serves::InitialMedial: return true;
    case Serves::AllForms: return canJoinRight(left);
    case Serves::FinalIsolated: return false;
    case Serves::OneForm: return isLeftJoiningForm(b);
    }
    return false;
}

char32_t Glyph(int left, unsigned char b, int right)
{
    const char32_t shape = Shape(b);
    // The right neighbour's own left neighbour is `b`.
    const bool joinedOnRight = right != kNone && JoinsLeft(b, static_cast<unsigned char>(right));
    switch (servesOf(b)) {
    case Serves::InitialMedial:  // initial -> medial
    case Serves::FinalIsolated:  // isolated -> final
        return joinedOnRight ? shape + 1 : shape;
    case Serves::AllForms: {
        // isolated, final, initial, medial follow one another.
        const bool joinsLeft = canJoinRight(left);
        return shape + (joinsLeft ? 2 : 0) + (joinedOnRight ? 1 : 0);
    }
    case Serves::OneForm:
        if (b == 0xF2 && joinedOnRight) return 0xFEFC;  // final lam-alef
        return shape;
    }
    return shape;
}

bool IsWordByte(unsigned char b)
{
    if (b < 0x80) return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
    if (b == 0x8A || b == 0x8C || b == 0xFF) return false;  // comma, question mark, no-break space
    return !IsBoxDrawing(b);
}

}  // namespace rt::iransystem
