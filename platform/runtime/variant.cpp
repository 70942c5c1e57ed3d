#include "platform/runtime/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/runtime/error.h"

namespace rt {
namespace {

double parseNumber(const Text& text)
{
    std::string s = ToAnsi(text);
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    if (first == std::string::npos) Raise(errTypeMismatch);
    s = s.substr(first, last - first + 1);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first byte it cannot use, so "12abc" and a text with an embedded NUL
    // fail the end test; "nan" parses to its end and needs the second test.
    if (end != s.c_str() + s.size() || std::isnan(v)) Raise(errTypeMismatch);
    return v;
}

}  // namespace

double Variant::ToDouble() const
{
    switch (type()) {
    case Type::Empty: return 0;
    // True counts as -1, so ToLong gives -1 for it.
    case Type::Boolean: return std::get<bool>(value_) ? -1 : 0;
    case Type::Byte: return std::get<uint8_t>(value_);
    case Type::Integer: return std::get<int16_t>(value_);
    case Type::Long: return std::get<int32_t>(value_);
    case Type::Single: return std::get<float>(value_);
    case Type::Double: return std::get<double>(value_);
    case Type::Currency: return std::get<Currency>(value_).ToDouble();
    case Type::String: return parseNumber(std::get<Text>(value_));
    }
    return 0;
}

bool Variant::ToBool() const
{
    if (type() == Type::Boolean) return std::get<bool>(value_);
    if (type() == Type::String) {
        const Text& t = std::get<Text>(value_);
        // Other spellings fall through to number parsing: "0" is false, while "tRue" raises type
        // mismatch.
        if (t == u"True" || t == u"true" || t == u"TRUE") return true;
        if (t == u"False" || t == u"false" || t == u"FALSE") return false;
    }
    if (type() == Type::Currency) return std::get<Currency>(value_).Scaled() != 0;
    return ToDouble() != 0;
}

uint8_t Variant::ToByte() const
{
    const int32_t v = ToLong();
    // Tested after ToLong has rounded: 255.4 becomes 255 and passes, 255.5 becomes 256 and
    // overflows.
    if (v < 0 || v > 255) Raise(errOverflow);
    return static_cast<uint8_t>(v);
}

int16_t Variant::ToInteger() const
{
    if (type() == Type::Currency) return CInt(std::get<Currency>(value_).RoundToInteger());
    return CInt(ToDouble());
}

int32_t Variant::ToLong() const
{
    if (type() == Type::Currency) return CLng(std::get<Currency>(value_).RoundToInteger());
    return CLng(ToDouble());
}

float Variant::ToSingle() const
{
    const double d = ToDouble();
    // Casting a finite double beyond the float range is undefined, so the test comes before the
    // cast; infinities and NaN pass through.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(errOverflow);
    return static_cast<float>(d);
}

Currency Variant::ToCurrency() const
{
    if (type() == Type::Currency) return std::get<Currency>(value_);
    return Currency::FromDouble(ToDouble());
}

Text Variant::ToText() const
{
    switch (type()) {
    case Type::Empty: return Text();
    case Type::String: return std::get<Text>(value_);
    case Type::Boolean: return std::get<bool>(value_) ? u"True" : u"False";
    case Type::Byte: return FromAnsi(std::to_string(std::get<uint8_t>(value_)));
    case Type::Integer: return FromAnsi(std::to_string(std::get<int16_t>(value_)));
    case Type::Long: return FromAnsi(std::to_string(std::get<int32_t>(value_)));
    default: {
        char buf[64];
        // Fifteen significant digits leave out binary rounding noise, so a Double of 0.1 gives
        // "0.1", and %g drops trailing zeros.
        std::snprintf(buf, sizeof buf, "%.15g", ToDouble());
        return FromAnsi(buf);
    }
    }
}

}  // namespace rt
