#pragma once
// The runtime's number conversions: rounding to nearest with ties to even,
// narrowing with the overflow error, and the four-place fixed-point decimal.
#include <cstdint>

namespace rt {

// Nearest integer as a double, a tie going to the even neighbour.
double RoundHalfEven(double value);

// Conversions to 16 and 32 bits: round half to even, overflow error (6)
// when the result does not fit (NaN does not fit either).
int16_t CInt(double value);
int16_t CInt(int64_t value);
int32_t CLng(double value);
int32_t CLng(int64_t value);

// A 32-bit signed product; overflow error when it does not fit.
int32_t MulLong(int32_t a, int32_t b);

// The 16-bit pattern of a value in -32768..32767, as an unsigned field holds
// it (-1 is 65535); overflow error outside that range.
uint16_t ToWordField(int32_t value);
// An unsigned 16-bit field read back as signed and widened (65535 is -1).
inline int32_t FromWordField(uint16_t field) { return static_cast<int16_t>(field); }

// Fixed-point decimal with four places, held as ten-thousandths, so that
// 8.25 x 10 is exactly 82.5.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency FromScaled(int64_t tenThousandths) { return Currency(tenThousandths); }
    // Rounded half to even to four places; overflow error out of range.
    static Currency FromDouble(double value);

    constexpr int64_t Scaled() const { return scaled_; }
    double ToDouble() const { return static_cast<double>(scaled_) / 10000.0; }
    // Exact product with an integer; overflow error out of range.
    Currency Times(int64_t factor) const;
    // Nearest integer, ties to even, exact (no floating point).
    int64_t RoundToInteger() const;

    friend constexpr bool operator==(Currency, Currency) = default;

private:
    constexpr explicit Currency(int64_t scaled) : scaled_(scaled) {}
    int64_t scaled_ = 0;
};

}  // namespace rt
