#include "platform/runtime/unicode_conversion.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/runtime/iran_system.h"

namespace rt::iransystem {

// One piece of the logical text: a cell of the line, or a mark.
struct UnicodeConverter::Item {
    int cell;       // index into the line's cells, or -1 for a mark
    char16_t mark;  // the mark, when cell < 0
    bool mirror;    // a cell at a right-to-left level: its mirror image
};

namespace {

constexpr char16_t kZwnj = 0x200C;
constexpr char16_t kZwj = 0x200D;
constexpr char16_t kLrm = 0x200E;
constexpr char16_t kRlm = 0x200F;
constexpr char16_t kPdf = 0x202C;
constexpr char16_t kLro = 0x202D;
constexpr char16_t kRlo = 0x202E;
constexpr char16_t kNullSymbol = 0x2400;  // SYMBOL FOR NULL
constexpr char16_t kHouse = 0x2302;       // code page 437's symbol for 0x7F
constexpr char16_t kLamWithAlefMadda = 0xFEF5;

constexpr unsigned char kAlefMadda = 0x8D;  // one form only: stands for the final one too
constexpr unsigned char kYehHamza = 0x8E;   // initial+medial only: stands for every form
constexpr unsigned char kAlefFinal = 0x91;
constexpr unsigned char kLamFinal = 0xF1;
constexpr unsigned char kLamInitial = 0xF3;

// How the letter of a cell joins, as Unicode's joining types say.
enum class Joining : std::uint8_t { None, Dual, Right, Causing };

struct CellInfo {
    char16_t cp = 0;        // what the cell is laid out as (a letter: its drawn form)
    char16_t mirrored = 0;  // cp's mirror image, or cp
    char16_t base[2] = {};  // a letter's logical text (lam-alef: two letters)
    std::uint8_t baseLength = 0;
    Joining joining = Joining::None;
    bool letter = false;     // a Persian letter: its line is right to left
    bool spanInner = false;  // may stand between the parts of a digit or Latin run
    bool closing = false;    // a closing bracket
    UCharDirection dir = U_OTHER_NEUTRAL;
    std::string utf8Base;  // for a cell that is not a letter: cp
    std::string utf8Mirrored;
};

// byteOf's marker for the lam-alef-madda ligature: two bytes.
constexpr std::int16_t kTwoBytes = -2;

// What the layout and the writer read of each byte, packed.
struct Hot {
    std::uint8_t dir;      // UCharDirection
    Joining joining;
    bool mirrors;          // has a mirror image
    bool pairedBracket;    // one of a pair of brackets
    std::uint8_t baseLength;    // UTF-8 bytes of the logical text
    std::uint8_t mirrorLength;  // UTF-8 bytes of the mirror image
    char base[4];
    char mirror[4];
    // How the glyph joins, as bits: reaches out on its left always (1), or
    // when the left neighbour takes a join (2); is joined on its right always
    // (4), or when the right neighbour reaches out (8); takes a join on its
    // right in some form (16).
    std::uint8_t join;
};

// What ToVisual asks of a character, per BMP code point.
enum : std::uint8_t {
    kLayoutControl = 1,  // invisible, only steers the layout: consumed
    kNeedsBidi = 2,      // right-to-left, an Arabic-Indic digit, or a layout control
};

struct Tables {
    std::array<CellInfo, 256> cell;
    std::vector<std::uint8_t> kind;   // per BMP code point
    std::vector<char16_t> mirrorOf;   // per BMP code point
    std::array<Hot, 256> hot;
    std::vector<std::int16_t> byteOf;  // per BMP code point: its byte, -1 for none
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string utf8Of(char32_t c)
{
    std::string s;
    appendUtf8(s, c);
    return s;
}

bool isLetterByte(unsigned char b) { return (b >= 0x8D && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE); }

// The Unicode letters a presentation form stands for, as ICU unshapes it.
std::u16string unshape(char16_t form)
{
    char16_t out[4] = {};
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = u_shapeArabic(&form, 1, out, 4,
                                    U_SHAPE_LETTERS_UNSHAPE | U_SHAPE_LENGTH_GROW_SHRINK |
                                        U_SHAPE_TEXT_DIRECTION_LOGICAL,
                                    &error);
    if (U_FAILURE(error) || n < 1 || n > 2) throw std::runtime_error("ICU cannot unshape a code page letter");
    return std::u16string(out, std::size_t(n));
}

Joining joiningOf(char32_t c)
{
    switch (u_getIntPropertyValue(c, UCHAR_JOINING_TYPE)) {
    case U_JT_DUAL_JOINING: return Joining::Dual;
    case U_JT_RIGHT_JOINING: return Joining::Right;
    case U_JT_JOIN_CAUSING: return Joining::Causing;
    default: return Joining::None;
    }
}

Tables buildTables()
{
    Tables t;
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<unsigned char>(i);
        CellInfo& c = t.cell[b];
        c.cp = char16_t(Shape(b));
        if (b == 0) c.cp = kNullSymbol;  // the text box's blank would come back as a space
        if (b == '\t') c.cp = u'\t';
        c.mirrored = char16_t(u_charMirror(c.cp));
        c.dir = u_charDirection(c.cp);
        c.closing = u_getIntPropertyValue(c.cp, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_CLOSE;
        c.spanInner = (b >= 0x20 && b < 0x7F && !u_isalnum(b)) || b == 0xFF;
        c.letter = isLetterByte(b);
        if (c.letter || b == 0x8B) {
            const std::u16string base = unshape(c.cp);
            c.baseLength = std::uint8_t(base.size());
            for (std::size_t k = 0; k < base.size(); ++k) c.base[k] = base[k];
            // Lam-alef joins on its right as lam does and never on its left, as alef.
            c.joining = base.size() == 2 ? Joining::Right : joiningOf(base[0]);
        } else {
            c.base[0] = c.cp;
            c.baseLength = 1;
        }
        for (int k = 0; k < c.baseLength; ++k) appendUtf8(c.utf8Base, c.base[k]);
        c.utf8Mirrored = utf8Of(c.mirrored);
    }
    for (int i = 0; i < 256; ++i) {
        const CellInfo& c = t.cell[std::size_t(i)];
        Hot& h = t.hot[std::size_t(i)];
        h.dir = std::uint8_t(c.dir);
        h.joining = c.joining;
        h.mirrors = c.mirrored != c.cp;
        h.pairedBracket = u_getIntPropertyValue(c.cp, UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE;
        h.baseLength = std::uint8_t(c.utf8Base.size());
        h.mirrorLength = std::uint8_t(c.utf8Mirrored.size());
        if (h.baseLength > 4 || h.mirrorLength > 4) throw std::logic_error("a cell's text is longer than planned");
        std::memcpy(h.base, c.utf8Base.data(), h.baseLength);
        std::memcpy(h.mirror, c.utf8Mirrored.data(), h.mirrorLength);
        // The text box's joining rule, as a table. Yeh with hamza has one
        // byte for every form, so its left side follows its neighbour.
        const auto b = static_cast<unsigned char>(i);
        bool always = JoinsLeft(kNone, b), never = !always;
        for (int left = 0; left < 256; ++left) {
            const bool j = JoinsLeft(left, b);
            always = always && j;
            never = never && !j;
            if (!always && !never && j != TakesRightJoin(static_cast<unsigned char>(left)))
                throw std::logic_error("the joining rule depends on more than the neighbour");
        }
        h.join = b == kYehHamza ? 2 : always ? 1 : never ? 0 : 2;
        // Alef madda has one byte for its isolated and final forms.
        h.join |= b == kAlefMadda || b == 0xF2 || ServesOf(b) != Serves::OneForm ? 8 : TakesRightJoin(b) ? 4 : 0;
        if (TakesRightJoin(b)) h.join |= 16;
    }

    std::vector<std::int16_t>& to = t.byteOf;
    to.assign(0x10000, -1);
    for (int b = 0x20; b < 0x7F; ++b) to[std::size_t(b)] = std::int16_t(b);
    to[u'\t'] = '\t';
    for (int b = 1; b < 0x20; ++b)
        if (b != '\t' && b != '\n' && b != '\r') to[Shape(static_cast<unsigned char>(b))] = std::int16_t(b);
    to[kNullSymbol] = 0;
    to[kHouse] = 0x7F;
    for (int i = 0x80; i < 0x100; ++i) {
        const auto b = static_cast<unsigned char>(i);
        const char16_t shape = char16_t(Shape(b));
        int forms = 1;
        if (isLetterByte(b)) {
            switch (ServesOf(b)) {
            case Serves::InitialMedial:
            case Serves::FinalIsolated: forms = 2; break;
            case Serves::AllForms: forms = 4; break;
            case Serves::OneForm: forms = b == 0xF2 ? 2 : 1; break;
            }
        }
        for (int k = 0; k < forms; ++k) to[shape + k] = std::int16_t(b);
    }
    // Forms the code page lacks take the one byte of their letter.
    to[0xFE82] = kAlefMadda;
    to[0xFE89] = to[0xFE8A] = kYehHamza;
    to[kLamWithAlefMadda] = to[kLamWithAlefMadda + 1] = kTwoBytes;
    // Arabic yeh, alef maksura and kaf are the same letters to a Persian
    // reader; Arabic-Indic digits the same digits.
    to[0xFEF1] = to[0xFEEF] = 0xFD;
    to[0xFEF2] = to[0xFEF0] = 0xFC;
    to[0xFEF3] = to[0xFEF4] = 0xFE;
    to[0xFED9] = to[0xFEDA] = 0xED;
    to[0xFEDB] = to[0xFEDC] = 0xEE;
    for (int d = 0; d < 10; ++d) to[0x0660 + d] = std::int16_t(0x80 + d);
    // Letters ICU leaves unshaped (none are known) fall back to a form of
    // their own: an isolated one where the code page has it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0x80; i < 0x100; ++i) {
            const auto b = static_cast<unsigned char>(i);
            const CellInfo& c = t.cell[b];
            if (!c.letter || c.baseLength != 1 || to[c.base[0]] != -1) continue;
            if (pass == 0 && ServesOf(b) == Serves::InitialMedial) continue;
            to[c.base[0]] = std::int16_t(b);
        }
    }
    t.kind.assign(0x10000, 0);
    t.mirrorOf.resize(0x10000);
    for (UChar32 c = 0; c < 0x10000; ++c) {
        const bool control = u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) || u_hasBinaryProperty(c, UCHAR_JOIN_CONTROL) ||
                             c == 0xFEFF;
        const UCharDirection d = u_charDirection(c);
        std::uint8_t k = control ? kLayoutControl | kNeedsBidi : 0;
        if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_ARABIC_NUMBER) k |= kNeedsBidi;
        t.kind[std::size_t(c)] = k;
        t.mirrorOf[std::size_t(c)] = char16_t(u_charMirror(c));
    }
    return t;
}

const Tables& tables()
{
    static const Tables t = buildTables();
    return t;
}

char16_t persianLetter(char16_t c)
{
    switch (c) {
    case 0x064A:                      // ARABIC LETTER YEH
    case 0x0649: return 0x06CC;       // ARABIC LETTER ALEF MAKSURA
    case 0x0643: return 0x06A9;       // ARABIC LETTER KAF
    default: return c;
    }
}


}  // namespace

void UnicodeConverter::BidiDeleter::operator()(UBiDi* b) const { ubidi_close(b); }

// A run of digits or Latin letters in a right-to-left line. Complete before
// the constructor, which clang needs to destroy the vector of them.
struct UnicodeConverter::Span {
    int begin;    // first cell
    int end;      // last cell
    bool lrm;     // needs a left-to-right mark before it
    bool rlm;     // needs a right-to-left mark after it
    bool simple;  // a plain number: digits, single separators between them
    bool brackets;  // holds a bracket, which may pair with one outside
};

UnicodeConverter::UnicodeConverter()
{
    tables();
    forward_.reset(ubidi_open());
    inverse_.reset(ubidi_open());
    if (!forward_ || !inverse_) throw std::bad_alloc();
    ubidi_setReorderingMode(inverse_.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    ubidi_setReorderingOptions(inverse_.get(), UBIDI_OPTION_INSERT_MARKS);
}

UnicodeConverter::~UnicodeConverter() = default;

// The logical order of a right-to-left line: read from the right, except
// that a Latin run (with the digits, ASCII spaces and punctuation between its
// parts: "Visual C# 2005", "Rb0027", a URL) and a number keep their order.
// Digits without Latin letters are grouped into numbers as a bidi renderer
// groups them ("1402/06/15", "120,000"; after Persian text "12 34" is two
// numbers read from the right), so that they need no marks. Marks go only
// where a run would otherwise fall apart or run into the next one. Returns
// whether the order is known to lay out as the line without asking ICU.
bool UnicodeConverter::orderRightToLeft()
{
    const Tables& t = tables();
    const int n = int(cells_.size());
    const auto* cells = reinterpret_cast<const unsigned char*>(cells_.data());
    auto info = [&](int i) -> const CellInfo& { return t.cell[cells[i]]; };
    auto dir = [&](int i) { return UCharDirection(t.hot[cells[i]].dir); };
    auto digit = [&](int i) { return i >= 0 && i < n && dir(i) == U_EUROPEAN_NUMBER; };
    auto persian = [&](int i) { return dir(i) == U_RIGHT_TO_LEFT_ARABIC || dir(i) == U_RIGHT_TO_LEFT; };

    std::vector<Span>& spans = spans_;
    spans.clear();
    bool terminators = false;  // ES or ET anywhere: groups ICU should confirm
    for (int i = 0; i < n; ++i) {
        const UCharDirection d = dir(i);
        terminators = terminators || d == U_EUROPEAN_NUMBER_SEPARATOR || d == U_EUROPEAN_NUMBER_TERMINATOR;
    }
    // Digits of a plain number, [begin, end], split as the bidi algorithm
    // joins them: before any Persian letter (European numbers) a single
    // separator or sign between digits and terminators beside them join;
    // after one (Arabic numbers) only a single common separator does.
    auto terminator = [&](int i) { return i >= 0 && i < n && dir(i) == U_EUROPEAN_NUMBER_TERMINATOR; };
    auto addNumbers = [&](int begin, int end, bool european) {
        for (int i = begin; i <= end;) {
            int first = i;
            if (european && terminator(i)) {
                // Signs before a number join it ("$100").
                int k = i;
                while (k <= end && terminator(k)) ++k;
                if (k > end || !digit(k)) {
                    i = k;
                    continue;
                }
            } else if (!digit(i)) {
                ++i;
                continue;
            }
            int last = first;
            while (last < end) {
                const int next = last + 1;
                const UCharDirection d = dir(next);
                if (d == U_EUROPEAN_NUMBER) {
                    last = next;
                } else if (european && d == U_EUROPEAN_NUMBER_TERMINATOR) {
                    int k = next;
                    while (k <= end && terminator(k)) ++k;
                    if (!digit(last) && !(k <= end && digit(k))) break;
                    last = k - 1;
                } else if ((d == U_COMMON_NUMBER_SEPARATOR || (european && d == U_EUROPEAN_NUMBER_SEPARATOR)) &&
                           digit(last) && next + 1 <= end && digit(next + 1)) {
                    last = next + 1;
                } else {
                    break;
                }
            }
            spans.push_back(Span{first, last, false, false, true, false});
            i = last + 1;
        }
    };
    for (int i = 0; i < n;) {
        if (dir(i) != U_LEFT_TO_RIGHT && dir(i) != U_EUROPEAN_NUMBER) {
            ++i;
            continue;
        }
        int end = i;
        bool latin = dir(i) == U_LEFT_TO_RIGHT;
        for (int j = i + 1; j < n; ++j) {
            const UCharDirection d = dir(j);
            if (d == U_LEFT_TO_RIGHT || d == U_EUROPEAN_NUMBER) {
                end = j;
                latin = latin || d == U_LEFT_TO_RIGHT;
            } else if (info(j).spanInner) {
            } else if (d == U_COMMON_NUMBER_SEPARATOR && j == end + 1 && digit(end) && digit(j + 1)) {
                // the code page's comma between two digits
            } else {
                break;
            }
        }
        if (!latin) {
            // Before a Persian letter in reading order (to the right) the
            // digits are Arabic numbers; before a Latin run or nothing, European.
            bool european = true;
            for (int j = end + 1; j < n; ++j) {
                if (persian(j)) {
                    european = false;
                    break;
                }
                if (dir(j) == U_LEFT_TO_RIGHT) break;
            }
            int b = i, e = end;
            if (european) {
                // Terminators beside the digits belong to the number.
                const int floor = spans.empty() ? 0 : spans.back().end + 1;
                while (b - 1 >= floor && dir(b - 1) == U_EUROPEAN_NUMBER_TERMINATOR) --b;
                while (e + 1 < n && dir(e + 1) == U_EUROPEAN_NUMBER_TERMINATOR) ++e;
            }
            addNumbers(b, e, european);
            i = e + 1;
            continue;
        }
        if (end + 1 < n && info(end + 1).closing) {
            // "f(x)": the closing bracket belongs to the run that opened it.
            std::vector<char16_t>& open = open_;
            open.clear();
            for (int k = i; k <= end; ++k) {
                const CellInfo& c = info(k);
                if (c.closing) {
                    if (!open.empty() && char16_t(u_getBidiPairedBracket(open.back())) == c.cp) open.pop_back();
                } else if (u_getIntPropertyValue(c.cp, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_OPEN) {
                    open.push_back(c.cp);
                }
            }
            if (!open.empty() && char16_t(u_getBidiPairedBracket(open.back())) == info(end + 1).cp) ++end;
        }
        // A Latin run that starts with a digit keeps its order only as
        // left-to-right text.
        bool brackets = false;
        for (int k = i; k <= end; ++k) brackets = brackets || t.hot[static_cast<unsigned char>(cells_[std::size_t(k)])].pairedBracket;
        spans.push_back(Span{i, end, dir(i) != U_LEFT_TO_RIGHT, true, false, brackets});
        i = end + 1;
    }
    // After a Latin run, the next run would join it (its digits taken for
    // Latin, the spaces between for Latin) unless a Persian character stands
    // between, and so would a currency or percent sign right after it: a
    // right-to-left mark keeps them apart.
    for (std::size_t k = 0; k < spans.size(); ++k) {
        Span& s = spans[k];
        const bool latin = s.rlm;
        s.rlm = false;
        if (!latin) continue;
        // A sign right after it would join it too ("2005" then "$").
        if (terminator(s.begin - 1)) {
            s.rlm = true;
            continue;
        }
        if (k == 0) continue;
        bool persianBetween = false;
        for (int j = spans[k - 1].end + 1; j < s.begin && !persianBetween; ++j) persianBetween = persian(j);
        s.rlm = !persianBetween;
    }

    // Known without ICU: with no sign or terminator in the line, numbers and
    // Latin runs that need no mark and hold no bracket lay out as runs of
    // their own between right-to-left text (digits in a Latin run turn Latin
    // after its first letter, the rest resolves right to left).
    bool known = !terminators;
    for (const Span& s : spans) known = known && (s.simple || (!s.lrm && !s.rlm && !s.brackets));
    order_.clear();
    if (known && !alwaysCheck_) {
        // Written straight from the runs, with no order to build.
        direct_ = true;
        for (int i = n - 1; i >= 0; --i) {
            const UCharDirection d = dir(i);
            if (d == U_LEFT_TO_RIGHT) leadingRlm_ = true;
            if (d == U_LEFT_TO_RIGHT || persian(i)) break;
        }
        return true;
    }
    int k = int(spans.size()) - 1;
    for (int i = n - 1; i >= 0;) {
        if (k >= 0 && spans[std::size_t(k)].end == i) {
            const Span& s = spans[std::size_t(k)];
            if (s.lrm) order_.push_back(Item{-1, kLrm, false});
            for (int j = s.begin; j <= s.end; ++j) order_.push_back(Item{j, 0, false});
            if (s.rlm) order_.push_back(Item{-1, kRlm, false});
            i = s.begin - 1;
            --k;
        } else {
            const CellInfo& c = info(i);
            order_.push_back(Item{i, 0, c.mirrored != c.cp});
            --i;
        }
    }
    return known;
}

// Visits the logical text in order: step(cell, mirrored) for a cell,
// mark(c) for a mark.
template <class Step, class Mark>
inline void UnicodeConverter::walk(Step step, Mark mark)
{
    if (!direct_) {
        for (const Item& it : order_) {
            if (it.cell < 0) mark(it.mark);
            else step(it.cell, it.mirror);
        }
        return;
    }
    const int n = int(cells_.size());
    if (!rightToLeft_) {
        for (int i = 0; i < n; ++i) step(i, false);
        return;
    }
    if (leadingRlm_) mark(kRlm);
    const Tables& t = tables();
    const auto* cells = reinterpret_cast<const unsigned char*>(cells_.data());
    int k = int(spans_.size()) - 1;
    for (int i = n - 1; i >= 0;) {
        if (k >= 0 && spans_[std::size_t(k)].end == i) {
            const Span& s = spans_[std::size_t(k)];
            for (int j = s.begin; j <= s.end; ++j) step(j, false);
            i = s.begin - 1;
            --k;
        } else {
            step(i, t.hot[cells[i]].mirrors);
            --i;
        }
    }
}

void UnicodeConverter::orderLeftToRight()
{
    order_.clear();
    for (int i = 0; i < int(cells_.size()); ++i) order_.push_back(Item{i, 0, false});
}

// Whether a bidi renderer lays the logical text out as the line.
bool UnicodeConverter::displays(int paragraphLevel)
{
    const Tables& t = tables();
    scratch_.clear();
    for (const Item& it : order_) {
        if (it.cell < 0) {
            scratch_ += it.mark;
            continue;
        }
        const CellInfo& c = t.cell[static_cast<unsigned char>(cells_[std::size_t(it.cell)])];
        scratch_ += it.mirror ? c.mirrored : c.cp;
    }
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(forward_.get(), scratch_.data(), int32_t(scratch_.size()), UBiDiLevel(paragraphLevel), nullptr,
                  &error);
    scratch2_.resize(scratch_.size() + 1);
    const int32_t n =
        ubidi_writeReordered(forward_.get(), scratch2_.data(), int32_t(scratch2_.size()),
                             UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &error);
    if (U_FAILURE(error) || std::size_t(n) != cells_.size()) return false;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (scratch2_[i] != t.cell[static_cast<unsigned char>(cells_[i])].cp) return false;
    return true;
}

// ICU's own inverse reordering, with the marks it finds needed. Its order is
// sound but less natural ("2005 #Visual C" for "Visual C# 2005" between
// Persian words), so it serves only where ours does not lay out right.
void UnicodeConverter::orderByIcuInverse(int paragraphLevel)
{
    const Tables& t = tables();
    ++inverseFallbacks_;
    scratch_.clear();
    for (char b : cells_) scratch_ += t.cell[static_cast<unsigned char>(b)].cp;
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(inverse_.get(), scratch_.data(), int32_t(scratch_.size()), UBiDiLevel(paragraphLevel), nullptr,
                  &error);
    scratch2_.resize(scratch_.size() * 3 + 8);
    const int32_t n = ubidi_writeReordered(inverse_.get(), scratch2_.data(), int32_t(scratch2_.size()),
                                           UBIDI_DO_MIRRORING, &error);
    // ICU writes the visual map to its own result length, which can exceed
    // what writeReordered returned (F4 4F 29 32 09 86 4F 29: 10 against 9).
    map_.resize(std::size_t(std::max<int32_t>({n, ubidi_getResultLength(inverse_.get()), 0})));
    if (U_SUCCESS(error)) ubidi_getVisualMap(inverse_.get(), map_.data(), &error);
    order_.clear();
    if (U_FAILURE(error) || ubidi_getResultLength(inverse_.get()) != n) return;
    for (int32_t k = 0; k < n; ++k) {
        if (map_[std::size_t(k)] == UBIDI_MAP_NOWHERE) {
            order_.push_back(Item{-1, scratch2_[std::size_t(k)], false});
        } else {
            const int cell = map_[std::size_t(k)];
            const CellInfo& c = t.cell[static_cast<unsigned char>(cells_[std::size_t(cell)])];
            order_.push_back(Item{cell, 0, scratch2_[std::size_t(k)] != c.cp});
        }
    }
}

// The last resort, sound for any line: an explicit override.
void UnicodeConverter::orderByOverride(int paragraphLevel)
{
    const Tables& t = tables();
    order_.clear();
    const int n = int(cells_.size());
    if (paragraphLevel == 1) {
        order_.push_back(Item{-1, kRlo, false});
        for (int i = n - 1; i >= 0; --i) {
            const CellInfo& c = t.cell[static_cast<unsigned char>(cells_[std::size_t(i)])];
            order_.push_back(Item{i, 0, c.mirrored != c.cp});
        }
    } else {
        order_.push_back(Item{-1, kLro, false});
        for (int i = 0; i < n; ++i) order_.push_back(Item{i, 0, false});
    }
    order_.push_back(Item{-1, kPdf, false});
}

// An editor that takes a paragraph's direction from its first strong
// character must find the line's own direction there.
void UnicodeConverter::markFirstStrong()
{
    const Tables& t = tables();
    int first = -1;  // 0 left to right, 1 right to left
    bool digits = false;
    for (const Item& it : order_) {
        const UCharDirection d =
            it.cell < 0 ? u_charDirection(it.mark) : t.cell[static_cast<unsigned char>(cells_[std::size_t(it.cell)])].dir;
        digits = digits || d == U_EUROPEAN_NUMBER;
        if (d == U_LEFT_TO_RIGHT || d == U_LEFT_TO_RIGHT_OVERRIDE || d == U_LEFT_TO_RIGHT_EMBEDDING) {
            first = 0;
            break;
        }
        if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_RIGHT_TO_LEFT_OVERRIDE ||
            d == U_RIGHT_TO_LEFT_EMBEDDING) {
            first = 1;
            break;
        }
    }
    if (rightToLeft_) {
        if (first != 1) order_.insert(order_.begin(), Item{-1, kRlm, false});
        return;
    }
    if (first == 0) return;
    bool needed = first == 1;
    if (first == -1) {
        // No strong character: laid out right to left, the line reads the
        // same only if it is its own mirror image (digits need ICU to tell).
        const int n = int(cells_.size());
        if (digits) {
            needed = !displays(1);
        } else {
            for (int i = 0; i < n / 2 && !needed; ++i) {
                const CellInfo& a = t.cell[static_cast<unsigned char>(cells_[std::size_t(i)])];
                const CellInfo& b = t.cell[static_cast<unsigned char>(cells_[std::size_t(n - 1 - i)])];
                needed = a.cp != b.mirrored;
            }
            if (n % 2 == 1 && !needed) {
                const CellInfo& m = t.cell[static_cast<unsigned char>(cells_[std::size_t(n / 2)])];
                needed = m.cp != m.mirrored;
            }
        }
    }
    if (needed) order_.insert(order_.begin(), Item{-1, kLrm, false});
}

bool UnicodeConverter::orderLine(std::string_view line)
{
    const Tables& t = tables();
    rightToLeft_ = false;
    for (char b : line)
        if (t.cell[static_cast<unsigned char>(b)].letter) {
            rightToLeft_ = true;
            break;
        }
    std::size_t start = 0;
    if (rightToLeft_)
        while (start < line.size() && line[start] == ' ') ++start;
    cells_ = line.substr(start);
    direct_ = false;
    leadingRlm_ = false;
    const int level = rightToLeft_ ? 1 : 0;
    bool known;
    if (rightToLeft_) {
        known = orderRightToLeft();
        if (direct_) return true;
    } else {
        // Left to right with no Persian character: kept as it is. Its first
        // strong character, a Latin letter, gives its direction.
        known = true;
        bool latinFirst = false, strongSeen = false;
        for (char b : cells_) {
            const UCharDirection d = t.cell[static_cast<unsigned char>(b)].dir;
            if (d == U_RIGHT_TO_LEFT_ARABIC || d == U_RIGHT_TO_LEFT) known = false;
            if (!strongSeen && (d == U_LEFT_TO_RIGHT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_RIGHT_TO_LEFT)) {
                strongSeen = true;
                latinFirst = d == U_LEFT_TO_RIGHT;
            }
        }
        if (known && latinFirst && !alwaysCheck_) {
            direct_ = true;
            return false;
        }
        orderLeftToRight();
    }
    if ((!known || alwaysCheck_) && !displays(level)) {
        orderByIcuInverse(level);
        if (!displays(level)) orderByOverride(level);
    }
    markFirstStrong();
    return rightToLeft_;
}

namespace {

struct Utf16Sink {
    std::u16string& out;
    std::vector<std::int32_t>* cells = nullptr;  // per code unit: its byte in the line, -1 for a mark
    std::int32_t first = 0;                      // the byte of the first cell
    void mark(char16_t c)
    {
        out += c;
        if (cells) cells->push_back(-1);
    }
    void cell(const CellInfo& c, const Hot&, bool mirror, int index)
    {
        if (mirror) out += c.mirrored;
        else out.append(c.base, c.baseLength);
        if (cells) cells->resize(out.size(), first + index);
    }
};

// Writes into room made beforehand: at most 4 bytes a cell, 3 a mark, and
// three joining controls between two cells.
struct Utf8Sink {
    char* p;
    void mark(char16_t c)
    {
        p[0] = char(0xE0 | (c >> 12));
        p[1] = char(0x80 | ((c >> 6) & 0x3F));
        p[2] = char(0x80 | (c & 0x3F));
        p += 3;
    }
    void cell(const CellInfo&, const Hot& h, bool mirror, int)
    {
        std::memcpy(p, mirror ? h.mirror : h.base, 4);
        p += mirror ? h.mirrorLength : h.baseLength;
    }
};

}  // namespace

// Writes the logical text, with the joining controls that keep every letter
// in the form it is drawn in.
template <class Sink>
void UnicodeConverter::write(Sink& sink)
{
    const Tables& t = tables();
    // Per cell: 1 its glyph reaches out on its left, 2 it is joined on its right.
    const std::size_t n = cells_.size();
    const auto* cells = reinterpret_cast<const unsigned char*>(cells_.data());
    const Hot* hot = t.hot.data();
    joined_.resize(n);
    unsigned rightReaches = 0;
    for (std::size_t i = n; i-- > 0;) {
        const unsigned f = hot[cells[i]].join;
        const unsigned leftTakes = i > 0 ? hot[cells[i - 1]].join >> 4 : 0;
        const unsigned reaches = (f & 1) | ((f >> 1) & leftTakes & 1);
        const unsigned right = ((f >> 2) | ((f >> 3) & rightReaches)) & 1;
        joined_[i] = std::uint8_t(reaches | right << 1);
        rightReaches = reaches;
    }
    // Between logical neighbours a and b (-1: a mark or the line's edge).
    auto joins = [&](int a, int b) __attribute__((always_inline)) {
        const Joining ja = a >= 0 ? hot[cells[a]].joining : Joining::None;
        const Joining jb = b >= 0 ? hot[cells[b]].joining : Joining::None;
        const bool aSide = ja == Joining::Dual;
        const bool bSide = jb == Joining::Dual || jb == Joining::Right;
        if (!aSide && !bSide) return;
        const bool natural = (ja == Joining::Dual || ja == Joining::Causing) && jb != Joining::None;
        const bool aJoined = aSide && (joined_[std::size_t(a)] & 1);
        const bool bJoined = bSide && (joined_[std::size_t(b)] & 2);
        if (natural && aJoined && bJoined) {
            // Lam drawn apart from a final alef: joined, but not as the ligature.
            const unsigned char la = cells[a], lb = cells[b];
            if ((la == kLamFinal || la == kLamInitial) && lb == kAlefFinal) {
                sink.mark(kZwj);
                sink.mark(kZwnj);
                sink.mark(kZwj);
            }
            return;
        }
        if ((!aSide || aJoined == natural) && (!bSide || bJoined == natural)) return;
        if (aSide) sink.mark(aJoined ? kZwj : kZwnj);
        if (bSide && !(aSide && !aJoined && !bJoined)) sink.mark(bJoined ? kZwj : kZwnj);
    };
    int previous = -1;
    walk(
        [&](int cell, bool mirror) __attribute__((always_inline)) {
            joins(previous, cell);
            const unsigned char b = cells[cell];
            sink.cell(t.cell[b], hot[b], mirror, cell);
            previous = cell;
        },
        [&](char16_t m) {
            joins(previous, -1);
            sink.mark(m);
            previous = -1;
        });
    joins(previous, -1);
}

std::u16string UnicodeConverter::toLogical(std::string_view line)
{
    orderLine(line);
    std::u16string out;
    Utf16Sink sink{out};
    write(sink);
    return out;
}

std::u16string UnicodeConverter::toLogical(std::string_view line, std::vector<std::int32_t>& cells)
{
    orderLine(line);
    std::u16string out;
    cells.clear();
    Utf16Sink sink{out, &cells, std::int32_t(cells_.data() - line.data())};
    write(sink);
    return out;
}

void UnicodeConverter::appendLogicalUtf8(std::string_view line, std::string& out)
{
    orderLine(line);
    const std::size_t room = (direct_ ? cells_.size() : order_.size()) * 13 + 16;
    if (utf8_.size() < room) utf8_.resize(room);
    Utf8Sink sink{utf8_.data()};
    write(sink);
    out.append(utf8_.data(), std::size_t(sink.p - utf8_.data()));
}

Unmappable UnicodeConverter::appendVisual(std::u16string_view line, std::string& out)
{
    const Tables& t = tables();
    Unmappable unmappable;
    auto noForm = [&](std::size_t index) {
        if (unmappable.count++ == 0) unmappable.first = index;
    };
    // The text to lay out: every character with a form, the layout controls,
    // and a replacement for each character without a form.
    std::u16string& text = scratch_;
    text.clear();
    at_.clear();
    bool rightToLeft = false, bidi = false;
    std::size_t index = 0;
    for (std::size_t i = 0; i < line.size(); ++index) {
        UChar32 c;
        U16_NEXT(line.data(), i, line.size(), c);
        char16_t w = 0;
        if (c == 0) {
            w = kNullSymbol;
        } else if (c < 0x20 && c != '\t') {
            if (c != '\n' && c != '\r') w = char16_t(Shape(static_cast<unsigned char>(c)));
        } else if (c == 0x7F) {
            w = kHouse;
        } else if (c <= 0xFFFF && !U16_IS_SURROGATE(c)) {
            if (t.kind[std::size_t(c)] & kLayoutControl) {
                text += char16_t(c);
                at_.push_back(index);
                bidi = true;
                continue;
            }
            const char16_t p = persianLetter(char16_t(c));
            const auto mirror = char16_t(u_charMirror(c));
            if (t.byteOf[p] != -1) w = p;
            // The mirror image of a symbol the code page has, as ToLogical
            // writes it in right-to-left text (U+2BFE for byte 0x1C's right
            // angle): a right-to-left level draws it as that symbol.
            else if (mirror != c && t.byteOf[mirror] != -1) w = char16_t(c);
        }
        if (w == 0) {
            noForm(index);
            const int8_t category = u_charType(c);
            if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK) continue;
            w = u'?';
            UErrorCode error = U_ZERO_ERROR;
            char16_t decomposition[8];
            const int32_t n = unorm2_getDecomposition(unorm2_getNFDInstance(&error), c, decomposition, 8, &error);
            if (U_SUCCESS(error) && n > 0 && !U16_IS_SURROGATE(decomposition[0]) &&
                t.byteOf[persianLetter(decomposition[0])] != -1)
                w = persianLetter(decomposition[0]);
        }
        const std::int16_t b = t.byteOf[w];
        if (b == kTwoBytes || (b >= 0 && t.cell[std::size_t(b)].letter)) rightToLeft = true;
        if (t.kind[w] & kNeedsBidi) bidi = true;
        text += w;
        at_.push_back(index);
    }

    // Shape in logical order. Bidi controls are transparent to joining, but
    // ICU would let them break it, so it shapes the text without them.
    std::u16string& bare = scratch2_;
    bare.clear();
    map_.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((t.kind[c] & kLayoutControl) && c != kZwnj && c != kZwj) continue;
        bare += text[i];
        map_.push_back(int(i));
    }
    std::u16string shaped(text.size(), char16_t(0));  // 0: nothing to draw
    if (!bare.empty()) {
        // Lam + alef become one ligature, so the shaped text is shorter by
        // one for each pair; the rest is one for one.
        std::u16string s(bare.size(), char16_t(0));
        UErrorCode error = U_ZERO_ERROR;
        const int32_t m = u_shapeArabic(bare.data(), int32_t(bare.size()), s.data(), int32_t(s.size()),
                                        U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_GROW_SHRINK |
                                            U_SHAPE_TEXT_DIRECTION_LOGICAL,
                                        &error);
        if (U_FAILURE(error)) throw std::runtime_error("ICU cannot shape a line");
        std::size_t k = 0, o = 0;
        for (; k < bare.size() && o < std::size_t(m); ++k, ++o) {
            const char16_t c = s[o];
            if (!(t.kind[bare[k]] & kLayoutControl)) shaped[std::size_t(map_[k])] = c;
            if (c >= 0xFEF5 && c <= 0xFEFC && bare[k] == 0x0644) ++k;  // the alef went into the ligature
        }
        if (k != bare.size() || o != std::size_t(m)) throw std::runtime_error("ICU shaped a line unexpectedly");
    }

    auto put = [&](std::size_t j, char16_t c, bool rtlLevel) {
        const std::int16_t b = t.byteOf[c];
        if (b == -1) {
            // Not expected (every character was checked above), but never silent.
            noForm(at_[j]);
            out += '?';
        } else if (b == kTwoBytes) {
            // Lam with alef madda: the code page draws the two letters.
            out += char(rtlLevel ? kAlefMadda : kLamInitial);
            out += char(rtlLevel ? kLamInitial : kAlefMadda);
        } else {
            out += char(b);
        }
    };
    if (!bidi && !rightToLeft) {
        for (std::size_t j = 0; j < shaped.size(); ++j)
            if (shaped[j]) put(j, shaped[j], false);
        return unmappable;
    }
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(forward_.get(), text.data(), int32_t(text.size()), rightToLeft ? 1 : 0, nullptr, &error);
    std::vector<int>& visual = map_;
    visual.resize(text.size());
    const UBiDiLevel* levels = nullptr;
    if (U_SUCCESS(error) && !text.empty()) {
        ubidi_getVisualMap(forward_.get(), visual.data(), &error);
        levels = ubidi_getLevels(forward_.get(), &error);
    }
    if (U_FAILURE(error)) throw std::runtime_error("ICU cannot lay out a line");
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int j = visual[k];
        char16_t c = shaped[std::size_t(j)];
        if (!c) continue;
        const bool odd = levels[j] & 1;
        if (odd) c = t.mirrorOf[c];
        put(std::size_t(j), c, odd);
    }
    return unmappable;
}

std::u16string ToLogical(std::string_view line)
{
    UnicodeConverter converter;
    return converter.toLogical(line);
}

std::string ToVisual(std::u16string_view line, Unmappable* unmappable)
{
    UnicodeConverter converter;
    std::string out;
    const Unmappable u = converter.appendVisual(line, out);
    if (unmappable) *unmappable = u;
    return out;
}

}  // namespace rt::iransystem
