#pragma once
// Colours between Qt and the platform's red-green-blue form (red in the
// lowest byte, then green, then blue, top byte zero).
#include <QColor>

#include "platform/dialogs/records.h"

namespace comdlg::qt {

inline COLORREF ToColorRef(const QColor& c)
{
    return static_cast<COLORREF>(c.red()) | static_cast<COLORREF>(c.green()) << 8 |
           static_cast<COLORREF>(c.blue()) << 16;
}

// The top byte is ignored.
inline QColor FromColorRef(COLORREF c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace comdlg::qt
