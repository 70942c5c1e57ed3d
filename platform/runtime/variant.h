#pragma once
// The runtime's variant: a value that carries its own type tag. Its empty
// state holds no value. Conversions follow the runtime's rules: numbers
// round half to even and overflow raises error 6; a text that is not a
// number raises type mismatch (13); any nonzero number is a true Boolean.
#include <cstdint>
#include <variant>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace rt {

struct Empty {
    friend constexpr bool operator==(Empty, Empty) { return true; }
};

class Variant {
public:
    enum class Type { Empty, Boolean, Byte, Integer, Long, Single, Double, Currency, String };

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(uint8_t v) : value_(v) {}
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(Currency v) : value_(v) {}
    Variant(Text v) : value_(std::move(v)) {}
    Variant(const char16_t* v) : value_(Text(v)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool IsEmpty() const { return type() == Type::Empty; }

    bool ToBool() const;
    uint8_t ToByte() const;
    int16_t ToInteger() const;
    int32_t ToLong() const;
    float ToSingle() const;
    double ToDouble() const;
    Currency ToCurrency() const;
    Text ToText() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<Empty, bool, uint8_t, int16_t, int32_t, float, double, Currency, Text> value_;
};

}  // namespace rt
