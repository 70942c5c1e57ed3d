#include "platform/qt/cell_painter.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/qt/iran_system_font.h"
#include "platform/qt/raster_target.h"
#include "platform/runtime/line_cells.h"

namespace rt::qt {
namespace {

// Calls `each` for every cell a row paints that is not blank, with the
// column it is laid at (the line starting at column `start`), and returns
// the columns it walked, [first, end).
template <class Each>
CellSpan walkRow(const TextScene& s, const Line& l, Cells start, Each&& each)
{
    const CellSpan painted = s.layout.paintedColumns();
    if (painted.to <= start) return {start, start};
    LineCells cells(s.doc, l, painted.from > start ? painted.from - start : 0, s.font.characterSet());
    const Cells to = painted.to - start;
    const Cells first = cells.column();
    for (Cell c; cells.column() < to && cells.next(c);)
        if (c.kind != CellKind::Blank) each(c, start + c.column);
    return {start + first, start + cells.column()};
}

// The underline and strike-out strokes of a row's cells.
void addStrokes(const TextScene& s, const Line& l, CellSpan cells, QList<QRectF>& strokes)
{
    const CellFont& f = s.font;
    if (!(f.underline() || f.strikeOut()) || cells.to <= cells.from) return;
    const qreal baseline = s.layout.y(l.number) + f.baseline();
    const qreal thick = std::max<qreal>(1, f.raw().lineThickness());
    const qreal x = s.layout.x(cells.from), width = s.layout.x(cells.to) - x;
    if (f.underline()) strokes.append(QRectF(x, baseline + f.raw().underlinePosition(), width, thick));
    if (f.strikeOut()) strokes.append(QRectF(x, baseline - f.raw().xHeight() / 2, width, thick));
}

// `r` cut down to the view and a little beyond: a line can be wider than
// pixels count in an int, and a fill or a region of it would wrap.
QRectF inView(const QRectF& r, const TextLayout& at)
{
    return r & QRectF(-8, -8, at.width + 16.0, at.height + 16.0);
}

// ---- glyph runs ----

struct Run {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    void add(quint32 g, QPointF at)
    {
        glyphs.append(g);
        positions.append(at);
    }
};

// What the rows draw as glyph runs: every line's text in one run, its box
// drawing in another (stretched to the line's height).
struct Runs {
    Run text, box;
};

CellSpan layOutRow(const TextScene& s, const Line& l, Cells start, Runs& runs)
{
    const CellFont& f = s.font;
    const qreal y = s.layout.y(l.number);
    const qreal baseline = y + f.baseline();
    const qreal boxY = (y - 0.5) / f.boxScale() - f.boxTop();
    const qreal lean = f.lean();
    return walkRow(s, l, start, [&](const Cell& c, Cells column) {
        const quint32 g = f.glyph(c.byte, c.form);
        if (c.kind == CellKind::Box) runs.box.add(g, QPointF(s.layout.x(column), boxY));
        else runs.text.add(g, QPointF(s.layout.x(column) + lean * baseline, baseline));
    });
}

void drawRun(QPainter& p, const CellFont& f, const Run& r)
{
    QGlyphRun run;
    run.setRawFont(f.raw());
    run.setGlyphIndexes(r.glyphs);
    run.setPositions(r.positions);
    p.drawGlyphRun(QPointF(0, 0), run);
}

void drawRuns(QPainter& p, const CellFont& f, const Runs& runs, const QColor& color)
{
    p.setPen(color);
    if (!runs.text.glyphs.isEmpty()) {
        const qreal lean = f.lean();
        p.save();
        if (lean != 0) p.shear(-lean, 0);
        drawRun(p, f, runs.text);
        p.restore();
    }
    if (!runs.box.glyphs.isEmpty()) {
        // Stretched to the line's full height, so frames meet line to line.
        p.save();
        p.scale(1, f.boxScale());
        drawRun(p, f, runs.box);
        p.restore();
    }
}

// ---- tiles ----

// A glyph's tile is named by its byte, its joining form and the quarter
// pixel its cell starts at, across and down: across, the rasteriser keeps a
// glyph per quarter pixel; down, a line starts between pixels only at a
// fractional device pixel ratio.
constexpr int kKeys = 256 * 4 * 16;
int keyOf(unsigned char byte, iransystem::JoiningForm form, int down, int across)
{
    return (int(byte) << 6) | (int(form) << 4) | (down << 2) | across;
}
unsigned char byteOf(int key) { return static_cast<unsigned char>(key >> 6); }
int formOf(int key) { return (key >> 4) & 3; }
int downOf(int key) { return (key >> 2) & 3; }
int acrossOf(int key) { return key & 3; }

// Where the rasteriser puts a glyph whose origin falls at device x `x`: it
// takes positions in 1/64 pixel and keeps a glyph per quarter pixel,
// rounding the last 1/64 of a pixel up to the next whole one. Tiles do the
// same, so a glyph lands where a glyph run would put it.
void placeX(qreal x, int& pixel, int& quarter)
{
    const qint64 at = qRound64(x * 64);
    qint64 whole = at >> 6;
    quarter = int(((at & 63) + 1) / 16);
    if (quarter == 4) {
        ++whole;
        quarter = 0;
    }
    pixel = int(whole);
}

// A line's top, to the nearest quarter pixel.
void placeY(qreal y, int& pixel, int& quarter)
{
    const qint64 at = qRound64(y * 4);
    pixel = int(at >> 2);
    quarter = int(at & 3);
}

// A glyph's coverage, cut down to its ink: `width` x `height` bytes from
// `offset` in the atlas, its top left `dx`, `dy` from the cell's pixel and
// the line's top. No ink: width 0.
struct Tile {
    std::uint32_t offset = 0;
    std::uint16_t width = 0, height = 0;
    std::int16_t dx = 0, dy = 0;
};

}  // namespace

// The tiles of one font at one device pixel ratio: each glyph's coverage,
// rasterised once per sub-pixel step, whatever colour it is drawn in.
class TileAtlas {
public:
    TileAtlas(const CellFont& f, qreal dpr)
        : raw_(f.raw()),
          set_(f.characterSet()),
          dpr_(dpr),
          lean_(f.lean()),
          baseline_(f.baseline()),
          boxScale_(f.boxScale()),
          boxTop_(f.boxTop()),
          index_(kKeys, kMissing)
    {
        for (int b = 0; b < 256; ++b)
            for (int form = 0; form < 4; ++form)
                glyphs_[std::size_t(b * 4 + form)] =
                    f.glyph(static_cast<unsigned char>(b), iransystem::JoiningForm(form));
    }

    bool serves(const CellFont& f, qreal dpr) const
    {
        return raw_ == f.raw() && set_ == f.characterSet() && dpr_ == dpr && lean_ == f.lean() &&
               baseline_ == f.baseline() && boxScale_ == f.boxScale() && boxTop_ == f.boxTop();
    }

    bool has(int key) const { return index_[std::size_t(key)] != kMissing; }
    // The tile of `key`, which must have been rasterised.
    const Tile& tile(int key) const { return tiles_[std::size_t(index_[std::size_t(key)])]; }
    const uchar* coverage() const { return coverage_.data(); }

    // Rasterises the tiles of `keys` that are missing.
    void rasterise(const std::vector<int>& keys);

    // Up to `count` keys that no paint has needed yet.
    std::vector<int> unused(int count) const
    {
        std::vector<int> keys;
        for (int key = 0; key < kKeys && int(keys.size()) < count; ++key) {
            if (has(key)) continue;
            const unsigned char byte = byteOf(key);
            const int forms = set_ == CharacterSet::IranSystem ? iransystem::FormsOf(byte) : 1;
            // Lines start on whole pixels unless the ratio is fractional.
            const bool down = downOf(key) == 0 || dpr_ != std::floor(dpr_);
            if (formOf(key) < forms && down && KindOf(set_, byte) != CellKind::Blank) keys.push_back(key);
        }
        return keys;
    }

private:
    static constexpr int kMissing = -1;
    // Where a tile is drawn on the scratch image: its slot, and the point
    // that stands for the cell's pixel and the line's top.
    struct Slot {
        int key;
        QRect rect;
        QPoint origin;
        bool box;
    };
    void draw(QImage& scratch, const std::vector<Slot>& waiting);
    void cut(const QImage& scratch, const Slot& slot);

    QRawFont raw_;
    CharacterSet set_;
    qreal dpr_, lean_, baseline_, boxScale_, boxTop_;
    std::array<quint32, 256 * 4> glyphs_{};
    std::vector<int> index_;  // by key, into tiles_
    std::vector<Tile> tiles_;
    std::vector<uchar> coverage_;
};

void TileAtlas::rasterise(const std::vector<int>& keys)
{
    // Slots on a scratch image, shelf by shelf; a full one is drawn and cut
    // into tiles, and the next slots start on it afresh.
    constexpr int kScratch = 512;
    QImage scratch;
    std::vector<Slot> waiting;
    QPoint shelf;
    int shelfHeight = 0;
    const auto flush = [&] {
        if (waiting.empty()) return;
        draw(scratch, waiting);
        for (const Slot& slot : waiting) cut(scratch, slot);
        waiting.clear();
        shelf = QPoint();
        shelfHeight = 0;
    };
    for (const int key : keys) {
        if (has(key)) continue;
        const unsigned char byte = byteOf(key);
        const quint32 g = glyphs_[std::size_t(byte * 4 + formOf(key))];
        const bool box = KindOf(set_, byte) == CellKind::Box;
        // The glyph's extent in device pixels around the cell's left edge
        // and the line's top, drawn as a glyph run draws it.
        const QRectF b = raw_.boundingRect(g);
        if (b.isEmpty()) {
            index_[std::size_t(key)] = int(tiles_.size());
            tiles_.emplace_back();
            continue;
        }
        QRectF extent;
        if (box) {
            extent = QRectF(QPointF(b.left(), -0.5 + boxScale_ * (b.top() - boxTop_)),
                            QPointF(b.right(), -0.5 + boxScale_ * (b.bottom() - boxTop_)));
        } else {
            extent = QRectF(QPointF(b.left() - lean_ * b.bottom(), baseline_ + b.top()),
                            QPointF(b.right() - lean_ * b.top(), baseline_ + b.bottom()));
        }
        // Room for the sub-pixel steps and the antialiased edges.
        const int left = qFloor(extent.left() * dpr_) - 2, top = qFloor(extent.top() * dpr_) - 2;
        const QSize size(qCeil(extent.right() * dpr_) + 4 - left, qCeil(extent.bottom() * dpr_) + 4 - top);
        if (shelf.x() + size.width() > kScratch) {
            shelf = QPoint(0, shelf.y() + shelfHeight);
            shelfHeight = 0;
        }
        if (shelf.y() + size.height() > scratch.height()) {
            flush();
            const QSize room(std::max(kScratch, size.width()), std::max(kScratch, size.height()));
            if (scratch.width() < room.width() || scratch.height() < room.height())
                scratch = QImage(room, QImage::Format_ARGB32_Premultiplied);
        }
        const QRect rect(shelf, size);
        waiting.push_back({key, rect, rect.topLeft() - QPoint(left, top), box});
        shelf.rx() += size.width();
        shelfHeight = std::max(shelfHeight, size.height());
    }
    flush();
}

// One glyph run for the text and one for the box drawing, in opaque white:
// the alpha is the coverage a glyph run would blend with.
void TileAtlas::draw(QImage& scratch, const std::vector<Slot>& waiting)
{
    scratch.fill(Qt::transparent);
    QPainter p(&scratch);
    p.setPen(Qt::white);
    for (const bool box : {false, true}) {
        Run run;
        for (const Slot& s : waiting) {
            if (s.box != box) continue;
            const qreal x = (s.origin.x() + acrossOf(s.key) / 4.0) / dpr_;
            const qreal top = (s.origin.y() + downOf(s.key) / 4.0) / dpr_;
            const quint32 g = glyphs_[std::size_t(byteOf(s.key) * 4 + formOf(s.key))];
            if (box) run.add(g, QPointF(x, (top - 0.5) / boxScale_ - boxTop_));
            else run.add(g, QPointF(x + lean_ * (top + baseline_), top + baseline_));
        }
        if (run.glyphs.isEmpty()) continue;
        p.save();
        p.scale(dpr_, dpr_);
        if (box) p.scale(1, boxScale_);
        else if (lean_ != 0) p.shear(-lean_, 0);
        QGlyphRun glyphs;
        glyphs.setRawFont(raw_);
        glyphs.setGlyphIndexes(run.glyphs);
        glyphs.setPositions(run.positions);
        p.drawGlyphRun(QPointF(0, 0), glyphs);
        p.restore();
    }
}

void TileAtlas::cut(const QImage& scratch, const Slot& s)
{
    int x0 = s.rect.right() + 1, x1 = s.rect.left() - 1, y0 = s.rect.bottom() + 1, y1 = s.rect.top() - 1;
    for (int y = s.rect.top(); y <= s.rect.bottom(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(scratch.constScanLine(y));
        for (int x = s.rect.left(); x <= s.rect.right(); ++x)
            if (line[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    Tile t;
    if (x0 <= x1) {
        // Rows padded with nothing to whole groups of four pixels, so that
        // they blend four at a time to the end.
        const int width = (x1 - x0 + 4) / 4 * 4;
        t.offset = std::uint32_t(coverage_.size());
        t.width = std::uint16_t(width);
        t.height = std::uint16_t(y1 - y0 + 1);
        t.dx = std::int16_t(x0 - s.origin.x());
        t.dy = std::int16_t(y0 - s.origin.y());
        for (int y = y0; y <= y1; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(scratch.constScanLine(y));
            for (int x = x0; x < x0 + width; ++x) coverage_.push_back(x <= x1 ? uchar(line[x] >> 24) : 0);
        }
    }
    index_[std::size_t(s.key)] = int(tiles_.size());
    tiles_.push_back(t);
}

CellPainter::CellPainter() = default;
CellPainter::~CellPainter() = default;

TileAtlas& CellPainter::atlasFor(const CellFont& font, qreal dpr)
{
    if (!atlas_ || !atlas_->serves(font, dpr)) atlas_ = std::make_unique<TileAtlas>(font, dpr);
    return *atlas_;
}

bool CellPainter::warm(const CellFont& font, qreal dpr, int count)
{
    TileAtlas& atlas = atlasFor(font, dpr);
    atlas.rasterise(atlas.unused(count));
    return !atlas.unused(1).empty();
}

namespace {

// A glyph to compose: its tile's key, the pixel its cell starts at and its
// line's top, and its row in view.
struct Placed {
    int x, y;
    int key;
    int row;
};

// `n` pixels of `d` covered by `colour` (opaque) as much as `coverage`
// says, rounded as the rasteriser blends text: four at a time where the
// processor has the vector instructions every x86-64 has.
void blendRow(quint32* d, const uchar* coverage, int n, quint32 colour)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi16(0xff);
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
    for (; i + 4 <= n; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        if (four == 0) continue;
        // Each pixel's coverage in each of its four channels.
        __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        a = _mm_unpacklo_epi16(a, a);
        const __m128i aLow = _mm_unpacklo_epi32(a, a), aHigh = _mm_unpackhi_epi32(a, a);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const auto mix = [&](__m128i channels, __m128i by) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, by), _mm_mullo_epi16(channels, _mm_sub_epi16(full, by)));
            t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
            return _mm_srli_epi16(t, 8);
        };
        const __m128i low = mix(_mm_unpacklo_epi8(dst, zero), aLow);
        const __m128i high = mix(_mm_unpackhi_epi8(dst, zero), aHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) {
        const quint32 a = coverage[i];
        if (a == 0) continue;
        if (a == 255) {
            d[i] = colour;
            continue;
        }
        const quint32 b = 255 - a, x = colour, y = d[i];
        quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
        t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
        quint32 u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
        u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
        d[i] = t | u;
    }
}

// The pixels of the image, reached without a call per line.
struct Pixels {
    uchar* bits;
    qsizetype stride;
    quint32* line(int y) const { return reinterpret_cast<quint32*>(bits + qsizetype(y) * stride); }
};

void compose(const Pixels& image, const uchar* coverage, const Tile& t, int x, int y, quint32 colour,
             const QRect& clip)
{
    if (t.width == 0) return;
    const int left = x + t.dx, top = y + t.dy;
    const int x0 = std::max(left, clip.left()), x1 = std::min(left + t.width, clip.right() + 1);
    const int y0 = std::max(top, clip.top()), y1 = std::min(top + t.height, clip.bottom() + 1);
    if (x0 >= x1 || y0 >= y1) return;
    const uchar* from = coverage + t.offset + std::size_t(y0 - top) * t.width + std::size_t(x0 - left);
    for (int row = y0; row < y1; ++row, from += t.width) blendRow(image.line(row) + x0, from, x1 - x0, colour);
}

// A row in view: where it lies, its selection, and its glyphs in `placed`.
struct Row {
    qreal y;
    std::optional<QRectF> selection;
    std::size_t from, to;
};

// The first pixel row a fill from logical y covers.
int pixelRow(qreal y, const RasterTarget& screen) { return qCeil(y * screen.dpr + screen.offset.y() - 0.5); }

// Band by band, a row's height each, so that what is filled is still in the
// cache when its glyphs go over it. A band is filled (the background, the
// marks and the selection) before the glyphs of the row above it, which
// reach into it (box drawing does by half a pixel), so each row's glyphs
// are composed once, whole; a band's selected text goes over it once the
// rows on both sides of it are drawn.
void paintTiles(QPainter& p, const TextScene& s, TileAtlas& atlas, const RasterTarget& screen, const std::vector<Row>& rows,
                const std::vector<Placed>& placed)
{
    const TextLayout& at = s.layout;
    std::vector<QRect> selections;  // by row, in pixels
    for (const Row& row : rows) {
        if (!row.selection) {
            selections.emplace_back();
            continue;
        }
        const QRect r = row.selection->toAlignedRect();
        selections.push_back(
            QRectF(QPointF(r.topLeft()) * screen.dpr + screen.offset, QSizeF(r.size()) * screen.dpr).toAlignedRect());
    }
    const auto nearSelection = [&](int row) {
        for (int r = std::max(0, row - 1); r <= row + 1 && r < int(rows.size()); ++r)
            if (!selections[std::size_t(r)].isEmpty()) return true;
        return false;
    };
    std::vector<int> keys;
    for (const Placed& g : placed)
        if (!atlas.has(g.key)) keys.push_back(g.key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    atlas.rasterise(keys);
    std::vector<const Tile*> tiles;
    tiles.reserve(placed.size());
    for (const Placed& g : placed) tiles.push_back(&atlas.tile(g.key));

    // One band more than the rows: the room below the last line. A band's
    // extent, logical and in pixel rows (from the first, one past the last).
    const std::size_t bands = rows.size() + 1;
    const auto extent = [&](std::size_t b) {
        const qreal top = b < rows.size() ? rows[b].y : rows.empty() ? 0 : rows.back().y + at.lineHeight;
        const qreal bottom = b < rows.size() ? top + at.lineHeight : std::max<qreal>(top, at.height);
        return std::pair(top, bottom);
    };
    const auto pixelsOf = [&](std::size_t from, std::size_t to) {
        const int top = pixelRow(extent(from).first, screen), bottom = pixelRow(extent(to).second, screen) - 1;
        return QRect(QPoint(screen.image->width() * -1, top), QPoint(2 * screen.image->width(), bottom));
    };
    const auto fillBand = [&](std::size_t b) {
        const auto [top, bottom] = extent(b);
        if (bottom <= top) return;
        p.fillRect(QRectF(0, top, at.width, bottom - top), s.base);
        if (s.marks)
            for (const QRectF& m : *s.marks)
                if (m.top() >= top && m.top() < bottom) p.fillRect(inView(m, at), s.mark);
        if (b < rows.size() && rows[b].selection) p.fillRect(*rows[b].selection, s.highlight);
    };

    // The pixels the painter's engine draws into: asking for them writable
    // would copy an image that is shared, away from the engine.
    const Pixels image{const_cast<uchar*>(screen.image->constBits()), screen.image->bytesPerLine()};
    const uchar* coverage = atlas.coverage();
    const quint32 normal = s.text.rgba(), highlighted = s.highlightedText.rgba();
    const auto composeRow = [&](int row, quint32 colour, const QRect& clip) {
        if (row < 0 || row >= int(rows.size())) return;
        const Row& r = rows[std::size_t(row)];
        for (std::size_t i = r.from; i < r.to; ++i) {
            const Placed& g = placed[i];
            compose(image, coverage, *tiles[i], g.x, g.y, colour, clip);
        }
    };
    const auto selectBand = [&](std::size_t b) {
        const int row = int(b);
        if (extent(b).second <= extent(b).first || !nearSelection(row)) return;
        const QRect band = pixelsOf(b, b);
        for (const QRect& area : screen.clip) {
            const QRect clip = area & band;
            if (clip.isEmpty()) continue;
            QRegion selectedHere;
            for (int sr = std::max(0, row - 1); sr <= row + 1 && sr < int(rows.size()); ++sr)
                selectedHere += clip & selections[std::size_t(sr)];
            for (const QRect& selectedClip : selectedHere)
                for (int r = row - 1; r <= row + 1; ++r) composeRow(r, highlighted, selectedClip);
        }
    };
    fillBand(0);
    for (std::size_t b = 0; b < bands; ++b) {
        if (b + 1 < bands) fillBand(b + 1);
        if (b < rows.size()) {
            // Into the bands beside it and no further.
            const QRect reach = pixelsOf(b > 0 ? b - 1 : b, b + 1);
            for (const QRect& area : screen.clip) {
                const QRect clip = area & reach;
                if (!clip.isEmpty()) composeRow(int(b), normal, clip);
            }
        }
        if (b > 0) selectBand(b - 1);
    }
    selectBand(bands - 1);
}

}  // namespace

QRegion InkedRegion(const TextScene& s)
{
    const TextLayout& at = s.layout;
    if (at.scroll.top >= s.doc.lineCount()) return QRegion();
    // A final yeh or reh reaches a cell to the left, italic leans by up to
    // a line's height, antialiasing and box drawing by a pixel.
    const qreal reach = 2 * at.cellWidth + s.font.lean() * at.lineHeight + 2;
    const LineNumber caretLine = s.caret ? s.doc.lineAt(*s.caret).number : LineNumber{~std::uint64_t(0)};
    // Each row's reach across, or nothing where it draws nothing.
    struct Across {
        qreal y, left, right;
        bool any;
    };
    std::vector<Across> rows;
    rows.reserve(std::size_t(std::min<std::uint64_t>(at.rowsInView(), 4096)));
    Line l = s.doc.line(LineNumber{at.scroll.top});
    for (std::uint64_t r = 0, count = at.rowsInView(); r < count; ++r) {
        const Cells start = at.start(s.doc, l);
        qreal left = at.x(start), right = at.x(start + s.doc.columnOf(l, l.end));
        bool any = l.end != l.begin;
        if (const auto span = CellsOfRange(s.doc, l, s.selectionFrom, s.selectionTo)) {
            left = std::min(left, at.x(start + span->from));
            right = std::max(right, at.x(start + span->to));
            any = true;
        }
        if (l.number == caretLine) {
            const qreal x = at.x(start + s.doc.columnOf(l, *s.caret));
            left = std::min(left, x);
            right = std::max(right, x + 1);
            any = true;
        }
        rows.push_back({at.y(l.number), left - reach, right + reach, any});
        if (l.number.value + 1 >= s.doc.lineCount()) break;
        l = s.doc.nextLine(l);
    }
    // Rows reach two pixels into the rows beside them. The region is built
    // top down of rectangles that do not overlap, each a row's middle or the
    // edge between two rows (what either draws there): added below all the
    // others, a rectangle costs the region nothing to take in, where
    // overlapping ones are merged at a cost that grows with the region.
    constexpr qreal kDown = 2;
    const qreal edge = std::min<qreal>(kDown, at.lineHeight / 2.0);
    const QRect view(0, 0, at.width, at.height);
    QRegion inked;
    const auto add = [&](qreal top, qreal bottom, const Across* a, const Across* b) {
        qreal left = 0, right = 0;
        bool any = false;
        for (const Across* r : {a, b})
            if (r && r->any) {
                left = any ? std::min(left, r->left) : r->left;
                right = any ? std::max(right, r->right) : r->right;
                any = true;
            }
        if (!any || bottom <= top) return;
        const QRect rect = inView(QRectF(QPointF(left, top), QPointF(right, bottom)), at).toAlignedRect() & view;
        if (!rect.isEmpty()) inked += rect;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Across& r = rows[i];
        const Across* above = i > 0 ? &rows[i - 1] : nullptr;
        add(r.y - kDown, r.y + edge, above, &r);
        add(r.y + edge, r.y + at.lineHeight - edge, &r, nullptr);
    }
    if (!rows.empty()) add(rows.back().y + at.lineHeight - edge, rows.back().y + at.lineHeight + kDown, &rows.back(), nullptr);
    return inked;
}

PaintMethod CellPainter::paint(QPainter& p, const TextScene& s, PaintMethod method)
{
    const TextLayout& at = s.layout;
    // Tiles blend an opaque colour by a glyph's coverage.
    std::optional<RasterTarget> target;
    if (method != PaintMethod::GlyphRuns && s.text.alpha() == 255 && s.highlightedText.alpha() == 255)
        target = RasterTargetOf(p, QRectF(0, 0, at.width, at.height));
    const bool tiles = target.has_value();
    const RasterTarget screen = target.value_or(RasterTarget{});
    const LineNumber caretLine = s.caret ? s.doc.lineAt(*s.caret).number : LineNumber{~std::uint64_t(0)};

    std::vector<Row> rows;
    Runs runs;
    std::vector<Placed> placed;
    if (tiles) {
        // A glyph a cell at most: grown a dozen times over a screen otherwise.
        rows.reserve(std::size_t(std::min<std::uint64_t>(at.rowsInView(), 4096)));
        placed.reserve(rows.capacity() * std::size_t(std::min<Cells>(at.fullColumns() + 2, 4096)));
    }
    // Worked out once, not once a glyph.
    const TextLayout::ColumnX xOf = at.columnX();
    QList<QRectF> strokes;
    QRegion selected;
    qreal caretX = -1, caretY = 0;
    if (at.scroll.top < s.doc.lineCount()) {
        Line l = s.doc.line(LineNumber{at.scroll.top});
        for (std::uint64_t r = 0, count = at.rowsInView(); r < count; ++r) {
            Row row{at.y(l.number), std::nullopt, placed.size(), placed.size()};
            const Cells start = at.start(s.doc, l);
            if (const auto span = CellsOfRange(s.doc, l, s.selectionFrom, s.selectionTo)) {
                row.selection = inView(QRectF(QPointF(at.x(start + span->from), row.y),
                                              QPointF(at.x(start + span->to), row.y + at.lineHeight)),
                                       at);
                selected += row.selection->toAlignedRect();
            }
            CellSpan cells;
            if (tiles) {
                int top = 0, down = 0;
                placeY(row.y * screen.dpr + screen.offset.y(), top, down);
                cells = walkRow(s, l, start, [&](const Cell& c, Cells column) {
                    int x = 0, across = 0;
                    placeX(xOf(column) * screen.dpr + screen.offset.x(), x, across);
                    placed.push_back({x, top, keyOf(c.byte, c.form, down, across), int(r)});
                });
                row.to = placed.size();
            } else {
                cells = layOutRow(s, l, start, runs);
            }
            rows.push_back(row);
            addStrokes(s, l, cells, strokes);
            if (l.number == caretLine) {
                caretX = at.x(start + s.doc.columnOf(l, *s.caret));
                caretY = row.y;
            }
            if (l.number.value + 1 >= s.doc.lineCount()) break;
            l = s.doc.nextLine(l);
        }
    }

    if (tiles) {
        paintTiles(p, s, atlasFor(s.font, screen.dpr), screen, rows, placed);
    } else {
        // The marks and the selection behind the text.
        p.fillRect(QRect(0, 0, at.width, at.height), s.base);
        if (s.marks)
            for (const QRectF& m : *s.marks) p.fillRect(inView(m, at), s.mark);
        for (const Row& row : rows)
            if (row.selection) p.fillRect(*row.selection, s.highlight);
        drawRuns(p, s.font, runs, s.text);
    }
    for (const QRectF& stroke : strokes) p.fillRect(stroke, s.text);
    if (!selected.isEmpty()) {
        p.save();
        p.setClipRegion(selected);
        if (!tiles) drawRuns(p, s.font, runs, s.highlightedText);
        for (const QRectF& stroke : strokes) p.fillRect(stroke, s.highlightedText);
        p.restore();
    }
    if (caretX >= 0 && caretX < at.width) p.fillRect(QRectF(caretX, caretY, 1, at.lineHeight), s.text);
    return tiles ? PaintMethod::Tiles : PaintMethod::GlyphRuns;
}

}  // namespace rt::qt
