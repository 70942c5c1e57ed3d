#include "platform/runtime/text_search.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/runtime/iran_system.h"
#include "platform/runtime/text_layout.h"
#include "platform/runtime/unicode_conversion.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rt {
namespace {

constexpr char16_t kAlef = 0x0627;
constexpr char16_t kLam = 0x0644;
constexpr char16_t kTatweelChar = 0x0640;
constexpr unsigned char kLamAlefByte = iransystem::kLamAlef;
constexpr unsigned char kTatweelByte = iransystem::kTatweel;

// Steers layout or joining only: not part of what a reader reads.
bool isIgnorable(char16_t c)
{
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
           c == 0xFEFF || c == 0x061C;
}

// A letter a tatweel after it only stretches: not a digit or a mark of
// punctuation of the Arabic block.
bool isArabicLetter(char16_t c)
{
    return c >= 0x0620 && c <= 0x06FF && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9) &&
           c != kTatweelChar && c != 0x060C && c != 0x061B && c != 0x061F && c != 0x066A && c != 0x066B &&
           c != 0x066C && c != 0x06D4;
}

char16_t foldChar(char16_t c)
{
    if (c >= 'A' && c <= 'Z') return char16_t(c - 'A' + 'a');
    if (c >= 0x06F0 && c <= 0x06F9) return char16_t('0' + (c - 0x06F0));
    if (c >= 0x0660 && c <= 0x0669) return char16_t('0' + (c - 0x0660));
    switch (c) {
    case 0x064A:  // ARABIC LETTER YEH
    case 0x0649: return 0x06CC;  // ARABIC LETTER ALEF MAKSURA
    case 0x0643: return 0x06A9;  // ARABIC LETTER KAF
    case 0x0623:                 // ALEF WITH HAMZA ABOVE
    case 0x0625:                 // ALEF WITH HAMZA BELOW
    case 0x0671: return kAlef;   // ALEF WASLA
    case 0x00A0: return u' ';
    default: return c;
    }
}

struct ByteSet {
    std::array<bool, 256> has{};
    void add(unsigned char b) { has[b] = true; }
    void add(const ByteSet& o)
    {
        for (int b = 0; b < 256; ++b) has[std::size_t(b)] = has[std::size_t(b)] || o.has[std::size_t(b)];
    }
    bool operator[](unsigned char b) const { return has[b]; }
    bool empty() const { return std::none_of(has.begin(), has.end(), [](bool x) { return x; }); }
};

// What each byte reads as on its own, folded; and the letters of the code
// page by the bytes that draw them.
struct ByteTexts {
    std::array<std::u16string, 256> text;
    ByteSet letterBytes;  // Persian letters, lam-alef among them
};

const ByteTexts& byteTexts()
{
    static const ByteTexts t = [] {
        ByteTexts t;
        iransystem::UnicodeConverter converter;
        for (int b = 0; b < 256; ++b) {
            if (b == '\n' || b == '\r') continue;
            const std::string one(1, char(b));
            t.text[std::size_t(b)] = FoldForSearch(converter.toLogical(one));
            if (IsPersianLetter(static_cast<unsigned char>(b))) t.letterBytes.add(static_cast<unsigned char>(b));
        }
        return t;
    }();
    return t;
}

// The bytes whose own text is `c` (lam-alef, two letters, not among them).
ByteSet bytesReading(char16_t c)
{
    const ByteTexts& t = byteTexts();
    ByteSet s;
    for (int b = 0; b < 256; ++b)
        if (t.text[std::size_t(b)].size() == 1 && t.text[std::size_t(b)][0] == c) s.add(static_cast<unsigned char>(b));
    return s;
}

// How often a byte comes in Persian and English text, roughly (per mille),
// to pick the rarest neighbours of a query to look for first.
double byteWeight(unsigned char b)
{
    static const std::array<double, 256> weights = [] {
        std::array<double, 256> w{};
        w.fill(0.5);
        w[' '] = 150;
        w[0xFF] = 5;
        const char* english = "etaoinshrdlucmfwypvbgkjqxz";
        const double englishWeights[] = {12, 9, 8, 7.5, 7, 6.7, 6.3, 6, 6, 4.3, 4, 2.8, 2.8, 2.4, 2.2, 2.4,
                                         2,  1.9, 1, 1.5, 2, 0.8, 0.15, 0.1, 0.15, 0.07};
        for (int i = 0; english[i]; ++i) {
            w[static_cast<unsigned char>(english[i])] = englishWeights[i] * 0.5;
            w[static_cast<unsigned char>(english[i] - 'a' + 'A')] = englishWeights[i] * 0.1;
        }
        for (int d = 0; d < 10; ++d) {
            w[std::size_t('0' + d)] = 3;
            w[std::size_t(0x80 + d)] = 3;
        }
        // Persian letters by how often they are written, each form alike.
        struct LetterWeight {
            char16_t letter;
            double weight;
        };
        const LetterWeight persian[] = {
            {kAlef, 110}, {0x06CC, 90}, {0x0646, 60}, {0x0631, 60}, {0x062F, 50}, {0x0648, 50}, {0x0647, 50},
            {0x0645, 45}, {0x062A, 40}, {0x0628, 35}, {0x0633, 30}, {0x06A9, 25}, {kLam, 25},   {0x0634, 20},
            {0x0632, 15}, {0x062E, 12}, {0x06AF, 10}, {0x0641, 10}, {0x0642, 10}, {0x0639, 10}, {0x062C, 10},
            {0x062D, 8},  {0x067E, 6},  {0x0622, 5},  {0x0686, 4},  {0x0635, 4},  {0x0637, 3},  {0x0630, 2},
            {0x0636, 2},  {0x063A, 2},  {0x0638, 1},  {0x062B, 1},  {0x0698, 0.5}, {0x0626, 1}, {0x0621, 0.5},
        };
        const ByteTexts& t = byteTexts();
        for (int b = 0; b < 256; ++b) {
            const std::u16string& text = t.text[std::size_t(b)];
            if (text.empty()) continue;
            for (const LetterWeight& l : persian)
                if (text[0] == l.letter) w[std::size_t(b)] = l.weight;
        }
        w[kLamAlefByte] = 10;
        return w;
    }();
    return weights[b];
}

double setWeight(const ByteSet& s)
{
    double w = 0;
    for (int b = 0; b < 256; ++b)
        if (s[static_cast<unsigned char>(b)]) w += byteWeight(static_cast<unsigned char>(b));
    return w;
}

// One letter, digit or Latin letter of a word of the query, as its bytes
// can draw it. A lam followed by alef is one token: the lam-alef byte, or
// alef's byte then lam's (the file holds them in display order).
struct Token {
    ByteSet set;       // the letter's bytes; for lam + alef, alef's
    ByteSet second;    // for lam + alef: lam's
    bool lamAlef = false;
    ByteSet firstBytes() const
    {
        ByteSet s = set;
        if (lamAlef) s.add(kLamAlefByte);
        return s;
    }
    ByteSet lastBytes() const
    {
        if (!lamAlef) return set;
        ByteSet s = second;
        s.add(kLamAlefByte);
        return s;
    }
};

// A word of the query: Persian letters (in the file from right to left, a
// tatweel allowed between any two), or Latin letters and digits (left to
// right, but either way round: a line whose runs the layout cannot keep
// apart is read as a right-to-left override, digits and all), its tokens in
// the order the file holds them.
// Whether a tatweel may stand between two tokens: between Persian letters.
enum class Tatweel : std::uint8_t { No, Between };
// Whether the file may hold a word's tokens the other way round too.
enum class Order : std::uint8_t { AsGiven, EitherWay };

struct Segment {
    std::vector<Token> tokens;
    std::vector<Token> backwards;  // the tokens the other way round, for Order::EitherWay
    Tatweel tatweel = Tatweel::No;
    Order order = Order::AsGiven;
};

// Where the bytes are looked at first: the last byte of token `k` of
// segment `segment` (`first`), and the first byte of token k + 1 right
// after it (`second`, a tatweel allowed); or, for a word of one token, its
// first byte alone.
struct Anchor {
    std::size_t segment = 0;
    std::size_t token = 0;
    bool pair = false;
    ByteSet first, second;
};

constexpr std::uint64_t kNowhere = ~std::uint64_t(0);

// Byte-at-a-time and AVX2 lookups of `anchor` in the bytes: `a` at a
// position and `b` after it, or for a word either way round also `b` then `a`.
struct AnchorScan {
    ByteSet a, b;
    bool pair = false;
    Order order = Order::AsGiven;
    bool avx2 = false;
#if defined(__x86_64__)
    // Nibble tables (as in Hyperscan's "shufti"): a byte is in the set when
    // lo[byte & 15] & hi[byte >> 4] is not zero. Up to eight groups of
    // bytes are exact; more are merged, which only lets more bytes through.
    alignas(32) std::uint8_t loA[32], hiA[32], loB[32], hiB[32];
#endif

    static void tables(const ByteSet& s, std::uint8_t* lo, std::uint8_t* hi)
    {
        // Group the high nibbles by the set of low nibbles they take.
        std::vector<std::uint16_t> groups;
        std::array<int, 16> groupOf{};
        for (int h = 0; h < 16; ++h) {
            std::uint16_t lows = 0;
            for (int l = 0; l < 16; ++l)
                if (s[static_cast<unsigned char>(h * 16 + l)]) lows = std::uint16_t(lows | (1u << l));
            groupOf[std::size_t(h)] = -1;
            if (!lows) continue;
            const auto it = std::find(groups.begin(), groups.end(), lows);
            if (it != groups.end()) {
                groupOf[std::size_t(h)] = int(it - groups.begin());
            } else {
                groupOf[std::size_t(h)] = int(groups.size());
                groups.push_back(lows);
            }
        }
        while (groups.size() > 8) {
            // Merge the last group into the seventh (h keeps its bit).
            const int last = int(groups.size()) - 1;
            groups[7] = std::uint16_t(groups[7] | groups[std::size_t(last)]);
            for (int& g : groupOf)
                if (g == last) g = 7;
            groups.pop_back();
        }
        std::memset(lo, 0, 32);
        std::memset(hi, 0, 32);
        for (int h = 0; h < 16; ++h)
            if (groupOf[std::size_t(h)] >= 0) hi[h] = hi[h + 16] = std::uint8_t(1u << groupOf[std::size_t(h)]);
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (int l = 0; l < 16; ++l)
                if (groups[g] & (1u << l)) {
                    lo[l] = std::uint8_t(lo[l] | (1u << g));
                    lo[l + 16] = lo[l];
                }
    }

    void prepare(ScanPath path)
    {
#if defined(__x86_64__)
        avx2 = path == ScanPath::Avx2 && HasScanPath(ScanPath::Avx2);
        tables(a, loA, hiA);
        tables(b, loB, hiB);
#else
        (void)path;
#endif
    }

    bool at(const unsigned char* d, std::uint64_t size, std::uint64_t p) const
    {
        if (!pair) return a[d[p]];
        if (p + 1 >= size) return false;
        return (a[d[p]] && b[d[p + 1]]) || (order == Order::EitherWay && b[d[p]] && a[d[p + 1]]);
    }

#if defined(__x86_64__)
    // Bit i set where position base + i may be a candidate (32 positions;
    // reads d[base + 32] for a pair).
    [[gnu::target("avx2")]] static inline __m256i notIn(__m256i v, const std::uint8_t* lo, const std::uint8_t* hi)
    {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i l = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(lo)),
                                              _mm256_and_si256(v, nibble));
        const __m256i h = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(hi)),
                                              _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
        return _mm256_cmpeq_epi8(_mm256_and_si256(l, h), _mm256_setzero_si256());
    }

    // Bit i set where position base + i may be a candidate (32 positions;
    // reads d[base + 32] for a pair).
    [[gnu::target("avx2")]] std::uint32_t mask32(const unsigned char* d, std::uint64_t base) const
    {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + base));
        __m256i out = notIn(v0, loA, hiA);
        if (pair) {
            const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + base + 1));
            out = _mm256_or_si256(out, notIn(v1, loB, hiB));
            if (order == Order::EitherWay)
                out = _mm256_and_si256(out, _mm256_or_si256(notIn(v0, loB, hiB), notIn(v1, loA, hiA)));
        }
        return ~std::uint32_t(_mm256_movemask_epi8(out));
    }
#endif

    // The first candidate in [from, to), or kNowhere.
    std::uint64_t next(const unsigned char* d, std::uint64_t size, std::uint64_t from, std::uint64_t to) const
    {
        std::uint64_t p = from;
#if defined(__x86_64__)
        if (avx2) {
            for (; p + 33 <= size && p + 32 <= to; p += 32) {
                if (const std::uint32_t m = mask32(d, p)) {
                    for (std::uint32_t bits = m; bits; bits &= bits - 1) {
                        const std::uint64_t q = p + unsigned(__builtin_ctz(bits));
                        if (at(d, size, q)) return q;  // exact, where groups were merged
                    }
                }
            }
        }
#endif
        for (; p < to; ++p)
            if (at(d, size, p)) return p;
        return kNowhere;
    }

    // The last candidate in [from, to), or kNowhere.
    std::uint64_t previous(const unsigned char* d, std::uint64_t size, std::uint64_t from, std::uint64_t to) const
    {
        std::uint64_t p = to;
#if defined(__x86_64__)
        if (avx2) {
            // 32 positions before p read up to d[p]: the last one alone.
            if (p > from && p + 1 > size) {
                if (at(d, size, p - 1)) return p - 1;
                --p;
            }
            for (; p >= from + 32; p -= 32) {
                if (const std::uint32_t m = mask32(d, p - 32)) {
                    for (std::uint32_t bits = m; bits;) {
                        const unsigned top = 31u - unsigned(__builtin_clz(bits));
                        const std::uint64_t q = p - 32 + top;
                        if (at(d, size, q)) return q;
                        bits &= ~(1u << top);
                    }
                }
            }
        }
#endif
        for (; p > from; --p)
            if (at(d, size, p - 1)) return p - 1;
        return kNowhere;
    }
};

}  // namespace

void FoldForSearch(std::u16string_view text, FoldedText& out)
{
    out.text.clear();
    out.from.clear();
    out.to.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = foldChar(text[i]);
        if (isIgnorable(c)) continue;
        if (c == kTatweelChar && !out.text.empty() && isArabicLetter(out.text.back())) continue;
        if (c == u' ' && !out.text.empty() && out.text.back() == u' ') {
            out.to.back() = std::uint32_t(i + 1);
            continue;
        }
        out.text += c;
        out.from.push_back(std::uint32_t(i));
        out.to.push_back(std::uint32_t(i + 1));
    }
}

std::u16string FoldForSearch(std::u16string_view text)
{
    FoldedText f;
    FoldForSearch(text, f);
    return std::move(f.text);
}

struct TextSearch::Compiled {
    std::u16string folded;
    bool impossible = false;  // a character no byte shows
    std::vector<Segment> segments;
    Anchor anchor;
    AnchorScan scan;
    iransystem::UnicodeConverter converter;
    // Buffers for one unit.
    std::u16string logical;
    std::vector<std::int32_t> cells;
    FoldedText foldedLine;
};

// A stretch of a line searched as one: a whole line, or a piece of a long
// one. Its logical text is that of [lo, hi); its matches are those that
// begin in [acceptLo, acceptHi).
struct TextSearch::Unit {
    Line line;
    std::uint64_t piece = 0;
    std::uint64_t lo = 0, hi = 0;
    std::uint64_t acceptLo = 0, acceptHi = 0;
    Direction reading = Direction::LeftToRight;
    friend bool operator==(const Unit& a, const Unit& b) { return a.line.number == b.line.number && a.piece == b.piece; }
};

namespace {

// The byte after token `t` when it starts at `q`, or kNowhere.
std::uint64_t tokenForward(const Token& t, const unsigned char* d, std::uint64_t q, std::uint64_t hi, Tatweel tatweel)
{
    if (q >= hi) return kNowhere;
    if (!t.lamAlef) return t.set[d[q]] ? q + 1 : kNowhere;
    if (d[q] == kLamAlefByte) return q + 1;
    if (!t.set[d[q]]) return kNowhere;
    std::uint64_t r = q + 1;
    if (tatweel == Tatweel::Between)
        while (r < hi && d[r] == kTatweelByte) ++r;
    return r < hi && t.second[d[r]] ? r + 1 : kNowhere;
}

// The first byte of token `t` when it ends at `q` (its last byte), or kNowhere.
std::uint64_t tokenBackward(const Token& t, const unsigned char* d, std::uint64_t q, std::uint64_t lo, Tatweel tatweel)
{
    if (q < lo || q == kNowhere) return kNowhere;
    if (!t.lamAlef) return t.set[d[q]] ? q : kNowhere;
    if (d[q] == kLamAlefByte) return q;
    if (!t.second[d[q]] || q == lo) return kNowhere;
    std::uint64_t r = q - 1;
    if (tatweel == Tatweel::Between)
        while (r > lo && d[r] == kTatweelByte) --r;
    return t.set[d[r]] ? r : kNowhere;
}

// Whether `tokens` start at `q` within [.., hi).
bool tokensAt(const std::vector<Token>& tokens, Tatweel tatweel, const unsigned char* d, std::uint64_t q,
              std::uint64_t hi)
{
    for (std::size_t j = 0; j < tokens.size(); ++j) {
        if (j > 0 && tatweel == Tatweel::Between)
            while (q < hi && d[q] == kTatweelByte) ++q;
        q = tokenForward(tokens[j], d, q, hi, tatweel);
        if (q == kNowhere) return false;
    }
    return true;
}

// Whether `tokens` lie whole within [lo, hi) with the last byte of token
// `k` at `p` and token k + 1 after it.
bool tokensAround(const std::vector<Token>& tokens, Tatweel tatweel, std::size_t k, const unsigned char* d,
                  std::uint64_t p, std::uint64_t lo, std::uint64_t hi)
{
    std::uint64_t q = p;
    for (std::size_t j = k + 1; j-- > 0;) {
        const std::uint64_t b = tokenBackward(tokens[j], d, q, lo, tatweel);
        if (b == kNowhere) return false;
        if (j == 0) break;
        if (b == lo) return false;
        q = b - 1;
        if (tatweel == Tatweel::Between)
            while (q > lo && d[q] == kTatweelByte) --q;
    }
    q = p + 1;
    for (std::size_t j = k + 1; j < tokens.size(); ++j) {
        if (tatweel == Tatweel::Between)
            while (q < hi && d[q] == kTatweelByte) ++q;
        q = tokenForward(tokens[j], d, q, hi, tatweel);
        if (q == kNowhere) return false;
    }
    return true;
}

// Whether segment `s` starts at `q` within [.., hi), either way round where it may.
bool segmentAt(const Segment& s, const unsigned char* d, std::uint64_t q, std::uint64_t hi)
{
    return tokensAt(s.tokens, s.tatweel, d, q, hi) ||
           (s.order == Order::EitherWay && tokensAt(s.backwards, s.tatweel, d, q, hi));
}

// Whether the anchor's candidate at `p` is the whole of its segment within
// [lo, hi). Backwards, the pair at the anchor is token k + 1 then token k.
bool segmentAround(const Segment& s, const Anchor& a, const unsigned char* d, std::uint64_t p, std::uint64_t lo,
                   std::uint64_t hi)
{
    if (!a.pair) return segmentAt(s, d, p, hi);
    if (tokensAround(s.tokens, s.tatweel, a.token, d, p, lo, hi)) return true;
    return s.order == Order::EitherWay && tokensAround(s.backwards, s.tatweel, s.tokens.size() - 2 - a.token, d, p, lo, hi);
}

// The order of matches within a unit: reading order.
struct Key {
    std::int64_t a, b;
    friend auto operator<=>(const Key&, const Key&) = default;
};

Key keyOf(Direction reading, const TextMatch& m)
{
    if (reading == Direction::RightToLeft) return {-std::int64_t(m.end.value), -std::int64_t(m.begin.value)};
    return {std::int64_t(m.begin.value), std::int64_t(m.end.value)};
}

bool isLongLine(const Line& l) { return l.end.value - l.begin.value > kLongLine; }

// Which way a line's matches come: a long line's in pieces, from the left.
Direction readingOf(const TextDocument& doc, const Line& l)
{
    return isLongLine(l) ? Direction::LeftToRight : LineDirection(doc, l);
}

}  // namespace

TextSearch::TextSearch(std::u16string_view query, ScanPath path) : c_(std::make_unique<Compiled>())
{
    Compiled& c = *c_;
    c.folded = FoldForSearch(query);
    const std::u16string& q = c.folded;
    if (q.empty()) return;

    // Each character must be shown by some byte, or nothing can match.
    const ByteTexts& texts = byteTexts();
    std::vector<ByteSet> classes(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) {
        classes[i] = bytesReading(q[i]);
        ByteSet shown = classes[i];
        // A bracket in right-to-left text reads as its mirror image.
        const auto mirror = char16_t(u_charMirror(q[i]));
        if (mirror != q[i]) shown.add(bytesReading(mirror));
        if (q[i] == kLam || q[i] == kAlef) shown.add(kLamAlefByte);
        if (shown.empty()) c.impossible = true;
    }
    if (c.impossible) return;

    // The words: runs of Persian letters, and runs of Latin letters and digits.
    const auto persian = [&](std::size_t i) {
        if (!(q[i] == kLam || q[i] == kAlef) && classes[i].empty()) return false;
        for (int b = 0; b < 256; ++b)
            if (classes[i][static_cast<unsigned char>(b)] && !texts.letterBytes[static_cast<unsigned char>(b)])
                return false;
        return true;
    };
    const auto latin = [&](std::size_t i) { return (q[i] >= 'a' && q[i] <= 'z') || (q[i] >= '0' && q[i] <= '9'); };
    for (std::size_t i = 0; i < q.size();) {
        const bool p = persian(i), l = latin(i);
        if (!p && !l) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < q.size() && (p ? persian(end) : latin(end))) ++end;
        Segment s;
        s.tatweel = p ? Tatweel::Between : Tatweel::No;
        s.order = p ? Order::AsGiven : Order::EitherWay;
        for (std::size_t k = i; k < end; ++k) {
            Token t;
            if (p && q[k] == kLam && k + 1 < end && q[k + 1] == kAlef) {
                t.lamAlef = true;
                t.set = classes[k + 1];
                t.second = classes[k];
                ++k;
            } else {
                t.set = classes[k];
                // The word may begin at the alef of a lam-alef, or end at its lam.
                if (p && k == i && q[k] == kAlef) t.set.add(kLamAlefByte);
                if (p && k + 1 == end && q[k] == kLam) t.set.add(kLamAlefByte);
            }
            s.tokens.push_back(t);
        }
        if (p) std::reverse(s.tokens.begin(), s.tokens.end());
        if (s.order == Order::EitherWay) s.backwards.assign(s.tokens.rbegin(), s.tokens.rend());
        c.segments.push_back(std::move(s));
        i = end;
    }

    // The anchor: the rarest pair of neighbours of any word; a word of one
    // token alone; or, with no word at all, the rarest character.
    double best = -1;
    for (std::size_t si = 0; si < c.segments.size(); ++si) {
        const Segment& s = c.segments[si];
        for (std::size_t k = 0; k + 1 < s.tokens.size(); ++k) {
            Anchor a;
            a.segment = si;
            a.token = k;
            a.pair = true;
            a.first = s.tokens[k].lastBytes();
            a.second = s.tokens[k + 1].firstBytes();
            if (s.tatweel == Tatweel::Between) a.second.add(kTatweelByte);
            const double w = setWeight(a.first) * setWeight(a.second) / 1000;
            if (best < 0 || w < best) {
                best = w;
                c.anchor = a;
            }
        }
        if (s.tokens.size() == 1) {
            Anchor a;
            a.segment = si;
            a.first = s.tokens[0].firstBytes();
            const double w = setWeight(a.first);
            if (best < 0 || w < best) {
                best = w;
                c.anchor = a;
            }
        }
    }
    if (best < 0) {
        for (std::size_t i = 0; i < q.size(); ++i) {
            ByteSet shown = classes[i];
            const auto mirror = char16_t(u_charMirror(q[i]));
            if (mirror != q[i]) shown.add(bytesReading(mirror));
            const double w = setWeight(shown);
            if (best < 0 || w < best) {
                best = w;
                c.anchor = Anchor{};
                c.anchor.segment = c.segments.size();  // none
                c.anchor.first = shown;
            }
        }
    }
    c.scan.a = c.anchor.first;
    c.scan.b = c.anchor.second;
    c.scan.pair = c.anchor.pair;
    if (c.anchor.segment < c.segments.size()) c.scan.order = c.segments[c.anchor.segment].order;
    c.scan.prepare(path);
}

TextSearch::~TextSearch() = default;

const std::u16string& TextSearch::folded() const { return c_->folded; }

void TextSearch::matchesOf(const TextDocument& doc, const Unit& u, std::vector<TextMatch>& out)
{
    Compiled& c = *c_;
    const auto* d = reinterpret_cast<const unsigned char*>(doc.bytes().data());
    const std::uint64_t size = doc.size();

    // The bytes first: the anchor where its word is whole, then every other word.
    bool may = false;
    for (std::uint64_t p = u.lo; p < u.hi;) {
        p = c.scan.next(d, size, p, u.hi);
        if (p == kNowhere) break;
        if (c.anchor.segment >= c.segments.size() ||
            segmentAround(c.segments[c.anchor.segment], c.anchor, d, p, u.lo, u.hi)) {
            may = true;
            break;
        }
        ++p;
    }
    if (!may) return;
    for (std::size_t si = 0; si < c.segments.size(); ++si) {
        if (si == c.anchor.segment) continue;
        const Segment& s = c.segments[si];
        ByteSet first = s.tokens[0].firstBytes();
        if (s.order == Order::EitherWay) first.add(s.tokens.back().firstBytes());
        bool found = false;
        for (std::uint64_t q = u.lo; q < u.hi && !found; ++q) found = first[d[q]] && segmentAt(s, d, q, u.hi);
        if (!found) return;
    }

    // Then the logical text.
    const std::string_view bytes = doc.bytes().substr(std::size_t(u.lo), std::size_t(u.hi - u.lo));
    c.logical = c.converter.toLogical(bytes, c.cells);
    FoldForSearch(c.logical, c.foldedLine);
    const std::u16string_view text = c.foldedLine.text;
    const std::size_t first = out.size();
    for (std::size_t at = text.find(c.folded); at != std::u16string_view::npos; at = text.find(c.folded, at + 1)) {
        const std::uint32_t from = c.foldedLine.from[at], to = c.foldedLine.to[at + c.folded.size() - 1];
        std::int64_t lowest = -1, highest = -1;
        for (std::uint32_t k = from; k < to; ++k) {
            const std::int32_t cell = c.cells[k];
            if (cell < 0) continue;
            if (lowest < 0 || cell < lowest) lowest = cell;
            if (cell > highest) highest = cell;
        }
        if (lowest < 0) continue;
        const TextMatch m{ByteOffset{u.lo + std::uint64_t(lowest)}, ByteOffset{u.lo + std::uint64_t(highest) + 1}};
        if (m.begin.value < u.acceptLo || m.begin.value >= u.acceptHi) continue;
        out.push_back(m);
    }
    const Direction reading = u.reading;
    std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
              [reading](const TextMatch& a, const TextMatch& b) { return keyOf(reading, a) < keyOf(reading, b); });
    out.erase(std::unique(out.begin() + std::ptrdiff_t(first), out.end()), out.end());
}

namespace {

// The unit of a short line, or piece `piece` of a long one.
template <class Unit>
Unit unitOf(const TextDocument& doc, const Line& l, std::uint64_t piece)
{
    Unit u;
    u.line = l;
    if (!isLongLine(l)) {
        u.lo = u.acceptLo = l.begin.value;
        u.hi = u.acceptHi = l.end.value;
        u.reading = readingOf(doc, l);
        return u;
    }
    u.piece = piece;
    u.acceptLo = l.begin.value + piece * kLongLine;
    u.acceptHi = std::min(l.end.value, u.acceptLo + kLongLine);
    u.lo = std::max(l.begin.value, u.acceptLo >= kPieceContext ? u.acceptLo - kPieceContext : 0);
    u.hi = std::min(l.end.value, u.acceptHi + kPieceContext);
    return u;
}

}  // namespace

TextMatch SearchStartOf(const TextDocument& doc, const Line& l)
{
    const ByteOffset at = readingOf(doc, l) == Direction::RightToLeft ? l.end : l.begin;
    return {at, at};
}

TextMatch SearchStartBefore(const TextDocument& doc, TextMatch range)
{
    const ByteOffset at = readingOf(doc, doc.lineAt(range.begin)) == Direction::RightToLeft ? range.end : range.begin;
    return {at, at};
}

void TextSearch::matchesIn(const TextDocument& doc, const Line& l, ByteOffset from, ByteOffset to,
                           std::vector<TextMatch>& out)
{
    out.clear();
    if (c_->folded.empty() || c_->impossible) return;
    std::vector<TextMatch> all;
    if (!isLongLine(l)) {
        matchesOf(doc, unitOf<Unit>(doc, l, 0), all);
    } else {
        // A match that meets [from, to) begins at most a piece's context before it.
        const std::uint64_t lo = std::max(l.begin.value, from.value >= kPieceContext ? from.value - kPieceContext : 0);
        const std::uint64_t hi = std::min(l.end.value, to.value);
        for (std::uint64_t piece = (lo - l.begin.value) / kLongLine;
             l.begin.value + piece * kLongLine <= hi && l.begin.value + piece * kLongLine < l.end.value; ++piece)
            matchesOf(doc, unitOf<Unit>(doc, l, piece), all);
    }
    for (const TextMatch& m : all)
        if (m.begin < to && from < m.end) out.push_back(m);
}

template <class Pick>
std::optional<TextMatch> TextSearch::scan(const TextDocument& doc, std::uint64_t lo, std::uint64_t hi,
                                          std::uint64_t countLo, std::uint64_t countHi, SearchDirection direction,
                                          SearchControl* control, bool& cancelled, Pick pick)
{
    // Looked over a chunk at a time, so that a cancel is seen within a
    // millisecond or so and progress moves.
    constexpr std::uint64_t kChunk = 1 << 20;
    Compiled& c = *c_;
    const auto* d = reinterpret_cast<const unsigned char*>(doc.bytes().data());
    const std::uint64_t size = doc.size();
    std::vector<TextMatch> matches;
    std::optional<Unit> done[2];  // the last units searched
    const auto searchUnit = [&](const Unit& u) -> std::optional<TextMatch> {
        for (const auto& o : done)
            if (o && *o == u) return std::nullopt;
        done[1] = done[0];
        done[0] = u;
        matches.clear();
        matchesOf(doc, u, matches);
        return matches.empty() ? std::nullopt : pick(u, matches);
    };
    const auto stop = [&] {
        if (control && control->cancel.load(std::memory_order_relaxed)) cancelled = true;
        return cancelled;
    };
    // Progress counts the bytes of [countLo, countHi) passed over, so that
    // what a wrap looks at again is not counted twice.
    const auto advance = [&](std::uint64_t a, std::uint64_t b) {
        if (a > b) std::swap(a, b);
        a = std::max(a, countLo);
        b = std::min(b, countHi);
        if (control && a < b) control->searched.fetch_add(b - a, std::memory_order_relaxed);
    };

    if (direction == SearchDirection::Forward) {
        std::uint64_t p = lo;
        while (p < hi) {
            if (stop()) return std::nullopt;
            const std::uint64_t chunkEnd = std::min(hi, p + kChunk);
            const std::uint64_t q = c.scan.next(d, size, p, chunkEnd);
            if (q == kNowhere) {
                advance(p, chunkEnd);
                p = chunkEnd;
                continue;
            }
            const Line l = doc.lineAt(ByteOffset{q});
            std::uint64_t resume;
            if (!isLongLine(l)) {
                if (auto m = searchUnit(unitOf<Unit>(doc, l, 0))) return m;
                resume = l.next.value;
            } else {
                const std::uint64_t piece = (q - l.begin.value) / kLongLine;
                const Unit u = unitOf<Unit>(doc, l, piece);
                // A match with its anchor here may begin in the piece before.
                if (piece > 0 && q - u.acceptLo < kPieceContext)
                    if (auto m = searchUnit(unitOf<Unit>(doc, l, piece - 1))) return m;
                if (auto m = searchUnit(u)) return m;
                resume = u.acceptHi;
            }
            resume = std::max(resume, q + 1);
            advance(p, std::min(resume, hi));
            p = resume;
        }
        return std::nullopt;
    }

    std::uint64_t p = hi;
    while (p > lo) {
        if (stop()) return std::nullopt;
        const std::uint64_t chunkStart = p - lo > kChunk ? p - kChunk : lo;
        const std::uint64_t q = c.scan.previous(d, size, chunkStart, p);
        if (q == kNowhere) {
            advance(chunkStart, p);
            p = chunkStart;
            continue;
        }
        const Line l = doc.lineAt(ByteOffset{q});
        std::uint64_t resume;
        if (!isLongLine(l)) {
            if (auto m = searchUnit(unitOf<Unit>(doc, l, 0))) return m;
            resume = l.begin.value;
        } else {
            const std::uint64_t piece = (q - l.begin.value) / kLongLine;
            const Unit u = unitOf<Unit>(doc, l, piece);
            if (auto m = searchUnit(u)) return m;
            if (piece > 0 && q - u.acceptLo < kPieceContext)
                if (auto m = searchUnit(unitOf<Unit>(doc, l, piece - 1))) return m;
            resume = u.acceptLo;
        }
        resume = std::min(resume, q);
        advance(std::max(resume, lo), p);
        p = resume;
    }
    return std::nullopt;
}

SearchOutcome TextSearch::find(const TextDocument& doc, TextMatch from, SearchDirection direction,
                               SearchControl* control)
{
    SearchOutcome outcome;
    const Compiled& c = *c_;
    if (c.folded.empty() || c.impossible || doc.size() == 0) {
        if (control) control->searched.fetch_add(doc.size(), std::memory_order_relaxed);
        return outcome;
    }
    if (from.end < from.begin) std::swap(from.begin, from.end);
    from.end = std::min(from.end, ByteOffset{doc.size()});
    from.begin = std::min(from.begin, from.end);

    const Line home = doc.lineAt(from.begin);
    const bool homeLong = isLongLine(home);
    const Direction homeReading = readingOf(doc, home);
    const Key fromKey = keyOf(homeReading, from);
    const auto after = [&](const Unit& u, const TextMatch& m) {
        return u.line.number > home.number || (u.line.number == home.number && keyOf(u.reading, m) > fromKey);
    };
    const auto before = [&](const Unit& u, const TextMatch& m) {
        return u.line.number < home.number || (u.line.number == home.number && keyOf(u.reading, m) < fromKey);
    };
    const std::uint64_t size = doc.size();
    // Where the matches of the home line around `from` may have their anchors.
    const std::uint64_t homeLo = homeLong ? from.begin.value : home.begin.value;
    const std::uint64_t homeHi = homeLong ? std::min(home.end.value, from.end.value + kPieceContext) : home.end.value;
    bool cancelled = false;

    if (direction == SearchDirection::Forward) {
        outcome.match = scan(doc, homeLo, size, homeLo, size, direction, control, cancelled,
                             [&](const Unit& u, const std::vector<TextMatch>& ms) -> std::optional<TextMatch> {
                                 for (const TextMatch& m : ms)
                                     if (after(u, m)) return m;
                                 return std::nullopt;
                             });
        if (!outcome.match && !cancelled) {
            outcome.match = scan(doc, 0, homeHi, 0, homeLo, direction, control, cancelled,
                                 [&](const Unit&, const std::vector<TextMatch>& ms) { return std::optional(ms.front()); });
            outcome.wrapped = outcome.match.has_value();
        }
    } else {
        outcome.match = scan(doc, 0, homeHi, 0, homeHi, direction, control, cancelled,
                             [&](const Unit& u, const std::vector<TextMatch>& ms) -> std::optional<TextMatch> {
                                 for (auto it = ms.rbegin(); it != ms.rend(); ++it)
                                     if (before(u, *it)) return *it;
                                 return std::nullopt;
                             });
        if (!outcome.match && !cancelled) {
            outcome.match = scan(doc, homeLo, size, homeHi, size, direction, control, cancelled,
                                 [&](const Unit&, const std::vector<TextMatch>& ms) { return std::optional(ms.back()); });
            outcome.wrapped = outcome.match.has_value();
        }
    }
    outcome.cancelled = cancelled;
    if (cancelled) outcome.match.reset();
    return outcome;
}

}  // namespace rt
