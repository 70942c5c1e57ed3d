#pragma once
// The text box's selection on the clipboard. Nothing is made when it is
// copied: the text is made when a program asks for it, in the format it
// asks for, so Ctrl+C returns at once whatever the size of the selection.
//
// Formats: "text/plain" (the X11 targets UTF8_STRING, STRING and TEXT) and
// "text/plain;charset=utf-8", the logical-order text (logical_text.h), and
// "application/x-iran-system", the selected bytes as they are.
#include <QMimeData>
#include <string>
#include <string_view>

#include "platform/runtime/line_cells.h"
#include "platform/runtime/logical_text.h"
#include "platform/runtime/text_document.h"

namespace rt::qt {

class SelectionMimeData final : public QMimeData {
    Q_OBJECT

public:
    // A selection of up to this many bytes is copied out of the text, so
    // that a word copied from a gigabyte does not keep the gigabyte once
    // another file is shown; a larger one holds the text box's text itself,
    // shared, never copied.
    static constexpr std::size_t kCopiedUpTo = std::size_t(1) << 20;

    // [from, to) of `doc`, shown with `set`. Throws std::bad_alloc.
    SelectionMimeData(const TextDocument& doc, ByteOffset from, ByteOffset to, CharacterSet set);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The bytes it keeps alive: its own copy, or the whole text it shares.
    std::size_t heldBytes() const { return copy_.size() + std::size_t(doc_.size()); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    TextDocument doc_;  // shared with the text box, or empty when copied
    std::string copy_;
    std::string_view selected_;
    Cut cut_;
    CharacterSet set_;
};

}  // namespace rt::qt
