#include "platform/qt/raster_target.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Source over, premultiplied: d + s * (255 - alpha of s) / 255.
quint32 over(quint32 d, quint32 s)
{
    const quint32 a = s >> 24;
    if (a == 255) return s;
    if (s == 0) return d;
    const quint32 b = 255 - a;
    quint32 t = (d & 0xff00ff) * b;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 u = ((d >> 8) & 0xff00ff) * b;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (t | u);
}

// A bar's picture is opaque but for its edges: four opaque pixels are
// copied as they are, four clear ones left, the rest blended one by one.
void blendRow(quint32* d, const quint32* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u)), zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alpha), alpha)) == 0xffff)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
        else if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) != 0xffff)
            for (int k = i; k < i + 4; ++k) d[k] = over(d[k], s[k]);
    }
#endif
    for (; i < n; ++i) d[i] = over(d[i], s[i]);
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
