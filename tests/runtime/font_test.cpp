/*
 * Checks a font object whose properties are written with PutById and read back with GetById, both
 * keyed by numeric identifier. Tables of cases cover the conversion of a written Variant to the
 * property's own type, the error raised for a value that cannot be taken, and the way bold and
 * weight change each other. Each table row builds its own font, so no row depends on what an
 * earlier one wrote. The last test reads the defaults of a font made through NewStdFont.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/runtime/font.h"
#include "tests/support/expect_runtime_error.h"

using rt::Currency;
using rt::Variant;

TEST(StdFont, ConvertsWrittenValuesToThePropertysType)
{
    struct Case {
        const char* name;
        int32_t dispid;
        Variant written;
        Variant readBack;
    };
    // Currency::FromScaled counts ten-thousandths, so 82500 is 8.25 points. A double is rounded to
    // that grid: 8.123456 scales to 81234.56 and reads back as 81235. A weight rounds to an
    // integer with halves going to the even neighbour, so 450.5 gives 450. The NUL case passes its
    // length, 9, explicitly, because a plain literal would end at the first NUL and never put the
    // later characters to the test.
    const Case cases[] = {
        {"name from text", rt::DISPID_FONT_NAME, u"DejaVu Sans", u"DejaVu Sans"},
        {"name from a number", rt::DISPID_FONT_NAME, int16_t{12}, u"12"},
        {"name cut at its first NUL", rt::DISPID_FONT_NAME, rt::Text(u"Serif\0\0x\0", 9), u"Serif"},
        {"size from currency", rt::DISPID_FONT_SIZE, Currency::FromScaled(82500), Currency::FromScaled(82500)},
        {"size from a double", rt::DISPID_FONT_SIZE, 10.5, Currency::FromScaled(105000)},
        {"size from a double, four places", rt::DISPID_FONT_SIZE, 8.123456, Currency::FromScaled(81235)},
        {"size from an integer", rt::DISPID_FONT_SIZE, int16_t{12}, Currency::FromScaled(120000)},
        {"size from text", rt::DISPID_FONT_SIZE, u"9.75", Currency::FromScaled(97500)},
        {"size at its largest", rt::DISPID_FONT_SIZE, int32_t{2048}, Currency::FromScaled(20480000)},
        {"italic from a nonzero number", rt::DISPID_FONT_ITALIC, int32_t{256}, true},
        {"italic from a byte 255", rt::DISPID_FONT_ITALIC, uint8_t{255}, true},
        {"italic from 0", rt::DISPID_FONT_ITALIC, int32_t{0}, false},
        {"underline from a fraction", rt::DISPID_FONT_UNDER, 0.25, true},
        {"strikethrough from text", rt::DISPID_FONT_STRIKE, u"True", true},
        {"strikethrough from empty", rt::DISPID_FONT_STRIKE, Variant(), false},
        {"weight from a long", rt::DISPID_FONT_WEIGHT, int32_t{700}, int16_t{700}},
        {"weight rounded half to even", rt::DISPID_FONT_WEIGHT, 450.5, int16_t{450}},
        {"weight 0", rt::DISPID_FONT_WEIGHT, int32_t{0}, int16_t{0}},
        {"bold from a nonzero number", rt::DISPID_FONT_BOLD, int32_t{256}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::StdFont font;
        font.PutById(c.dispid, c.written);
        EXPECT_EQ(font.GetById(c.dispid), c.readBack);
    }
}

TEST(StdFont, RefusesWhatAPropertyCannotTake)
{
    struct Case {
        const char* name;
        int32_t dispid;
        Variant written;
        int32_t error;
    };
    // The error depends on which step fails. A weight of 40000 does not fit 16 bits and overflows,
    // while 1001 converts and is then refused as out of range. Likewise 1e300 is too large for
    // currency, but 2048.0001 is representable, as 20480001 ten-thousandths, and lies just one
    // step above the largest size. Text that is no number or Boolean fails earlier still, as a
    // type mismatch.
    const Case cases[] = {
        {"an empty name", rt::DISPID_FONT_NAME, u"", rt::errInvalidPropertyValue},
        {"a name that is only NUL", rt::DISPID_FONT_NAME, rt::Text(1, u'\0'), rt::errInvalidPropertyValue},
        {"size 0", rt::DISPID_FONT_SIZE, int32_t{0}, rt::errInvalidPropertyValue},
        {"a negative size", rt::DISPID_FONT_SIZE, -8.25, rt::errInvalidPropertyValue},
        {"a size above 2048", rt::DISPID_FONT_SIZE, 2048.0001, rt::errInvalidPropertyValue},
        {"a size that is no number", rt::DISPID_FONT_SIZE, u"large", rt::errTypeMismatch},
        {"a size beyond currency", rt::DISPID_FONT_SIZE, 1e300, rt::errOverflow},
        {"a weight beyond 16 bits", rt::DISPID_FONT_WEIGHT, int32_t{40000}, rt::errOverflow},
        {"a weight above 1000", rt::DISPID_FONT_WEIGHT, int32_t{1001}, rt::errInvalidPropertyValue},
        {"a negative weight", rt::DISPID_FONT_WEIGHT, int16_t{-1}, rt::errInvalidPropertyValue},
        {"a weight that is no number", rt::DISPID_FONT_WEIGHT, u"heavy", rt::errTypeMismatch},
        {"a Boolean that is no Boolean", rt::DISPID_FONT_ITALIC, u"yes", rt::errTypeMismatch},
        {"bold that is no Boolean", rt::DISPID_FONT_BOLD, u"yes", rt::errTypeMismatch},
        {"character set: not offered", 8, int16_t{178}, rt::errNoSuchMember},
        {"identifier 1", 1, int16_t{1}, rt::errNoSuchMember},
        {"a negative identifier", -1, int16_t{1}, rt::errNoSuchMember},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::StdFont font;
        // Reading an unknown identifier raises an error itself, so the old value is fetched only
        // for 0 and 2 to 7. The other rows keep an empty Variant, which skips the comparison after
        // the write.
        const Variant before = c.dispid >= 0 && c.dispid <= 7 && c.dispid != 1 ? font.GetById(c.dispid) : Variant();
        EXPECT_RUNTIME_ERROR(font.PutById(c.dispid, c.written), c.error);
        if (!before.IsEmpty()) {
            EXPECT_EQ(font.GetById(c.dispid), before) << "the refused value must not stick";
        }
    }
    rt::StdFont font;
    EXPECT_RUNTIME_ERROR(font.GetById(1), rt::errNoSuchMember);
    EXPECT_RUNTIME_ERROR(font.GetById(8), rt::errNoSuchMember);
    // Names are refused even for a property that exists: the name can be reached by its identifier
    // but not as "Name", for reading or writing.
    EXPECT_RUNTIME_ERROR(font.GetProperty(u"Name"), rt::errNoSuchMember);
    EXPECT_RUNTIME_ERROR(font.LetProperty(u"Name", u"Serif"), rt::errNoSuchMember);
}

// Bold and weight are two views of one setting. Writing bold sets the weight to 700 or 400, and
// writing a weight makes the font bold from 600 upwards.
TEST(StdFont, BoldAndWeightFollowTheLastWrite)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, Variant>> writes;
        bool bold;
        int16_t weight;
    };
    // Order matters in the rows with two writes. Weight 900 followed by bold false ends at 400,
    // not 900, and bold followed by weight 300 ends not bold.
    const Case cases[] = {
        {"new font", {}, false, 400},
        {"bold true", {{rt::DISPID_FONT_BOLD, true}}, true, 700},
        {"bold false after a heavy weight", {{rt::DISPID_FONT_WEIGHT, int16_t{900}}, {rt::DISPID_FONT_BOLD, false}}, false, 400},
        {"weight 600 is bold", {{rt::DISPID_FONT_WEIGHT, int16_t{600}}}, true, 600},
        {"weight 599 is not", {{rt::DISPID_FONT_WEIGHT, int16_t{599}}}, false, 599},
        {"weight after bold wins", {{rt::DISPID_FONT_BOLD, int32_t{256}}, {rt::DISPID_FONT_WEIGHT, int32_t{300}}}, false, 300},
        {"bold after weight wins", {{rt::DISPID_FONT_WEIGHT, int32_t{300}}, {rt::DISPID_FONT_BOLD, true}}, true, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::StdFont font;
        // Writes are applied in list order; the empty list leaves the font at its defaults.
        for (const auto& [id, v] : c.writes) font.PutById(id, v);
        EXPECT_EQ(font.GetById(rt::DISPID_FONT_BOLD), Variant(c.bold));
        EXPECT_EQ(font.GetById(rt::DISPID_FONT_WEIGHT), Variant(c.weight));
    }
}

TEST(StdFont, NewFontDescribesAPlainTenPointFace)
{
    rt::ObjectRef font = rt::NewStdFont();
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_NAME), Variant(u"Sans Serif"));
    // 100000 ten-thousandths are 10 points.
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_SIZE), Variant(Currency::FromScaled(100000)));
    for (int32_t id : {rt::DISPID_FONT_BOLD, rt::DISPID_FONT_ITALIC, rt::DISPID_FONT_UNDER, rt::DISPID_FONT_STRIKE})
        EXPECT_EQ(font->GetById(id), Variant(false)) << "id " << id;
}
