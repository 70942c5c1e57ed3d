#include "platform/qt/raster_target.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <cstring>

namespace rt::qt {

std::optional<RasterTarget> RasterTargetOf(QPainter& p, const QRectF& area)
{
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform m = p.deviceTransform();
    if (m.type() > QTransform::TxScale || m.m11() != m.m22() || m.m11() <= 0) return std::nullopt;
    if (p.opacity() != 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver) return std::nullopt;
    RasterTarget t;
    t.image = image;
    t.dpr = m.m11();
    t.offset = QPointF(m.dx(), m.dy());
    const QRect pixels = m.mapRect(area).toAlignedRect() & image->rect();
    // What the paint may touch: the widget's dirty region, where one is set.
    const QRegion system = engine->systemClip();
    t.clip = system.isEmpty() ? QRegion(pixels) : system & pixels;
    if (p.hasClipping()) t.clip &= m.map(p.clipRegion());
    return t;
}

namespace {

// Source over, premultiplied: d = s + d * (255 - alpha of s) / 255.
void blendRow(quint32* d, const quint32* s, int n)
{
    for (int i = 0; i < n; ++i) {
        const quint32 src = s[i], a = src >> 24;
        if (a == 255) {
            d[i] = src;
            continue;
        }
        if (src == 0) continue;
        const quint32 b = 255 - a, y = d[i];
        quint32 t = (y & 0xff00ff) * b;
        t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
        quint32 u = ((y >> 8) & 0xff00ff) * b;
        u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
        d[i] = src + (t | u);
    }
}

}  // namespace

bool DrawPremultiplied(QPainter& p, QPoint at, const QImage& picture)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio();
    const std::optional<RasterTarget> t = RasterTargetOf(p, QRectF(at, size));
    if (!t || t->dpr != picture.devicePixelRatio()) return false;
    const QPointF corner = QPointF(at) * t->dpr + t->offset;
    const QPoint origin = corner.toPoint();
    // Only whole pixels: anything else is Qt's to resample.
    if (QPointF(origin) != corner) return false;
    // The engine's pixels, not a copy of a shared image.
    uchar* bits = const_cast<uchar*>(t->image->constBits());
    const qsizetype stride = t->image->bytesPerLine();
    for (const QRect& r : t->clip) {
        const QRect in = r.translated(-origin) & picture.rect();
        for (int y = in.top(); y <= in.bottom(); ++y) {
            auto* d = reinterpret_cast<quint32*>(bits + qsizetype(y + origin.y()) * stride) + in.left() + origin.x();
            const auto* s = reinterpret_cast<const quint32*>(picture.constScanLine(y)) + in.left();
            blendRow(d, s, in.width());
        }
    }
    return true;
}

}  // namespace rt::qt
