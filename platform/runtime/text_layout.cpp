#include "platform/runtime/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {
namespace {

// Scroll bars take int values; past this, they count in larger steps.
constexpr std::uint64_t kBarLimit = std::uint64_t(1) << 30;

// a / b rounded up, for any a (a + b - 1 could wrap).
constexpr std::uint64_t divideUp(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

}  // namespace

std::uint64_t TextLayout::fullRows() const
{
    return std::max<std::uint64_t>(1, std::uint64_t(std::max(0, height) / lineHeight));
}

Cells TextLayout::fullColumns() const
{
    return std::max<Cells>(1, Cells(std::max<double>(0, width - kMargin) / cellWidth));
}

ScrollPosition TextLayout::maxScroll(const TextDocument& doc) const
{
    const std::uint64_t rows = fullRows(), lines = doc.lineCount();
    const Cells width = doc.widestLine() + 1, columns = fullColumns();
    return {lines > rows ? lines - rows : 0, width > columns ? width - columns : 0};
}

ScrollPosition TextLayout::clamp(const TextDocument& doc, ScrollPosition at) const
{
    const ScrollPosition max = maxScroll(doc);
    return {std::min(at.top, max.top), std::min(at.left, max.left)};
}

ScrollPosition TextLayout::showing(const TextDocument& doc, LineNumber line, Cells column) const
{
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
    return std::uint64_t(std::max(0, height) + lineHeight - 1) / std::uint64_t(lineHeight);
}

CellSpan TextLayout::paintedColumns() const
{
    const Cells left = scroll.left;
    return {left > 0 ? left - 1 : 0, left + Cells(std::max(0, width) / cellWidth) + 3};
}

ByteOffset TextLayout::hit(const TextDocument& doc, double px, double py) const
{
    const double row = std::floor(py / lineHeight);
    const std::uint64_t last = doc.lineCount() - 1;
    std::uint64_t n = scroll.top;
    if (row < 0) n = std::uint64_t(-row) > n ? 0 : n - std::uint64_t(-row);
    else n = std::min(last, n + std::uint64_t(row));
    const Line l = doc.line(LineNumber{n});
    const double cell = std::max<double>(0, (px - kMargin) / cellWidth + double(scroll.left));
    const ByteOffset o = doc.offsetAt(l, Cells(cell));
    if (o >= l.end) return l.end;
    const Cells start = doc.columnOf(l, o);
    const Cells end = AdvanceCells(start, static_cast<unsigned char>(doc.bytes()[std::size_t(o.value)]));
    return cell - double(start) > double(end - start) / 2 ? ByteOffset{o.value + 1} : o;
}

std::optional<CellSpan> CellsOfRange(const TextDocument& doc, const Line& l, ByteOffset from, ByteOffset to)
{
    const ByteOffset a = std::max(from, l.begin), b = std::min(to, l.next);
    if (a >= b) return std::nullopt;
    const Cells c0 = doc.columnOf(l, std::min(a, l.end));
    Cells c1 = doc.columnOf(l, std::min(b, l.end));
    if (b > l.end) ++c1;
    return CellSpan{c0, c1};
}

std::uint64_t ScrollBarScale(std::uint64_t maxPosition)
{
    return maxPosition <= kBarLimit ? 1 : divideUp(maxPosition, kBarLimit);
}

int ScrollBarValue(std::uint64_t position, std::uint64_t scale)
{
    return int(divideUp(position, scale));
}

std::uint64_t ScrollBarPosition(int value, std::uint64_t scale)
{
    if (value <= 0) return 0;
    const auto v = std::uint64_t(value);
    return v > std::numeric_limits<std::uint64_t>::max() / scale ? std::numeric_limits<std::uint64_t>::max() : v * scale;
}

}  // namespace rt
