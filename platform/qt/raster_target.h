#pragma once
// The image a painter on screen paints into, for code that writes its
// pixels itself. Qt's raster engine fills or blends an area taller than 96
// pixel rows on a pool of threads, which costs more than the work: waking
// and waiting for them took a millisecond of a small window's frame.
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <optional>

class QPainter;

namespace rt::qt {

// A raster image of 32-bit pixels, the painter at most scaled (evenly) and
// moved, drawing plainly.
struct RasterTarget {
    QImage* image = nullptr;
    qreal dpr = 1;
    QPointF offset;
    QRegion clip;  // in the image's pixels
};

// The target of `p` for painting `area` (in the painter's coordinates), or
// nothing where its pixels cannot be written straight.
std::optional<RasterTarget> RasterTargetOf(QPainter& p, const QRectF& area);

// Draws `picture` (premultiplied, at the painter's pixel ratio) with its top
// left at `at`, as drawImage does, writing the pixels itself. False, having
// drawn nothing, where the painter does not allow it.
bool DrawPremultiplied(QPainter& p, QPoint at, const QImage& picture);

}  // namespace rt::qt
