#pragma once
// Paints the rows of a text box that are in view.
//
// On screen (a raster image, the painter at most scaled by the device pixel
// ratio) each glyph is rasterised once per size, sub-pixel step and colour
// into a tile atlas, and a screen is composed from the tiles straight into
// the image the viewport paints into. Anywhere else (a printer, a PDF, a
// painter that rotates or shears) the rows are drawn as glyph runs. Both
// draw the same thing: every byte in its cell, box drawing stretched to the
// line's height, overhanging glyphs whole, the marks and the selection
// behind the text, and the caret.
#include <QBrush>
#include <QColor>
#include <QRegion>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/text_document.h"
#include "platform/runtime/text_layout.h"

class QPainter;

namespace rt::qt {

class CellFont;
class TileAtlas;

// What the rows in view show, and in which colours.
struct TextScene {
    const TextDocument& doc;
    const CellFont& font;
    TextLayout layout;
    ByteOffset selectionFrom, selectionTo;
    std::optional<ByteOffset> caret;  // where it is shown
    QBrush base, highlight;
    QColor text, highlightedText;
    // Behind the text and under the selection: the matches of a search.
    const std::vector<QRectF>* marks = nullptr;
    QBrush mark = QBrush();
};

// Where a paint of `scene` draws anything but the base colour: each row's
// cells, its selection and the caret, with room for glyphs that reach
// beyond their cells and for box drawing that reaches into the rows beside.
// A view whose picture changes repaints only what the old picture or the
// new one draws on; on a wide screen of short lines, a fraction of it.
QRegion InkedRegion(const TextScene& scene);

enum class PaintMethod : std::uint8_t {
    Best,       // tiles where the painter allows them, glyph runs elsewhere
    Tiles,      // composed from the tile atlas
    GlyphRuns,  // drawn as glyph runs
};

class CellPainter {
public:
    CellPainter();
    ~CellPainter();
    CellPainter(const CellPainter&) = delete;
    CellPainter& operator=(const CellPainter&) = delete;

    // Paints the whole of the layout's viewport, (0, 0) to its width and
    // height in the painter's coordinates, by `method` where the painter
    // allows it (glyph runs otherwise). Returns the method it took.
    PaintMethod paint(QPainter& p, const TextScene& scene, PaintMethod method = PaintMethod::Best);

    // Rasterises up to `count` tiles that no paint has needed yet, of
    // `font` at `devicePixelRatio`. Returns whether any is left.
    bool warm(const CellFont& font, qreal devicePixelRatio, int count);

private:
    std::unique_ptr<TileAtlas> atlas_;
    TileAtlas& atlasFor(const CellFont& font, qreal devicePixelRatio);
};

}  // namespace rt::qt
