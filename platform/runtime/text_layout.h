#pragma once
// Where a text box's cells fall in its viewport, and back: the numbers
// behind its painting, scrolling and hit testing. Pixels are the viewport's
// (x to the right from its left edge, y down from its top); a cell is
// cellWidth wide and a line lineHeight high.
#include <cstdint>
#include <optional>

#include "platform/runtime/text_document.h"

namespace rt {

// The first line and the first cell in view.
struct ScrollPosition {
    std::uint64_t top = 0;
    Cells left = 0;
    friend bool operator==(ScrollPosition, ScrollPosition) = default;
};

// Cells [from, to) of a line.
struct CellSpan {
    Cells from = 0;
    Cells to = 0;
    friend bool operator==(CellSpan, CellSpan) = default;
};

struct PixelRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct TextLayout {
    // Room between the frame and the first cell, as a text box leaves it.
    static constexpr double kMargin = 3;

    double cellWidth = 1;
    int lineHeight = 1;
    int width = 0, height = 0;  // of the viewport
    ScrollPosition scroll;

    // Lines and cells wholly in view; at least one of each.
    std::uint64_t fullRows() const;
    Cells fullColumns() const;
    // The largest scroll position: the last line at the bottom of the view,
    // and room for the caret after the widest line at its right.
    ScrollPosition maxScroll(const TextDocument& doc) const;
    ScrollPosition clamp(const TextDocument& doc, ScrollPosition at) const;
    // The scroll position nearest to this one that has the cell `column` of
    // line `line` wholly in view.
    ScrollPosition showing(const TextDocument& doc, LineNumber line, Cells column) const;

    // The left edge of cell `column`, and the top of line `line` (both may
    // lie outside the view).
    double x(Cells column) const { return kMargin + difference(column, scroll.left) * cellWidth; }
    double y(LineNumber line) const { return difference(line.value, scroll.top) * lineHeight; }
    PixelRect cellRect(LineNumber line, Cells column) const
    {
        return {x(column), y(line), cellWidth, double(lineHeight)};
    }

    // Lines the view shows, the last one perhaps in part.
    std::uint64_t rowsInView() const;
    // Cells a row paints: those in view and one more on each side, where
    // glyphs that overhang their cell (final yeh, reh) reach into view from.
    CellSpan paintedColumns() const;

    // Where a click at (px, py) puts the caret: on the line under it (the
    // first or last line above or below the text), before the byte whose
    // cells it is in, or after it past their middle.
    ByteOffset hit(const TextDocument& doc, double px, double py) const;

private:
    // a - b, taken in integers so that far into a long text it stays exact.
    static double difference(std::uint64_t a, std::uint64_t b) { return a >= b ? double(a - b) : -double(b - a); }
};

// The cells line `l` shows of the byte range [from, to): its bytes in the
// range, and one cell after them for its line end when the range holds it.
// Nothing when the range and the line do not meet.
std::optional<CellSpan> CellsOfRange(const TextDocument& doc, const Line& l, ByteOffset from, ByteOffset to);

// Scroll bars take int values: a position too large for them is shown in
// steps of several lines or cells.
std::uint64_t ScrollBarScale(std::uint64_t maxPosition);
// A bar's value for `position`; only the start shows as 0.
int ScrollBarValue(std::uint64_t position, std::uint64_t scale);
// The position a bar's value stands for (to be clamped to the text).
std::uint64_t ScrollBarPosition(int value, std::uint64_t scale);

}  // namespace rt
