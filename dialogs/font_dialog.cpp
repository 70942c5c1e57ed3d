// The font dialog, started from a font object and written back into it.
#include <algorithm>
#include <cstring>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/library.h"
#include "platform/runtime/devices.h"
#include "platform/runtime/error.h"
#include "platform/runtime/font.h"
#include "platform/runtime/numbers.h"

using namespace comdlg;

namespace {

bool has(int32_t flags, uint32_t bit) { return (static_cast<uint32_t>(flags) & bit) != 0; }
void add(rt::ByRef<int32_t>& flags, uint32_t bits) { *flags = static_cast<int32_t>(static_cast<uint32_t>(*flags) | bits); }
void remove(rt::ByRef<int32_t>& flags, uint32_t bits) { *flags = static_cast<int32_t>(static_cast<uint32_t>(*flags) & ~bits); }

// The font object behind the reference: "object variable not set" when the
// reference names none.
rt::Object& fontObject(const rt::ObjectRef& font)
{
    if (!font) rt::Raise(rt::errObjectNotSet);
    return *font;
}

}  // namespace

bool clsCommonDialog::VBChooseFont(ByRef<rt::ObjectRef> CurFont, ByRef<int32_t> PrinterDC,
                                   ByRef<int32_t> Owner, ByRef<int32_t> Color,
                                   ByRef<int32_t> MinSize, ByRef<int32_t> MaxSize,
                                   ByRef<int32_t> flags)
{
    APIReturnValue = 0;
    ExtendedErrorValue = 0;
    LOGFONT lf{};
    CHOOSEFONT cf{};

    // The device context and the flags, in the caller's own variables: a
    // cancelled dialog leaves them so.
    if (*PrinterDC == -1) {
        *PrinterDC = 0;
        if (has(*flags, CF_PRINTERFONTS)) *PrinterDC = rt::Printer().hDC();
    } else {
        add(flags, CF_PRINTERFONTS);
    }
    if (!has(*flags, CF_PRINTERFONTS)) add(flags, CF_SCREENFONTS);
    if (*Color != 0) add(flags, CF_EFFECTS);
    if (*MinSize != 0) add(flags, CF_LIMITSIZE);
    if (*MaxSize != 0) add(flags, CF_LIMITSIZE);
    remove(flags, CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_APPLY);
    add(flags, CF_INITTOLOGFONTSTRUCT);

    // The logical font. 20 / TwipsPerPixelY is worked in single precision,
    // as the runtime divides an integer by a single; the rest in double.
    const float twipsPerPixelY = rt::Screen().TwipsPerPixelY();
    auto font = [&]() -> rt::Object& { return fontObject(*CurFont); };
    const double size = font().GetById(rt::DISPID_FONT_SIZE).ToCurrency().ToDouble();
    const float pixelsPerPoint = 20.0f / twipsPerPixelY;
    lf.lfHeight = rt::CLng(-(size * static_cast<double>(pixelsPerPoint)));
    lf.lfWeight = font().GetById(rt::DISPID_FONT_WEIGHT).ToInteger();
    lf.lfItalic = font().GetById(rt::DISPID_FONT_ITALIC).ToBool() ? 255 : 0;
    lf.lfUnderline = font().GetById(rt::DISPID_FONT_UNDER).ToBool() ? 255 : 0;
    lf.lfStrikeOut = font().GetById(rt::DISPID_FONT_STRIKE).ToBool() ? 255 : 0;
    Text name = font().GetById(rt::DISPID_FONT_NAME).ToText();
    CopyTextToBytes(lf.lfFaceName, sizeof lf.lfFaceName, name);

    cf.lStructSize = kChooseFontSize;
    if (*Owner != -1) cf.hwndOwner = *Owner;
    cf.hDC = *PrinterDC;
    cf.lpLogFont = &lf;
    // Exact: 8.25 x 10 is 82.5, which goes to 82.
    cf.iPointSize = rt::CLng(
        font().GetById(rt::DISPID_FONT_SIZE).ToCurrency().Times(10).RoundToInteger());
    cf.Flags = static_cast<DWORD>(*flags);
    cf.rgbColors = static_cast<COLORREF>(*Color);
    cf.nSizeMin = *MinSize;
    cf.nSizeMax = *MaxSize;

    APIReturnValue = static_cast<int32_t>(Library().ChooseFontA(&cf));
    if (APIReturnValue != 1) {
        ExtendedErrorValue = static_cast<int32_t>(Library().CommDlgExtendedError());
        return false;
    }
    *flags = static_cast<int32_t>(cf.Flags);
    *Color = static_cast<int32_t>(cf.rgbColors);
    // Weight after Bold: the weight the dialog gave is the font's last word.
    font().PutById(rt::DISPID_FONT_BOLD, static_cast<int32_t>(cf.nFontType & BOLD_FONTTYPE));
    font().PutById(rt::DISPID_FONT_ITALIC, lf.lfItalic);
    font().PutById(rt::DISPID_FONT_STRIKE, lf.lfStrikeOut);
    font().PutById(rt::DISPID_FONT_UNDER, lf.lfUnderline);
    font().PutById(rt::DISPID_FONT_WEIGHT, static_cast<int32_t>(lf.lfWeight));
    font().PutById(rt::DISPID_FONT_SIZE, static_cast<double>(cf.iPointSize) / 10.0);
    font().PutById(rt::DISPID_FONT_NAME, BytesToText(lf.lfFaceName, sizeof lf.lfFaceName));
    return true;
}

void clsCommonDialog::CopyTextToBytes(uint8_t* field, std::size_t n, ByRef<Text> text)
{
    if (text->size() < n) text->append(n - text->size(), u'\0');
    const std::string bytes = rt::ToAnsi(*text);
    std::memcpy(field, bytes.data(), std::min(n, bytes.size()));
}

rt::Text clsCommonDialog::BytesToText(const uint8_t* field, std::size_t n)
{
    return rt::FromAnsi(std::string_view(reinterpret_cast<const char*>(field), n));
}
