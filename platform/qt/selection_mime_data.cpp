/*
 * Offers a selected range of a document as plain text and as its raw bytes, converting to UTF-8
 * only when a text format is asked for. The constructor settles which bytes are meant and how they
 * are kept alive; retrieveData then reads them through one view, whichever way they are held.
 */
#include "platform/qt/selection_mime_data.h"

#include <exception>

namespace rt::qt {
namespace {

const QString kTextPlain = QStringLiteral("text/plain");
const QString kTextPlainUtf8 = QStringLiteral("text/plain;charset=utf-8");
const QString kBytes = QStringLiteral("application/x-iran-system");

}  // namespace

SelectionMimeData::SelectionMimeData(const TextDocument& doc, ByteOffset from, ByteOffset to, CharacterSet set)
    : cut_(CutOf(doc.bytes(), from, to)), set_(set)
{
    // Needs from <= to, with from inside the text: substr throws if from lies past the end.
    const std::string_view selected =
        doc.bytes().substr(std::size_t(from.value), std::size_t(to.value - from.value));
    if (selected.size() <= kCopiedUpTo) {
        copy_.assign(selected);
        selected_ = copy_;
    } else {
        // A long selection is not copied: the view still points at the bytes doc gave, so it
        // relies on doc_ sharing and holding them.
        doc_ = doc;
        selected_ = selected;
    }
}

QStringList SelectionMimeData::formats() const { return {kTextPlain, kTextPlainUtf8, kBytes}; }

bool SelectionMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant SelectionMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // A text too large for the memory there is now (or a line the
    // conversion fails on): nothing is pasted, and the program goes on.
    try {
        // This constructor copies the bytes, so the result may outlive the selection.
        if (mimeType == kBytes) return QByteArray(selected_.data(), qsizetype(selected_.size()));
        if (mimeType != kTextPlain && mimeType != kTextPlainUtf8) return {};
        QByteArray utf8;
        LogicalText(set_).writeUtf8(selected_, cut_, [&utf8](std::string_view part) {
            utf8.append(part.data(), qsizetype(part.size()));
        });
        if (type.id() == QMetaType::QString) return QString::fromUtf8(utf8);
        return utf8;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace rt::qt
