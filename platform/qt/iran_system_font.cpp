#include "platform/qt/iran_system_font.h"

#include <QFile>
#include <QPainterPath>
#include <QtMath>
#include <vector>

#include "platform/runtime/iran_system.h"

// Resources of a static library are registered by hand.
static void initFontResources() { Q_INIT_RESOURCE(fonts); }

namespace rt::qt {
namespace {

quint32 glyphFor(const QRawFont& raw, char32_t codePoint)
{
    const QString s = QString::fromUcs4(&codePoint, 1);
    const QList<quint32> glyphs = raw.glyphIndexesForString(s);
    return glyphs.isEmpty() ? 0 : glyphs.front();
}

// Outlines at one size and weight, shared by every text box that uses them.
struct SharedOutlines {
    bool bold;
    qreal pixels;
    QRawFont raw;
};

std::vector<SharedOutlines>& sharedOutlines()
{
    static std::vector<SharedOutlines> cache;
    return cache;
}

QRawFont iranSystemAt(bool bold, qreal pixels)
{
    auto& cache = sharedOutlines();
    for (const SharedOutlines& s : cache)
        if (s.bold == bold && s.pixels == pixels) return s.raw;
    // A few sizes are kept; a text box that still uses an older one keeps it.
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.push_back({bold, pixels, QRawFont(IranSystemOutlines(bold), pixels, QFont::PreferNoHinting)});
    return cache.back().raw;
}

}  // namespace

void ReleaseSharedOutlines() { sharedOutlines().clear(); }

QByteArray IranSystemOutlines(bool bold)
{
    static const std::array<QByteArray, 2> outlines = [] {
        initFontResources();
        std::array<QByteArray, 2> data;
        const char* names[2] = {":/zarvelin/fonts/DejaVuSansMono.ttf", ":/zarvelin/fonts/DejaVuSansMono-Bold.ttf"};
        for (int i = 0; i < 2; ++i) {
            QFile file(QString::fromLatin1(names[i]));
            if (file.open(QIODevice::ReadOnly)) data[std::size_t(i)] = file.readAll();
        }
        return data;
    }();
    return outlines[bold ? 1 : 0];
}

CellFont::CellFont(const QFont& font, qreal dpi)
    : iranSystem_(font.family().compare(QLatin1String(kIranSystemFamily), Qt::CaseInsensitive) == 0),
      italic_(font.italic()),
      underline_(font.underline()),
      strikeOut_(font.strikeOut())
{
    qreal pixels = font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72.0 : qreal(font.pixelSize());
    if (pixels <= 0) pixels = 14;
    const bool bold = font.weight() >= QFont::DemiBold;
    if (iranSystem_) {
        raw_ = iranSystemAt(bold, pixels);
    } else {
        QFont f = font;
        f.setPixelSize(qMax(1, qRound(pixels)));
        raw_ = QRawFont::fromFont(f);
    }

    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (!iranSystem_) {
            glyphs_[b][0] = glyphFor(raw_, iransystem::Latin1Shape(byte));
            continue;
        }
        for (int k = 0; k < iransystem::FormsOf(byte); ++k)
            glyphs_[b][std::size_t(k)] = glyphFor(raw_, iransystem::ShapeIn(byte, iransystem::JoiningForm(k)));
    }

    const quint32 zero = glyphFor(raw_, U'0');
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(QList<quint32>{zero}, QRawFont::UseDesignMetrics);
    cellWidth_ = advances.isEmpty() || advances.front().x() <= 0 ? pixels * 0.6 : advances.front().x();
    lineHeight_ = qMax(1, qCeil(raw_.ascent() + raw_.descent()));
    baseline_ = qRound(raw_.ascent());

    // The full-height vertical line of box drawing: stretch it to the line
    // and half a pixel beyond at either edge, so the antialiased edges of
    // two lines overlap instead of leaving a pale seam between them.
    // (The outline's extent: boundingRect() rounds to whole pixels.)
    const QRectF bar = raw_.pathForGlyph(glyphs_[iransystem::kBoxBar][0]).boundingRect();
    if (iranSystem_ && bar.height() > 0) {
        boxScale_ = (lineHeight_ + 1) / bar.height();
        boxTop_ = bar.top();
    }
}

}  // namespace rt::qt
