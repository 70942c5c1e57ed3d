#pragma once
// The font a text box draws its bytes with: one fixed cell per byte.
//
// "Iran System", asked for by name, is ours: the outlines of DejaVu Sans
// Mono (shipped in the program's resources), byte n drawn as the shape the
// Iran System code page gives code n, picking the joining form of a letter
// from its neighbours. Any other family is drawn as a font of character set
// 0 would draw it: byte n as character n, control bytes as the code page 437
// symbols.
#include <QFont>
#include <QRawFont>
#include <array>

#include "platform/runtime/iran_system.h"
#include "platform/runtime/line_cells.h"

namespace rt::qt {

inline constexpr const char* kIranSystemFamily = "Iran System";

class CellFont {
public:
    // `font` at `dpi` dots per inch (for a size in points).
    CellFont(const QFont& font, qreal dpi);

    bool isIranSystem() const { return iranSystem_; }
    CharacterSet characterSet() const { return iranSystem_ ? CharacterSet::IranSystem : CharacterSet::Latin1; }
    const QRawFont& raw() const { return raw_; }
    bool italic() const { return italic_; }
    // Italic is drawn leaning each line about its own baseline: x moves by
    // lean() per pixel above it.
    qreal lean() const { return italic_ ? 0.2 : 0; }
    bool underline() const { return underline_; }
    bool strikeOut() const { return strikeOut_; }

    // The glyph for `b` in `form` (a font other than Iran System has one
    // form); 0 for a form that `b` does not serve.
    quint32 glyph(unsigned char b, iransystem::JoiningForm form) const
    {
        return glyphs_[b][iranSystem_ ? std::size_t(form) : 0];
    }

    qreal cellWidth() const { return cellWidth_; }
    int lineHeight() const { return lineHeight_; }
    // From a line's top to its baseline.
    qreal baseline() const { return baseline_; }
    // Box drawing is stretched by this much vertically, the top of its
    // full-height glyphs (boxTop() above the baseline, unstretched) half a
    // pixel above the line's top.
    qreal boxScale() const { return boxScale_; }
    qreal boxTop() const { return boxTop_; }

private:
    bool iranSystem_ = false;
    bool italic_ = false, underline_ = false, strikeOut_ = false;
    QRawFont raw_;
    // The forms of each byte's letter, by JoiningForm.
    std::array<std::array<quint32, 4>, 256> glyphs_{};
    qreal cellWidth_ = 1;
    int lineHeight_ = 1;
    qreal baseline_ = 0;
    qreal boxScale_ = 1;
    qreal boxTop_ = 0;
};

// The rasterised outlines are shared by the text boxes that use them; the
// last text box to go lets them go, while the application still runs.
void ReleaseSharedOutlines();

// The outlines behind "Iran System" (regular or bold), from the resources.
QByteArray IranSystemOutlines(bool bold);

}  // namespace rt::qt
