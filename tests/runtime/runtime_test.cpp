/*
 * Checks the basic values and error handling the runtime offers: parameters passed by reference,
 * rounding and narrowing of numbers, fixed-point currency, text in 8-bit form, variants, and
 * statements that go on after an error. Most tests compare a conversion with a table of results or
 * expect a given error number. The last two run lists of statements through ResumeNext and look at
 * what ran and which error came back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <optional>

#include "platform/runtime/byref.h"
#include "platform/runtime/error.h"
#include "platform/runtime/error_mode.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "tests/support/expect_runtime_error.h"

using rt::Text;

namespace {

// The ByRef is itself passed by value, yet the write reaches the caller's variable when it is
// bound to one.
void writeBack(rt::ByRef<int32_t> v) { *v = 42; }
int32_t readDefault(rt::ByRef<int32_t> v = -1) { return *v; }

}  // namespace

TEST(ByRef, BindsToVariableOfExactTypeAndHoldsEverythingElse)
{
    int32_t bound = 1;
    writeBack(bound);
    EXPECT_EQ(bound, 42);

    int16_t otherType = 1;
    writeBack(otherType);  // a copy is held, as for an expression
    EXPECT_EQ(otherType, 1);

    writeBack(7);  // a literal: the write is discarded
    EXPECT_EQ(readDefault(), -1);
    EXPECT_EQ(readDefault(5), 5);

    rt::ByRef<int32_t> held = 3;
    rt::ByRef<int32_t> copy = held;  // a copy of a held value is its own
    *copy = 9;
    EXPECT_EQ(*held, 3);
    EXPECT_FALSE(held.IsBound());
}

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The range is checked after rounding:
// 32767.4 becomes 32767 and fits, while 32767.5 becomes 32768 and overflows.
TEST(Numbers, RoundHalfEvenAndNarrowingOverflow)
{
    struct Case { double in; int32_t out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {10.67, 11}, {-10.5, -10}, {82.5, 82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(rt::CLng(c.in), c.out);
    }
    EXPECT_EQ(rt::CInt(32767.4), 32767);
    EXPECT_RUNTIME_ERROR(rt::CInt(32767.5), rt::errOverflow);
    EXPECT_RUNTIME_ERROR(rt::CInt(int64_t{-32769}), rt::errOverflow);
    EXPECT_RUNTIME_ERROR(rt::CLng(2147483647.5), rt::errOverflow);
    EXPECT_RUNTIME_ERROR(rt::CLng(std::nan("")), rt::errOverflow);
    // The largest int32_t is 2147483647, so 2147483 thousands fit with 647 to spare and one
    // thousand more does not.
    EXPECT_EQ(rt::MulLong(2147483, 1000), 2147483000);
    EXPECT_RUNTIME_ERROR(rt::MulLong(2147484, 1000), rt::errOverflow);
    EXPECT_RUNTIME_ERROR(rt::MulLong(-2147484, 1000), rt::errOverflow);
    // A word field holds the same sixteen bits without a sign: -1 is 65535, and 40000 comes back
    // as 40000 - 65536 = -25536. Going in, the value must fit a signed 16-bit number, so 32768 is
    // refused.
    EXPECT_EQ(rt::ToWordField(-1), 65535);
    EXPECT_EQ(rt::FromWordField(40000), -25536);
    EXPECT_RUNTIME_ERROR(rt::ToWordField(32768), rt::errOverflow);
}

// The amount is kept as a whole number of ten-thousandths, 83500 for 8.35, a value a double cannot
// hold exactly. Ten times that is exactly 83.5, a tie that goes to the even 84, just as 82.5 goes
// to 82.
TEST(Numbers, CurrencyIsExactFixedPoint)
{
    struct Case { double size; int64_t tenTimes; } cases[] = {
        {8, 80}, {8.25, 82}, {8.35, 84}, {10.5, 105}, {12, 120}, {-8.25, -82}, {0.05, 0}, {0.15, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(rt::Currency::FromDouble(c.size).Times(10).RoundToInteger(), c.tenTimes);
    }
    EXPECT_EQ(rt::Currency::FromDouble(8.35).Scaled(), 83500);
}

TEST(Text, EightBitFormRoundTripsPersianAndKeepsNuls)
{
    const Text persian = u"\u06AF\u0632\u0627\u0631\u0634 \u06F1\u06F4\u06F0\u06F2.txt";
    EXPECT_EQ(rt::FromAnsi(rt::ToAnsi(persian)), persian);
    const Text withNuls(u"a\0b\0\0", 5);
    EXPECT_EQ(rt::ToAnsi(withNuls), std::string("a\0b\0\0", 5));
    EXPECT_EQ(rt::FromAnsi(std::string("a\0b\0\0", 5)), withNuls);
    // FF cannot occur in UTF-8, so it alone turns into U+FFFD and the letter after it is kept. The
    // literal is split because "a" is a hex digit too.
    EXPECT_EQ(rt::FromAnsi("\xff" "a"), u"\uFFFDa");
    EXPECT_EQ(rt::ToAnsi(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // Half of a surrogate pair has no UTF-8 form and becomes a question mark.
    EXPECT_EQ(rt::ToAnsi(Text(1, u'\xD800')), "?");
}

TEST(Text, StringOfNulsRefusesNegativeCount)
{
    EXPECT_EQ(rt::String(260, u'\0').size(), 260u);
    EXPECT_EQ(rt::String(0, u'\0'), u"");
    EXPECT_RUNTIME_ERROR(rt::String(-1, u'\0'), rt::errInvalidCall);
}

TEST(Variant, EmptyAndConversions)
{
    EXPECT_TRUE(rt::Variant().IsEmpty());
    // The low byte of 256 is zero, so a test that looked at one byte would call it false.
    EXPECT_TRUE(rt::Variant(int32_t{256}).ToBool());
    EXPECT_FALSE(rt::Variant(int32_t{0}).ToBool());
    EXPECT_EQ(rt::Variant(2.5).ToInteger(), 2);
    EXPECT_EQ(rt::Variant(u"12").ToLong(), 12);
    EXPECT_RUNTIME_ERROR(rt::Variant(u"twelve").ToLong(), rt::errTypeMismatch);
    EXPECT_RUNTIME_ERROR(rt::Variant(int32_t{70000}).ToInteger(), rt::errOverflow);
    // True is -1 as a number, not 1.
    EXPECT_EQ(rt::Variant(true).ToInteger(), -1);
}

// What a statement did before it failed stays done: the "2" is kept, and only the rest of that
// statement is skipped.
TEST(ErrorMode, AbandonsFailingStatementAndRunsTheNext)
{
    std::string ran;
    rt::ResumeNext({
        [&] { ran += "1"; },
        [&] { ran += "2"; rt::Raise(rt::errFileNotFound); ran += "x"; },
        [&] { ran += "3"; },
    });
    EXPECT_EQ(ran, "123");
}

TEST(ErrorMode, HandsBackTheFirstErrorAbandoned)
{
    // The inner lambda copies `number`, since the parameter is gone by the time the statement
    // runs.
    const auto fails = [](int32_t number) { return [number] { rt::Raise(number); }; };
    const rt::Statement fine = [] {};
    // Not a RuntimeError, yet it must be caught as well and come back as errOutOfMemory.
    const rt::Statement outOfMemory = [] { throw std::bad_alloc(); };
    struct Case {
        const char* name;
        std::initializer_list<rt::Statement> statements;
        int32_t first;  // 0: none
    } cases[] = {
        {"none fails", {fine, fine}, 0},
        {"no statements", {}, 0},
        {"the first of two failures", {fine, fails(rt::errFileNotFound), fails(rt::errBadFileNameOrNumber)},
         rt::errFileNotFound},
        {"a failure after the last fine one", {fine, fine, fails(rt::errInputPastEnd)}, rt::errInputPastEnd},
        {"memory that could not be had", {outOfMemory, fails(rt::errPathFileAccess)}, rt::errOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<rt::RuntimeError> first = rt::ResumeNext(c.statements);
        EXPECT_EQ(first ? first->Number() : 0, c.first);
    }
    const auto described = rt::ResumeNext({[] { throw rt::RuntimeError(rt::errPathFileAccess, "a folder"); }});
    ASSERT_TRUE(described);
    EXPECT_STREQ(described->what(), "a folder") << "the description travels with the number";
}
