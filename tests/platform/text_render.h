#pragma once
// Renders a text box offscreen and looks for ink in what it painted.
#include <QImage>
#include <QScrollBar>
#include <string>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"

namespace testing_support {

// A text box showing `bytes` in "Iran System" at `pixels` pixels, sized to
// show `rows` lines of `columns` cells.
inline void SetUpView(rt::qt::TextView& view, std::string bytes, qreal pixels, int columns, int rows)
{
    QFont f = view.font();
    f.setPointSizeF(pixels * 72.0 / view.logicalDpiY());
    view.setFont(f);
    view.setBytes(std::move(bytes));
    const rt::qt::CellFont& cf = view.cellFont();
    const int frame = 2 * view.frameWidth();
    view.resize(int(columns * cf.cellWidth()) + 4 + frame + view.verticalScrollBar()->sizeHint().width(),
                rows * cf.lineHeight() + frame + view.horizontalScrollBar()->sizeHint().height());
}

inline QImage PaintView(rt::qt::TextView& view)
{
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool IsInk(QRgb pixel) { return qGray(pixel) < 140; }

// Whether any pixel of `area` (clipped to the image) is ink.
inline bool HasInk(const QImage& image, QRectF area)
{
    const QRect r = area.toAlignedRect() & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (IsInk(image.pixel(x, y))) return true;
    return false;
}

inline int InkCount(const QImage& image, QRectF area)
{
    const QRect r = area.toAlignedRect() & image.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += IsInk(image.pixel(x, y));
    return n;
}

}  // namespace testing_support
