#pragma once
// Where a text box's cells fall in its viewport, and back: the numbers
// behind its painting, scrolling and hit testing. Pixels are the viewport's
// (x to the right from its left edge, y down from its top); a cell is
// cellWidth wide and a line lineHeight high.
//
// Lines are drawn cell by cell, left to right, as the file holds them; what
// reading right to left changes is only where a line starts (LineStart) and
// which edge of the text the view keeps in sight (Edge).
#include <cstdint>
#include <optional>

#include "platform/runtime/text_document.h"

namespace rt {

// Which way a line, or a whole text, reads.
enum class Direction : std::uint8_t { LeftToRight, RightToLeft };

// How a text box places its lines: the plain grid, every line from the left
// edge; or each line from the end its reader starts at.
enum class Placement : std::uint8_t { Grid, Reading };

// The edge of the text the view keeps in sight: it opens there, and keeps
// its distance from it when the view's size changes.
enum class Edge : std::uint8_t { Left, Right };

// Bytes looked at, at each end of a line, to tell which way it reads; and
// from the start of a text, to tell which way the text reads. Both bounded,
// so a line of a gigabyte costs no more than a line of a letter.
inline constexpr std::uint64_t kLineSampleBytes = 1024;
inline constexpr std::uint64_t kTextSampleBytes = 64 * 1024;

// Persian letters: the code page's letter forms and lam-alef (not its
// digits, punctuation, tatweel, box drawing or no-break space).
bool IsPersianLetter(unsigned char b);

// Right to left when a Persian letter lies among the first or the last
// kLineSampleBytes of the line. A longer line whose letters lie only in its
// middle reads left to right.
Direction LineDirection(const TextDocument& doc, const Line& l);

// Right to left when, of the lines that begin in the text's first
// kTextSampleBytes (each looked at within that sample), more hold a Persian
// letter than hold Latin letters and no Persian one. A text with no letters
// at all reads left to right.
Direction TextDirection(const TextDocument& doc);

// The column the first cell of line `l` is laid at. In the grid, and for a
// line that reads left to right, 0. A line that reads right to left ends
// where the widest line of the text ends: it starts at widest - its whole
// length in cells, so lines a file pads to one width keep every column.
// A right-to-left line whose first two cells are blank was placed by its
// file (padded at the left to a margin, or centred: a heading of a letter)
// and keeps column 0; one blank cell is no padding, but the space a line
// ended with when it was typed.
Cells LineStart(const TextDocument& doc, const Line& l, Placement placement);

// Where Home and End take the caret on line `l`: the end its reader starts
// at, and the end they finish at (the right end first, for a line that
// reads right to left; in the grid, left first).
ByteOffset ReadingStart(const TextDocument& doc, const Line& l, Placement placement);
ByteOffset ReadingEnd(const TextDocument& doc, const Line& l, Placement placement);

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
    Placement placement = Placement::Grid;
    // With Edge::Right the text's right end (textWidth, the widest line's
    // cells) lies at the right margin when scrolled to it, and whenever the
    // text is narrower than the view; the room left over is at the left.
    Edge edge = Edge::Left;
    Cells textWidth = 0;

    // Lines and cells wholly in view; at least one of each. With
    // Edge::Right, between a margin on either side.
    std::uint64_t fullRows() const;
    Cells fullColumns() const;
    // The largest scroll position: the last line at the bottom of the view,
    // and the widest line's end in view: at the left edge with room for the
    // caret after it; at the right edge, the caret after it in the margin.
    ScrollPosition maxScroll(const TextDocument& doc) const;
    ScrollPosition clamp(const TextDocument& doc, ScrollPosition at) const;
    // The scroll position nearest to this one that has the cell `column` of
    // line `line` (a cell of the line: its start is added) wholly in view.
    ScrollPosition showing(const TextDocument& doc, LineNumber line, Cells column) const;
    // Where the view opens on a text: its top, at the edge it keeps to.
    ScrollPosition opening(const TextDocument& doc) const;
    // The scroll position that keeps what `before` showed at the edge this
    // layout keeps to (the top line, and the cells between the text's edge
    // and the view's), after the view's size or its cells' size changed.
    ScrollPosition keeping(const TextDocument& doc, const TextLayout& before) const;

    // The column a line's first cell is laid at (see LineStart).
    Cells start(const TextDocument& doc, const Line& l) const { return LineStart(doc, l, placement); }

    // The left edge of column `column`, and the top of line `line` (both may
    // lie outside the view). Columns are the view's: a line's cell c is
    // laid at column start(l) + c.
    double x(Cells column) const { return columnX()(column); }
    // x() for many columns, the column at the view's edge worked out once.
    struct ColumnX {
        Edge edge;
        double width, cellWidth;
        Cells edgeColumn;
        double operator()(Cells column) const
        {
            if (edge == Edge::Right) return width - kMargin - difference(edgeColumn, column) * cellWidth;
            return kMargin + difference(column, edgeColumn) * cellWidth;
        }
    };
    ColumnX columnX() const
    {
        return {edge, double(width), cellWidth, edge == Edge::Right ? rightColumn() : scroll.left};
    }
    double y(LineNumber line) const { return difference(line.value, scroll.top) * lineHeight; }
    PixelRect cellRect(LineNumber line, Cells column) const
    {
        return {x(column), y(line), cellWidth, double(lineHeight)};
    }

    // Lines the view shows, the last one perhaps in part.
    std::uint64_t rowsInView() const;
    // Columns a row paints: those in view and one more on each side, where
    // glyphs that overhang their cell (final yeh, reh) reach into view from.
    CellSpan paintedColumns() const;

    // Where a click at (px, py) puts the caret: on the line under it (the
    // first or last line above or below the text), before the byte whose
    // cells it is in, or after it past their middle; left of a line's
    // start, at the line's start.
    ByteOffset hit(const TextDocument& doc, double px, double py) const;

private:
    // The columns the view spans from its left edge: the widest line, and
    // at the left edge a cell for the caret after it.
    Cells textColumns(const TextDocument& doc) const;
    // With Edge::Right, the column whose left edge lies at the right margin.
    Cells rightColumn() const;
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
