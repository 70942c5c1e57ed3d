/*
 * Implements the font object as two switches over the dispatch identifier, one reading and one
 * writing the same private fields. Each write converts and checks the value before assigning, so a
 * write that raises leaves the font as it was.
 */
#include "platform/runtime/font.h"

#include <memory>

#include "platform/runtime/error.h"

namespace rt {

StdFont::StdFont() : name_(u"Sans Serif"), size_(Currency::FromScaled(10 * 10000)), weight_(400) {}

Variant StdFont::GetById(int32_t dispid)
{
    switch (dispid) {
    case DISPID_FONT_NAME: return name_;
    case DISPID_FONT_SIZE: return size_;
    case DISPID_FONT_BOLD: return weight_ >= kBoldFrom;
    case DISPID_FONT_ITALIC: return italic_;
    case DISPID_FONT_UNDER: return underline_;
    case DISPID_FONT_STRIKE: return strikethrough_;
    case DISPID_FONT_WEIGHT: return weight_;
    default: Raise(errNoSuchMember);
    }
}

void StdFont::PutById(int32_t dispid, const Variant& value)
{
    switch (dispid) {
    case DISPID_FONT_NAME: {
        Text name = value.ToText();
        // Cutting comes before the empty test, so a name that starts with NUL is refused too.
        if (const auto nul = name.find(u'\0'); nul != Text::npos) name.resize(nul);
        if (name.empty()) Raise(errInvalidPropertyValue);
        name_ = std::move(name);
        return;
    }
    case DISPID_FONT_SIZE: {
        const Currency size = value.ToCurrency();
        if (size.Scaled() <= 0 || size.Scaled() > kMaxSize.Scaled()) Raise(errInvalidPropertyValue);
        size_ = size;
        return;
    }
    // Overwrites the exact weight: 650 already reads as bold, yet writing true moves it to 700.
    case DISPID_FONT_BOLD: weight_ = value.ToBool() ? 700 : 400; return;
    case DISPID_FONT_ITALIC: italic_ = value.ToBool(); return;
    case DISPID_FONT_UNDER: underline_ = value.ToBool(); return;
    case DISPID_FONT_STRIKE: strikethrough_ = value.ToBool(); return;
    case DISPID_FONT_WEIGHT: {
        const int16_t weight = value.ToInteger();
        // Zero passes here, unlike for the size, and then reads as not bold.
        if (weight < 0 || weight > kMaxWeight) Raise(errInvalidPropertyValue);
        weight_ = weight;
        return;
    }
    default: Raise(errNoSuchMember);
    }
}

ObjectRef NewStdFont() { return std::make_shared<StdFont>(); }

}  // namespace rt
