#pragma once
// The gallery's arguments: an editor for each by-reference argument of an
// operation and the caller's variable it fills, shown as a value before
// and after the call.
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/runtime/object.h"
#include "platform/runtime/text.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace gallery {

// How a 32-bit argument is typed and shown.
enum class Number { Decimal, Flags, Colour };

class Argument {
public:
    Argument(QString label) : label_(std::move(label)) {}
    virtual ~Argument() = default;
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    // The label with its mnemonic marker, and the argument's name: the
    // label without the marker and any note after a colon.
    const QString& label() const { return label_; }
    QString name() const { return QString(label_).remove(QLatin1Char('&')).section(QLatin1Char(':'), 0, 0); }
    virtual QWidget* editor() = 0;
    // Editor to variable; false, with the variable untouched, when the
    // editor holds no value of the argument's type.
    virtual bool read() = 0;
    virtual QString shown() const = 0;

    // False for an editor that sets an object rather than an argument: the
    // object's own values are reported instead.
    bool reported = true;

private:
    QString label_;
};

class TextArgument final : public Argument {
public:
    TextArgument(QString label, const rt::Text& initial, QWidget* parent);
    QWidget* editor() override;
    bool read() override;
    QString shown() const override;
    rt::Text value;

private:
    QLineEdit* edit_;
};

class BoolArgument final : public Argument {
public:
    BoolArgument(QString label, bool initial, QWidget* parent);
    QWidget* editor() override;
    bool read() override;
    QString shown() const override;
    bool value;

private:
    QCheckBox* box_;
};

class LongArgument final : public Argument {
public:
    LongArgument(QString label, int32_t initial, Number kind, QWidget* parent);
    QWidget* editor() override;
    bool read() override;
    QString shown() const override;
    int32_t value;

private:
    Number kind_;
    QLineEdit* edit_;
};

class IntegerArgument final : public Argument {
public:
    IntegerArgument(QString label, int16_t initial, QWidget* parent);
    QWidget* editor() override;
    bool read() override;
    QString shown() const override;
    int16_t value;

private:
    QSpinBox* spin_;
};

// A text as the gallery shows it: quoted, NUL as \0 and other control
// characters as \xNN, so nothing a dialog wrote back is hidden.
QString ShowText(const rt::Text& text);
QString ShowBool(bool value);
// A colour in the platform's form (red in the lowest byte): the number and
// #RRGGBB; -1 is no colour.
QString ShowColour(int32_t colour);
QString HexColour(int32_t colour);
QString ShowFlags(int32_t flags);
// Parses decimal, 0x hexadecimal, and for colours #RRGGBB; false for
// anything else or a number outside 32 bits.
bool ParseNumber(const QString& text, Number kind, int32_t& out);

}  // namespace gallery
