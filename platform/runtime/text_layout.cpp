/*
 * Lays a document's lines out in cells and converts between cells, scroll positions and pixels.
 * Samples of the bytes decide which way a line or the whole text reads, and that sets the cell
 * where a line starts. TextLayout joins the document's measures with the view's size, edge and
 * scroll; new positions are kept within maxScroll, and hit turns a point back into a byte. The
 * scroll bar functions squeeze 64-bit positions into int, and one scale must serve both
 * directions.
 */
#include "platform/runtime/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {
namespace {

// Scroll bars take int values; past this, they count in larger steps.
constexpr std::uint64_t kBarLimit = std::uint64_t(1) << 30;

// a / b rounded up, for any a (a + b - 1 could wrap).
constexpr std::uint64_t divideUp(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

// Whether `bytes` hold a Persian letter.
bool holdsPersianLetter(std::string_view bytes)
{
    for (const char c : bytes)
        if (IsPersianLetter(static_cast<unsigned char>(c))) return true;
    return false;
}

// Whether the first two cells of a line are blank: a TAB, or a space and
// a space or TAB.
bool paddedAtTheLeft(std::string_view text)
{
    if (text.empty()) return false;
    if (text[0] == '\t') return true;
    return text.size() > 1 && text[0] == ' ' && (text[1] == ' ' || text[1] == '\t');
}

bool readsFromTheRight(const TextDocument& doc, const Line& l, Placement placement)
{
    return placement == Placement::Reading && LineDirection(doc, l) == Direction::RightToLeft;
}

}  // namespace

bool IsPersianLetter(unsigned char b)
{
    // TextDirection repeats these inclusive ranges as vector constants; change both together.
    return (b >= 0x8D && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE);
}

Direction LineDirection(const TextDocument& doc, const Line& l)
{
    const std::string_view text = doc.text(l);
    // Reading only the two ends bounds the cost of a huge line; a Persian letter found solely in
    // the unread middle leaves the line left to right. The samples may overlap, which does no
    // harm.
    const std::size_t n = std::size_t(std::min<std::uint64_t>(text.size(), kLineSampleBytes));
    const bool persian =
        holdsPersianLetter(text.substr(0, n)) || (text.size() > n && holdsPersianLetter(text.substr(text.size() - n)));
    return persian ? Direction::RightToLeft : Direction::LeftToRight;
}

Direction TextDirection(const TextDocument& doc)
{
    // One pass over the sample, 64 bytes at a time: where its Persian
    // letters, Latin letters and line ends are. Walking it line by line took
    // a fifth as long as indexing the whole of a small file. A CR LF is two
    // ends with nothing between them, which counts as no line.
    const std::string_view sample = doc.bytes().substr(0, std::size_t(kTextSampleBytes));
    const auto* d = reinterpret_cast<const unsigned char*>(sample.data());
    std::uint64_t persian = 0, latin = 0;
    bool linePersian = false, lineLatin = false;
    const auto endLine = [&] {
        // A line holding both kinds of letter counts as Persian, one holding neither counts for
        // nothing.
        if (linePersian) ++persian;
        else if (lineLatin) ++latin;
        linePersian = lineLatin = false;
    };
    // The bits of the bytes [from, to) of a group.
    const auto span = [](unsigned from, unsigned to) {
        // Shifting by 64 is undefined, so both limits are handled apart; `from` is 64 after a line
        // end in a group's last byte. For example, span(2, 5) is binary 11100.
        const std::uint64_t below = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
        return from >= 64 ? 0 : below & (~std::uint64_t(0) << from);
    };
    const auto group = [&](std::uint64_t persianBits, std::uint64_t latinBits, std::uint64_t ends, unsigned size) {
        unsigned from = 0;
        // Each turn clears the lowest end bit. The flags outlive the group, so a line crossing a
        // 64-byte border is still counted once.
        for (; ends; ends &= ends - 1) {
            const auto e = unsigned(__builtin_ctzll(ends));
            const std::uint64_t bits = span(from, e);
            linePersian |= (persianBits & bits) != 0;
            lineLatin |= (latinBits & bits) != 0;
            endLine();
            from = e + 1;
        }
        const std::uint64_t rest = span(from, size);
        linePersian |= (persianBits & rest) != 0;
        lineLatin |= (latinBits & rest) != 0;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Bytes within [lo, lo + width]: their distance above lo, saturated.
    const auto within = [&](__m128i v, char lo, char width) {
        // One unsigned test covers both bounds: for 0x8D to 0xAF, 0xAF gives 0x22 - 0x22 = 0 and
        // matches, while 0x8C wraps to 0xFF and leaves 0xDD.
        return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8(lo)), _mm_set1_epi8(width)), zero);
    };
    for (; i + 64 <= sample.size(); i += 64) {
        std::uint64_t p = 0, l = 0, e = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16 * std::size_t(k)));
            const auto bits = [&](__m128i m) { return std::uint64_t(std::uint32_t(_mm_movemask_epi8(m))) << (16 * k); };
            p |= bits(_mm_or_si128(within(v, char(0x8D), char(0xAF - 0x8D)), within(v, char(0xE0), char(0xFE - 0xE0))));
            // Setting bit 0x20 folds capitals onto small letters, and no other byte lands in that
            // range, so this agrees with the plain loop below.
            l |= bits(within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z' - 'a'));
            e |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        }
        group(p, l, e, 64);
    }
#endif
    // Takes what the vector loop left, or the whole sample without SSE2: of 150 bytes, the last
    // 22.
    for (; i < sample.size(); i += 64) {
        const auto n = unsigned(std::min<std::size_t>(64, sample.size() - i));
        std::uint64_t p = 0, l = 0, e = 0;
        for (unsigned k = 0; k < n; ++k) {
            const unsigned char c = d[i + k];
            p |= std::uint64_t(IsPersianLetter(c)) << k;
            l |= std::uint64_t((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << k;
            e |= std::uint64_t(c == '\n' || c == '\r') << k;
        }
        group(p, l, e, n);
    }
    // Counts a last line that has no line end in the sample; after a final line end the flags are
    // clear and this adds nothing.
    endLine();
    return persian > latin ? Direction::RightToLeft : Direction::LeftToRight;
}

Cells LineStart(const TextDocument& doc, const Line& l, Placement placement)
{
    if (!readsFromTheRight(doc, l, placement) || paddedAtTheLeft(doc.text(l))) return 0;
    // Lines up the right ends: with a widest line of 80 cells, a line of 30 starts at cell 50.
    return doc.widestLine() - doc.columnOf(l, l.end);
}

ByteOffset ReadingStart(const TextDocument& doc, const Line& l, Placement placement)
{
    // Bytes run left to right on screen either way, so reading from the right starts after the
    // last byte. Padding, which matters to LineStart, does not count here.
    return readsFromTheRight(doc, l, placement) ? l.end : l.begin;
}

ByteOffset ReadingEnd(const TextDocument& doc, const Line& l, Placement placement)
{
    return readsFromTheRight(doc, l, placement) ? l.begin : l.end;
}

std::uint64_t TextLayout::fullRows() const
{
    // A partly visible row is not counted. The minimum of 1 matters to showing, which with 0 rows
    // would scroll just past the line it wants in view.
    return std::max<std::uint64_t>(1, std::uint64_t(std::max(0, height) / lineHeight));
}

Cells TextLayout::fullColumns() const
{
    const double margins = edge == Edge::Right ? 2 * kMargin : kMargin;
    return std::max<Cells>(1, Cells(std::max<double>(0, width - margins) / cellWidth));
}

Cells TextLayout::textColumns(const TextDocument& doc) const
{
    // At the left edge one more cell lets the place after the widest line's end scroll into view.
    return edge == Edge::Right ? doc.widestLine() : doc.widestLine() + 1;
}

// The cell boundary that lies on the right margin. Text narrower than the view ends there too,
// since textWidth is then the smaller.
Cells TextLayout::rightColumn() const { return std::min(textWidth, scroll.left + fullColumns()); }

ScrollPosition TextLayout::maxScroll(const TextDocument& doc) const
{
    const std::uint64_t rows = fullRows(), lines = doc.lineCount();
    const Cells width = textColumns(doc), columns = fullColumns();
    return {lines > rows ? lines - rows : 0, width > columns ? width - columns : 0};
}

ScrollPosition TextLayout::opening(const TextDocument& doc) const
{
    return {0, edge == Edge::Right ? maxScroll(doc).left : 0};
}

ScrollPosition TextLayout::keeping(const TextDocument& doc, const TextLayout& before) const
{
    if (edge == Edge::Left || before.edge == Edge::Left) return clamp(doc, {before.scroll.top, before.scroll.left});
    // The cells hidden right of the view stay hidden, no more and no fewer.
    const Cells hidden = before.textColumns(doc) - std::min(before.textColumns(doc), before.scroll.left + before.fullColumns());
    // With 200 columns of text, 60 in view and left at 100, 40 are hidden on the right; widening
    // to 80 in view gives left 200 - 40 - 80 = 80.
    const Cells width = textColumns(doc), columns = fullColumns();
    const Cells left = width > hidden + columns ? width - hidden - columns : 0;
    return clamp(doc, {before.scroll.top, left});
}

ScrollPosition TextLayout::clamp(const TextDocument& doc, ScrollPosition at) const
{
    const ScrollPosition max = maxScroll(doc);
    return {std::min(at.top, max.top), std::min(at.left, max.left)};
}

ScrollPosition TextLayout::showing(const TextDocument& doc, LineNumber line, Cells column) const
{
    // `column` comes in counted from the line's own start. A line past the end skips the lookup,
    // which needs a valid number, and clamp then limits the position.
    if (line.value < doc.lineCount()) column += start(doc, doc.line(line));
    const std::uint64_t rows = fullRows();
    const Cells columns = fullColumns();
    ScrollPosition at = scroll;
    if (line.value < at.top) at.top = line.value;
    else if (line.value >= at.top + rows) at.top = line.value - rows + 1;
    if (column < at.left) at.left = column;
    else if (column >= at.left + columns) at.left = column - columns + 1;
    return clamp(doc, at);
}

std::uint64_t TextLayout::rowsInView() const
{
    // Rounded up, unlike fullRows: a height of 100 with lines of 30 gives 4 rows here and 3 there.
    return std::uint64_t(std::max(0, height) + lineHeight - 1) / std::uint64_t(lineHeight);
}

CellSpan TextLayout::paintedColumns() const
{
    if (edge == Edge::Right) {
        const Cells right = rightColumn();
        // The division drops a partly visible cell, so the span is widened; it can reach past a
        // line's end.
        const Cells inView = Cells(std::max(0.0, width - kMargin) / cellWidth) + 2;
        return {right > inView ? right - inView : 0, right + 2};
    }
    const Cells left = scroll.left;
    return {left > 0 ? left - 1 : 0, left + Cells(std::max(0, width) / cellWidth) + 3};
}

ByteOffset TextLayout::hit(const TextDocument& doc, double px, double py) const
{
    const double row = std::floor(py / lineHeight);
    const std::uint64_t last = doc.lineCount() - 1;
    std::uint64_t n = scroll.top;
    // Rows above the view are negative; comparing first stops the unsigned line number from
    // wrapping below 0.
    if (row < 0) n = std::uint64_t(-row) > n ? 0 : n - std::uint64_t(-row);
    else n = std::min(last, n + std::uint64_t(row));
    const Line l = doc.line(LineNumber{n});
    // At the right edge cells are measured back from the right margin: 25 pixels left of it, with
    // cells of 10 and rightColumn 100, is column 97.5.
    const double column = edge == Edge::Right ? double(rightColumn()) - (width - kMargin - px) / cellWidth
                                              : (px - kMargin) / cellWidth + double(scroll.left);
    const double cell = std::max<double>(0, column - double(start(doc, l)));
    const ByteOffset o = doc.offsetAt(l, Cells(cell));
    // Must come before the byte is read, as l.end may be the end of the text.
    if (o >= l.end) return l.end;
    const Cells start = doc.columnOf(l, o);
    const Cells end = AdvanceCells(start, static_cast<unsigned char>(doc.bytes()[std::size_t(o.value)]));
    // Picks the nearer side of the byte: if it spans cells 3 to 8, a point at 5.4 falls before it
    // and 5.6 after.
    return cell - double(start) > double(end - start) / 2 ? ByteOffset{o.value + 1} : o;
}

std::optional<CellSpan> CellsOfRange(const TextDocument& doc, const Line& l, ByteOffset from, ByteOffset to)
{
    const ByteOffset a = std::max(from, l.begin), b = std::min(to, l.next);
    if (a >= b) return std::nullopt;
    const Cells c0 = doc.columnOf(l, std::min(a, l.end));
    Cells c1 = doc.columnOf(l, std::min(b, l.end));
    // A range that takes in the line end gets one more cell, so even an empty line shows as
    // selected. Without TABs, line [10, 15) with next 17 and range 12 to 20 gives cells 2 to 6,
    // counted from the line's start.
    if (b > l.end) ++c1;
    return CellSpan{c0, c1};
}

std::uint64_t ScrollBarScale(std::uint64_t maxPosition)
{
    return maxPosition <= kBarLimit ? 1 : divideUp(maxPosition, kBarLimit);
}

int ScrollBarValue(std::uint64_t position, std::uint64_t scale)
{
    // Rounding up keeps any position but 0 off the bar's start. Going back can overshoot: position
    // 10 at scale 4 gives value 3, which returns as 12.
    return int(divideUp(position, scale));
}

std::uint64_t ScrollBarPosition(int value, std::uint64_t scale)
{
    if (value <= 0) return 0;
    const auto v = std::uint64_t(value);
    // Tested by division before multiplying, so a product too large becomes the maximum and does
    // not wrap; `scale` must not be 0.
    return v > std::numeric_limits<std::uint64_t>::max() / scale ? std::numeric_limits<std::uint64_t>::max() : v * scale;
}

}  // namespace rt
