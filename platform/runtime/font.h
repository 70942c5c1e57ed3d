#pragma once
// The runtime's standard font object. Callers reach it only through dispatch
// identifiers, with variant values; a written value is converted to the
// property's own type first (a nonzero number written to a Boolean makes it
// true), so a value that cannot be converted raises type mismatch (13) or
// overflow (6), and one the property cannot take raises invalid property
// value (380). An identifier it lacks raises 438.
//
// Bold is not stored: it reads true when Weight is 600 or more, and writing
// it sets Weight to 700 (true) or 400 (false). So the last write of the two
// wins, as on the platform's own font object.
#include <cstdint>

#include "platform/runtime/numbers.h"
#include "platform/runtime/object.h"
#include "platform/runtime/text.h"

namespace rt {

// The published dispatch identifiers of the font properties.
constexpr int32_t DISPID_FONT_NAME = 0;
constexpr int32_t DISPID_FONT_SIZE = 2;
constexpr int32_t DISPID_FONT_BOLD = 3;
constexpr int32_t DISPID_FONT_ITALIC = 4;
constexpr int32_t DISPID_FONT_UNDER = 5;
constexpr int32_t DISPID_FONT_STRIKE = 6;
constexpr int32_t DISPID_FONT_WEIGHT = 7;

class StdFont final : public Object {
public:
    // Sizes are points, above 0 and at most this.
    static constexpr Currency kMaxSize = Currency::FromScaled(2048 * 10000LL);
    // Weights as the logical-font record takes them; 0 asks for the default.
    static constexpr int16_t kMaxWeight = 1000;
    static constexpr int16_t kBoldFrom = 600;

    StdFont();

    // Name: text. A name is cut at its first NUL, as a face name ends there;
    // an empty name is refused.
    // Size: fixed-point decimal, four places. Bold, Italic, Underline,
    // Strikethrough: Boolean. Weight: 16-bit integer, 0 to 1000.
    Variant GetById(int32_t dispid) override;
    void PutById(int32_t dispid, const Variant& value) override;

private:
    Text name_;
    Currency size_;
    int16_t weight_;
    bool italic_ = false;
    bool underline_ = false;
    bool strikethrough_ = false;
};

// A new standard font: "Sans Serif", 10 points, weight 400, no styles.
ObjectRef NewStdFont();

}  // namespace rt
