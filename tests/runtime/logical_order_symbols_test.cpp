// Lines the logical-order fuzz target found that did not come back whole.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/runtime/unicode_conversion.h"

using namespace std::literals;
using rt::iransystem::ToLogical;
using rt::iransystem::ToVisual;
using rt::iransystem::Unmappable;

namespace {

std::string hex(std::string_view bytes)
{
    std::string s;
    for (unsigned char b : bytes) s += "0123456789ABCDEF"[b >> 4], s += "0123456789ABCDEF"[b & 15], s += ' ';
    return s;
}

// Every control byte but the line ends, beside a Persian letter (so the line
// is right to left), on either side and between Latin and Persian: its code
// page 437 symbol comes back as the byte. The right angle of 0x1C has a
// mirror image, which the logical text holds where it is drawn right to left;
// it came back as '?'.
TEST(LogicalOrderSymbols, ControlBytesComeBackFromRightToLeftLines)
{
    for (int b = 0; b < 0x80; b = b == 0x1F ? 0x7F : b + 1) {
        if (b == '\n' || b == '\r') continue;
        const char c = char(b);
        const std::string lines[] = {
            {c, '\xF4'},                          // meem on its right
            {'\xF4', c},                          // meem on its left
            {'U', c, '\xF4'},                     // between Latin and Persian
            {'\xF4', ' ', c, ' ', '\x93', '\x91'},  // between two Persian words
        };
        for (const std::string& line : lines) {
            SCOPED_TRACE(hex(line));
            Unmappable lost;
            EXPECT_EQ(hex(ToVisual(ToLogical(line), &lost)), hex(line));
            EXPECT_EQ(lost.count, 0u);
        }
    }
}

// A line that ICU's inverse reordering lays out with a mark it inserts for
// the TAB, so its visual map is one longer than the text it writes.
TEST(LogicalOrderSymbols, LineWithAnInsertedMarkComesBack)
{
    const std::string line = "\xF4O)2\t\x86O)"s;
    Unmappable lost;
    EXPECT_EQ(hex(ToVisual(ToLogical(line), &lost)), hex(line));
    EXPECT_EQ(lost.count, 0u);
}

}  // namespace
