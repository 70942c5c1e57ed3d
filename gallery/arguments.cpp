/*
 * Turns values into the text the gallery displays and typed text back into values, and builds one
 * Qt editor per argument on top of that. An argument starts with its initial value in both the
 * variable and the editor; read() then copies the editor into value, and shown() formats value,
 * not the editor. Whatever an operation writes into value therefore appears in shown() but not in
 * the editor, and the next read() replaces it with what is typed there.
 */
#include "gallery/arguments.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <limits>

namespace gallery {

QString ShowText(const rt::Text& text)
{
    QString out = QStringLiteral("\"");
    for (const char16_t c : text) {
        // NUL is tested first: it is also below 0x20 and would come out as \x00.
        if (c == 0) out += QStringLiteral("\\0");
        else if (c < 0x20 || c == 0x7F) out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else if (c == u'\\') out += QStringLiteral("\\\\");
        else out += QChar(c);
    }
    return out + QLatin1Char('"');
}

QString ShowBool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

namespace {

QString hex(uint32_t value, int digits)
{
    // The width pads but does not cut, so a caller that wants two digits masks to one byte first.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString HexColour(int32_t colour)
{
    const auto c = static_cast<uint32_t>(colour);
    // Lowest byte first: 33023 is 0x0080FF and gives #FF8000.
    return QLatin1Char('#') + hex(c & 0xFF, 2) + hex((c >> 8) & 0xFF, 2) + hex((c >> 16) & 0xFF, 2);
}

QString ShowColour(int32_t colour)
{
    // -1 has its top byte set as well, so it must be caught before the next test.
    if (colour == -1) return QStringLiteral("-1 (no colour)");
    // A value with its top byte set is no RGB colour: shown as it is.
    if (static_cast<uint32_t>(colour) > 0xFFFFFF) return QString::number(colour);
    return QStringLiteral("%1 (%2)").arg(colour).arg(HexColour(colour));
}

QString ShowFlags(int32_t flags) { return QStringLiteral("0x") + hex(static_cast<uint32_t>(flags), 8); }

bool ParseNumber(const QString& text, Number kind, int32_t& out)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (kind == Number::Colour && t.startsWith(QLatin1Char('#')) && t.size() == 7) {
        const uint rgb = t.mid(1).toUInt(&ok, 16);
        if (!ok) return false;
        // #RRGGBB to the platform's form, red in the lowest byte.
        out = static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return true;
    }
    // Read as an unsigned bit pattern, so 0xFFFFFFFF gives -1, matching what ShowFlags writes for
    // -1. The same number in decimal, 4294967295, is refused by the signed limits below.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qulonglong u = t.mid(2).toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(u));
        return true;
    }
    v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

TextArgument::TextArgument(QString label, const rt::Text& initial, QWidget* parent)
    : Argument(std::move(label)), value(initial), edit_(new QLineEdit(QString::fromStdU16String(initial), parent))
{
}
QWidget* TextArgument::editor() { return edit_; }
bool TextArgument::read()
{
    value = edit_->text().toStdU16String();
    return true;
}
QString TextArgument::shown() const { return ShowText(value); }

BoolArgument::BoolArgument(QString label, bool initial, QWidget* parent)
    : Argument(std::move(label)), value(initial), box_(new QCheckBox(parent))
{
    box_->setChecked(initial);
}
QWidget* BoolArgument::editor() { return box_; }
bool BoolArgument::read()
{
    value = box_->isChecked();
    return true;
}
QString BoolArgument::shown() const { return ShowBool(value); }

LongArgument::LongArgument(QString label, int32_t initial, Number kind, QWidget* parent)
    : Argument(std::move(label)), value(initial), kind_(kind), edit_(new QLineEdit(parent))
{
    switch (kind) {
    case Number::Decimal: edit_->setText(QString::number(initial)); break;
    case Number::Flags: edit_->setText(ShowFlags(initial)); break;
    // HexColour(-1) is #FFFFFF, which read() would turn into 16777215, so -1 is written as a
    // number.
    case Number::Colour: edit_->setText(initial == -1 ? QStringLiteral("-1") : HexColour(initial)); break;
    }
    if (kind != Number::Decimal)
        edit_->setToolTip(kind == Number::Colour ? QStringLiteral("#RRGGBB, or a number (red in the lowest byte)")
                                                 : QStringLiteral("0x hexadecimal, or a decimal number"));
}
QWidget* LongArgument::editor() { return edit_; }
bool LongArgument::read()
{
    int32_t v = 0;
    if (!ParseNumber(edit_->text(), kind_, v)) return false;
    value = v;
    return true;
}
QString LongArgument::shown() const
{
    switch (kind_) {
    case Number::Flags: return ShowFlags(value);
    case Number::Colour: return ShowColour(value);
    case Number::Decimal: break;
    }
    return QString::number(value);
}

IntegerArgument::IntegerArgument(QString label, int16_t initial, QWidget* parent)
    : Argument(std::move(label)), value(initial), spin_(new QSpinBox(parent))
{
    // The range comes before the value because a new spin box stops at 99 and would cut 400 down
    // to that. It also keeps the cast in read() free of loss.
    spin_->setRange(std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    spin_->setValue(initial);
}
QWidget* IntegerArgument::editor() { return spin_; }
bool IntegerArgument::read()
{
    value = static_cast<int16_t>(spin_->value());
    return true;
}
QString IntegerArgument::shown() const { return QString::number(value); }

}  // namespace gallery
