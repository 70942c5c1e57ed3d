/*
 * Rounds and narrows numbers, raising errOverflow where a result would not fit. Doubles are
 * rounded before their range check, while 64-bit integers are only range-checked; MulLong and
 * ToWordField build on the integer path. Currency does its own checks on int64 ten-thousandths.
 */
#include "platform/runtime/numbers.h"

#include <cmath>
#include <limits>

#include "platform/runtime/error.h"

namespace rt {

double RoundHalfEven(double value) { return std::nearbyint(value); }  // FE_TONEAREST

namespace {

template <class T>
T narrowRounded(double value)
{
    const double r = RoundHalfEven(value);
    // Negated so that NaN, which fails both comparisons, raises as well. For int16_t, 32767.4
    // rounds to 32767 and fits, but 32767.5 rounds to 32768 and raises.
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r <= static_cast<double>(std::numeric_limits<T>::max())))
        Raise(errOverflow);
    return static_cast<T>(r);
}

template <class T>
T narrowExact(int64_t value)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        Raise(errOverflow);
    return static_cast<T>(value);
}

}  // namespace

int16_t CInt(double value) { return narrowRounded<int16_t>(value); }
int16_t CInt(int64_t value) { return narrowExact<int16_t>(value); }
int32_t CLng(double value) { return narrowRounded<int32_t>(value); }
int32_t CLng(int64_t value) { return narrowExact<int32_t>(value); }

int32_t MulLong(int32_t a, int32_t b)
{
    return narrowExact<int32_t>(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

uint16_t ToWordField(int32_t value) { return static_cast<uint16_t>(CInt(int64_t{value})); }

Currency Currency::FromDouble(double value)
{
    const double scaled = RoundHalfEven(value * 10000.0);
    // The upper bound is exclusive because the literal is 2^63, one more than int64_t holds; -2^63
    // itself fits.
    if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18)) Raise(errOverflow);
    return Currency(static_cast<int64_t>(scaled));
}

Currency Currency::Times(int64_t factor) const
{
    int64_t product = 0;
    if (__builtin_mul_overflow(scaled_, factor, &product)) Raise(errOverflow);
    return Currency(product);
}

int64_t Currency::RoundToInteger() const
{
    int64_t q = scaled_ / 10000;
    const int64_t r = scaled_ % 10000;  // same sign as scaled_
    // Division truncates toward zero, so q moves away from zero when needed: 82.5 stays 82, 83.5
    // becomes 84, -83.5 becomes -84.
    if (r > 5000 || (r == 5000 && (q & 1) != 0)) ++q;
    else if (r < -5000 || (r == -5000 && (q & 1) != 0)) --q;
    return q;
}

}  // namespace rt
