/*
 * Drives the font dialog operation against doubles for the dialog library, the screen, the printer
 * and the font object. Each test sets up a font, lets a scripted user confirm or cancel, and
 * compares the record sent, the caller's variables and the font's logged reads and writes. The
 * doubles must exist before the operation is called, since it asks the screen, and for printer
 * fonts the printer, before it reads the font. The closing tests cover the result values that
 * colour and font dialogs share on one object, and the conversion between texts and fixed byte
 * fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/clsCommonDialog.h"
#include "platform/runtime/font.h"
#include "tests/support/access.h"
#include "tests/support/devices_double.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/font_object_double.h"

using namespace comdlg;
using testing_support::DialogLibraryDouble;
using testing_support::FontObjectDouble;
using testing_support::PrinterDouble;
using testing_support::ScreenDouble;
using Access = clsCommonDialogAccess;

namespace {

// What the dialog was given, copied during the call.
struct Seen {
    // The pointers in this copy aim at the operation's own data and must not be followed after the
    // call. For that reason the font description is copied separately.
    CHOOSEFONT cf{};
    LOGFONT lf{};
    // Tells a dialog that was not reached from one that was handed a record full of zeros.
    bool shown = false;
};

// The callback captures this, so the object has to stay where it was built; a copy's callback
// would still write into the first object.
struct FontLibrary {
    FontLibrary()
    {
        dl.onChooseFont = [this](CHOOSEFONT* cf) {
            seen.shown = true;
            // Copied before the user function runs, so seen holds what the operation sent and not
            // what the user changed.
            seen.cf = *cf;
            if (cf->lpLogFont) seen.lf = *cf->lpLogFont;
            return user ? user(cf) : 0;
        };
    }
    DialogLibraryDouble dl;
    Seen seen;
    std::function<BOOL(CHOOSEFONT*)> user;  // what the user does; none: cancel
};

// Currency is scaled by 10,000, so the default 100000 is 10 points. The values have the types that
// a font object would give, and a test replaces single entries to change a type or provoke an
// error.
std::shared_ptr<FontObjectDouble> fontDouble(rt::Currency size = rt::Currency::FromScaled(100000))
{
    auto font = std::make_shared<FontObjectDouble>();
    font->values = {
        {rt::DISPID_FONT_NAME, rt::Text(u"Tahoma")},
        {rt::DISPID_FONT_SIZE, size},
        {rt::DISPID_FONT_ITALIC, false},
        {rt::DISPID_FONT_UNDER, false},
        {rt::DISPID_FONT_STRIKE, false},
        {rt::DISPID_FONT_WEIGHT, int16_t{400}},
    };  // no Bold: it is never read
    return font;
}

// Returns the whole field, with everything behind the first NUL, so that leftover bytes show in a
// comparison.
std::string face(const LOGFONT& lf) { return std::string(reinterpret_cast<const char*>(lf.lfFaceName), sizeof lf.lfFaceName); }

}  // namespace

// The height is the size times 20 twips, divided by the twips per pixel, rounded and negated: 8
// points give 160 / 15 = 10.67, so -11. The point size is in tenths, and ties go to the even
// number: 82.5 becomes 82 and 83.5 becomes 84.
TEST(VBChooseFont, HeightAndPointSizeFromTheFontSize)
{
    struct Case {
        const char* size;
        int64_t scaled;
        LONG height;
        INT pointSize;
    };
    const Case cases[] = {
        {"8", 80000, -11, 80},        // 10.67 rounded
        {"8.25", 82500, -11, 82},     // 82.5, tie to even
        {"8.35", 83500, -11, 84},     // 83.5, tie to even
        {"10.5", 105000, -14, 105},
        {"12", 120000, -16, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FontLibrary lib;
        ScreenDouble screen(15.0f);
        clsCommonDialog d;
        rt::ObjectRef font = fontDouble(rt::Currency::FromScaled(c.scaled));
        // No user function is set, so the dialog is cancelled; the record has been captured by
        // then.
        EXPECT_FALSE(d.VBChooseFont(font));
        EXPECT_EQ(lib.seen.lf.lfHeight, c.height);
        EXPECT_EQ(lib.seen.cf.iPointSize, c.pointSize);
    }
}

TEST(VBChooseFont, HeightFollowsTheScreen)
{
    struct Case {
        // An inch has 1440 twips, so 15, 12 and 10 twips per pixel mean 96, 120 and 144 dpi.
        float twipsPerPixelY;
        LONG height;
    };
    // 10.5 points: 14 px at 96 dpi, 21 at 144 dpi. At 120 dpi 20 / 12 in
    // single precision is a little under 5/3, so 17.5 comes out just below
    // the tie and rounds to 17.
    const Case cases[] = {{15.0f, -14}, {12.0f, -17}, {10.0f, -21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twipsPerPixelY);
        FontLibrary lib;
        ScreenDouble screen(c.twipsPerPixelY);
        clsCommonDialog d;
        rt::ObjectRef font = fontDouble(rt::Currency::FromScaled(105000));
        d.VBChooseFont(font);
        EXPECT_EQ(lib.seen.lf.lfHeight, c.height);
    }
}

// A printerDC of -1 means not given: it becomes 0, or the runtime printer's context if flags asks
// for printer fonts. A given one adds 0x2, and without either font kind 0x1 is added. 0x40 is set
// in every case, a colour other than 0 adds 0x100, and a size limit adds 0x2000. Colour 255 with
// limits 8 and 72 thus gives 0x41 + 0x100 + 0x2000 = 0x2141.
TEST(VBChooseFont, FlagsAndDeviceContextComposedBeforeTheDialog)
{
    struct Case {
        const char* name;
        int32_t printerDC, flags, color, minSize, maxSize;
        int32_t printerDCAfter;  // also the record's hDC
        DWORD flagsAfter;
    };
    // Differs from 0 and from the caller's 0x5550, so the record shows which source the context
    // came from.
    const int32_t runtimeDC = 0x7A10;
    const Case cases[] = {
        {"defaults", -1, 0, 0, 0, 0, 0, 0x41},
        {"printer fonts from the runtime's printer", -1, 0x2, 0, 0, 0, runtimeDC, 0x42},
        {"both kinds with the runtime's printer", -1, 0x3, 0, 0, 0, runtimeDC, 0x43},
        {"a caller's device context", 0x5550, 0, 0, 0, 0, 0x5550, 0x42},
        {"a caller's device context and screen fonts", 0x5550, 0x1, 0, 0, 0, 0x5550, 0x43},
        {"device context 0 counts as given", 0, 0, 0, 0, 0, 0, 0x42},
        {"colour and size limits", -1, 0, 255, 8, 72, 0, 0x2141},
        {"lower limit only", -1, 0, 0, 8, 0, 0, 0x2041},
        {"upper limit only", -1, 0, 0, 0, 72, 0, 0x2041},
        {"hook, template and apply removed", -1, 0x8 | 0x10 | 0x200, 0, 0, 0, 0, 0x41},
        {"other bits pass", -1, 0x4000 | 0x20 | 0x100000, 0, 0, 0, 0, 0x104061},
        {"a negative colour turns on effects", -1, 0, -1, 0, 0, 0, 0x141},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontLibrary lib;
        ScreenDouble screen;
        PrinterDouble printer;
        printer.dc = runtimeDC;
        clsCommonDialog d;
        rt::ObjectRef font = fontDouble();
        // Variables of their own, because the operation writes the composed context and flags back
        // into them.
        int32_t dc = c.printerDC, flags = c.flags, color = c.color;
        EXPECT_FALSE(d.VBChooseFont(font, dc, -1, color, c.minSize, c.maxSize, flags));
        // Cancelled: the caller keeps the composed values.
        EXPECT_EQ(dc, c.printerDCAfter);
        EXPECT_EQ(static_cast<DWORD>(flags), c.flagsAfter);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(lib.seen.cf.hDC, c.printerDCAfter);
        EXPECT_EQ(lib.seen.cf.hwndOwner, 0);  // Owner -1: none
        EXPECT_EQ(lib.seen.cf.Flags, c.flagsAfter);
        EXPECT_EQ(lib.seen.cf.rgbColors, static_cast<COLORREF>(c.color));
        EXPECT_EQ(lib.seen.cf.nSizeMin, c.minSize);
        EXPECT_EQ(lib.seen.cf.nSizeMax, c.maxSize);
        // The printer must be left alone unless its context is needed, since merely asking it can
        // fail, as the error cases below show.
        EXPECT_EQ(printer.reads, c.printerDCAfter == runtimeDC ? 1 : 0);
    }
}

// Follows each property of the font object into the record. The fields without a matching property
// must be 0.
TEST(VBChooseFont, RecordsFromTheFontObject)
{
    FontLibrary lib;
    ScreenDouble screen;
    clsCommonDialog d;
    auto font = fontDouble(rt::Currency::FromScaled(120000));
    font->values[rt::DISPID_FONT_WEIGHT] = int16_t{700};
    font->values[rt::DISPID_FONT_ITALIC] = true;
    // A number in place of a Boolean is accepted, and anything but 0 counts as true.
    font->values[rt::DISPID_FONT_STRIKE] = int32_t{1};
    font->values[rt::DISPID_FONT_NAME] = rt::Text(u"B Nazanin");
    rt::ObjectRef ref = font;
    EXPECT_FALSE(d.VBChooseFont(ref, -1, 0x10020));

    // Size for the height, Weight, the three styles, Name, Size again; Bold
    // is never read, so the starting boldness is the weight's.
    EXPECT_EQ(font->reads, (std::vector<int32_t>{2, 7, 4, 5, 6, 0, 2}));
    const LOGFONT& lf = lib.seen.lf;
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, 700);
    // True arrives as a byte with all bits set, 255 and not 1.
    EXPECT_EQ(lf.lfItalic, 255);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 255);
    EXPECT_EQ(lf.lfCharSet, 0);
    EXPECT_EQ(lf.lfPitchAndFamily, 0);
    // The 9 characters of the name and 23 NULs fill the 32 bytes of the field.
    EXPECT_EQ(face(lf), std::string("B Nazanin", 9) + std::string(23, '\0'));

    const CHOOSEFONT& cf = lib.seen.cf;
    EXPECT_EQ(cf.lStructSize, 60u);
    EXPECT_EQ(cf.hwndOwner, 0x10020);
    // In tenths of a point, so 12 points are 120, while the height above is in pixels.
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_EQ(cf.lpszStyle, nullptr);
    EXPECT_EQ(cf.lpfnHook, nullptr);
    EXPECT_EQ(cf.lpTemplateName, nullptr);
    EXPECT_EQ(cf.lCustData, 0);
    EXPECT_EQ(cf.hInstance, 0);
    EXPECT_EQ(cf.nFontType, 0);
}

// After OK the choice goes into the existing font object property by property. The order is fixed:
// Bold comes before Weight, so the exact weight is the later of the two writes. The size is taken
// from the point size, and the height is ignored.
TEST(VBChooseFont, OkWritesTheChoiceIntoTheFontInOrder)
{
    FontLibrary lib;
    ScreenDouble screen;
    clsCommonDialog d;
    auto font = fontDouble();
    lib.user = [](CHOOSEFONT* cf) {
        LOGFONT& lf = *cf->lpLogFont;
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::memcpy(lf.lfFaceName, "DejaVu Sans", 11);
        lf.lfFaceName[20] = 'x';  // left over in the field after the NUL
        lf.lfWeight = 600;
        lf.lfItalic = 1;
        lf.lfUnderline = 0;
        lf.lfStrikeOut = 1;
        lf.lfHeight = 99;  // not read back
        cf->iPointSize = 105;
        // Only the bold bit is used from this value: Bold is written as 256, not as the whole
        // combination. Italic comes from the font description instead.
        cf->nFontType = BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE;
        cf->rgbColors = 0x00800000;
        cf->Flags = 0x141;
        return 1;
    };
    rt::ObjectRef ref = font;
    int32_t color = 255, flags = 0;
    EXPECT_TRUE(d.VBChooseFont(ref, -1, -1, color, 0, 0, flags));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.ExtendedError(), 0);
    EXPECT_EQ(color, 0x00800000);
    EXPECT_EQ(flags, 0x141);

    // Rebuilds the complete field: 11 characters, 9 NULs, the leftover x at position 20 and 11
    // more NULs make 32. The name is handed to the font without being cut at the first NUL.
    rt::Text name = u"DejaVu Sans";
    name.append(9, u'\0');
    name += u'x';
    name.append(11, u'\0');
    // The values keep the types in which they were read from the record, a byte for the styles and
    // a 32-bit number for the weight. Any conversion is left to the font object. The size is 105 /
    // 10 = 10.5.
    const std::vector<std::pair<int32_t, rt::Variant>> expected = {
        {rt::DISPID_FONT_BOLD, int32_t{256}},
        {rt::DISPID_FONT_ITALIC, uint8_t{1}},
        {rt::DISPID_FONT_STRIKE, uint8_t{1}},
        {rt::DISPID_FONT_UNDER, uint8_t{0}},
        {rt::DISPID_FONT_WEIGHT, int32_t{600}},
        {rt::DISPID_FONT_SIZE, 10.5},
        {rt::DISPID_FONT_NAME, name},
    };
    EXPECT_EQ(font->writes, expected);
}

TEST(VBChooseFont, TheStandardFontTakesTheChoice)
{
    FontLibrary lib;
    ScreenDouble screen;
    clsCommonDialog d;
    rt::ObjectRef font = rt::NewStdFont();
    // Starts out heavier than the choice, so the later checks for 400 and not bold prove a change.
    font->PutById(rt::DISPID_FONT_WEIGHT, int16_t{700});
    lib.user = [](CHOOSEFONT* cf) {
        std::memset(cf->lpLogFont->lfFaceName, 0, LF_FACESIZE);
        std::memcpy(cf->lpLogFont->lfFaceName, "Serif", 5);
        cf->lpLogFont->lfWeight = 400;
        cf->lpLogFont->lfUnderline = 1;
        cf->iPointSize = 82;
        // Contains no bold bit, so Bold becomes false.
        cf->nFontType = REGULAR_FONTTYPE;
        return 1;
    };
    EXPECT_TRUE(d.VBChooseFont(font));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_NAME).ToText(), u"Serif");
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_SIZE), rt::Variant(rt::Currency::FromScaled(82000)));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_BOLD), rt::Variant(false));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_WEIGHT), rt::Variant(int16_t{400}));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_UNDER), rt::Variant(true));
    EXPECT_EQ(font->GetById(rt::DISPID_FONT_ITALIC), rt::Variant(false));
}

// Without the result 1 nothing of the record is read back. The flags still change for the caller,
// because they were composed before the dialog opened: 0x41 plus 0x100 for the colour 255 gives
// 0x141, and not the 0xFFFF left by the platform.
TEST(VBChooseFont, CancelAndFailureLeaveTheFontAndColour)
{
    struct Case {
        const char* name;
        BOOL result;
        DWORD extendedError;
        int32_t apiReturn;
    };
    const Case cases[] = {
        {"cancel", 0, 0, 0},
        {"failure", 0, CFERR_MAXLESSTHANMIN, 0},
        {"a result other than 1", 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontLibrary lib;
        ScreenDouble screen;
        clsCommonDialog d;
        auto font = fontDouble();
        lib.dl.extendedError = c.extendedError;
        lib.user = [&](CHOOSEFONT* cf) {
            cf->rgbColors = 0x00FFFFFF;
            cf->Flags = 0xFFFF;
            std::memcpy(cf->lpLogFont->lfFaceName, "Serif", 6);
            return c.result;
        };
        rt::ObjectRef ref = font;
        int32_t color = 255, flags = 0;
        EXPECT_FALSE(d.VBChooseFont(ref, -1, -1, color, 0, 0, flags));
        EXPECT_EQ(d.APIReturn(), c.apiReturn);
        EXPECT_EQ(d.ExtendedError(), static_cast<int32_t>(c.extendedError));
        EXPECT_EQ(color, 255);
        EXPECT_EQ(flags, 0x141);
        EXPECT_TRUE(font->writes.empty());
    }
}

// Each case breaks one step and checks how far the operation came. The lists of reads pin the
// order: a failing screen or printer stops it before the font is read, and a failing property
// stops it at that property. Errors before the dialog leave the font unwritten; one after OK keeps
// the writes already made.
TEST(VBChooseFont, RuntimeErrorsReachTheCaller)
{
    struct Case {
        const char* name;
        std::function<void(FontObjectDouble&, ScreenDouble&, PrinterDouble&)> arrange;
        bool noFont;
        int32_t error;
        bool shown;
        std::vector<int32_t> reads;  // of the font, up to the error
        size_t writesBefore;         // properties set after OK before the error
    };
    // Size, Weight, the three styles, Name and Size again: the full sequence that must be finished
    // before the dialog appears.
    const std::vector<int32_t> allReads = {2, 7, 4, 5, 6, 0, 2};
    const Case cases[] = {
        {"no font object", {}, true, rt::errObjectNotSet, false, {}, 0},
        {"the font refuses its size",
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) { f.getError[rt::DISPID_FONT_SIZE] = rt::errNoSuchMember; },
         false, rt::errNoSuchMember, false, {2}, 0},
        {"the font refuses its name",
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) { f.getError[rt::DISPID_FONT_NAME] = 440; },
         false, 440, false, {2, 7, 4, 5, 6, 0}, 0},
        {"a weight beyond 16 bits",
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) { f.values[rt::DISPID_FONT_WEIGHT] = int32_t{40000}; },
         false, rt::errOverflow, false, {2, 7}, 0},
        {"a style that is no Boolean",
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) { f.values[rt::DISPID_FONT_ITALIC] = rt::Text(u"maybe"); },
         false, rt::errTypeMismatch, false, {2, 7, 4}, 0},
        {"a height beyond 32 bits",  // 1.7e9 points: 2.3e9 pixels, 1.7e10 tenths
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) {
             // The LL suffix keeps the product in 64 bits, as it is far too large for 32.
             f.values[rt::DISPID_FONT_SIZE] = rt::Currency::FromScaled(1'700'000'000LL * 10000);
         },
         false, rt::errOverflow, false, {2}, 0},
        {"a point size beyond 32 bits",  // 3e8 points: 4e8 pixels fit, 3e9 tenths do not
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) {
             // The height passes here, so the overflow appears only when the size is read a second
             // time for the point size. That is why all seven reads are expected.
             f.values[rt::DISPID_FONT_SIZE] = rt::Currency::FromScaled(300'000'000LL * 10000);
         },
         false, rt::errOverflow, false, allReads, 0},
        {"the screen fails",
         [](FontObjectDouble&, ScreenDouble& s, PrinterDouble&) { s.error = rt::errInvalidCall; },
         false, rt::errInvalidCall, false, {}, 0},  // the screen is read first
        {"the printer fails",
         [](FontObjectDouble&, ScreenDouble&, PrinterDouble& p) { p.error = 482; },
         false, 482, false, {}, 0},
        {"the font refuses the weight after OK",
         [](FontObjectDouble& f, ScreenDouble&, PrinterDouble&) { f.putError[rt::DISPID_FONT_WEIGHT] = rt::errInvalidPropertyValue; },
         false, rt::errInvalidPropertyValue, true, allReads, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontLibrary lib;
        ScreenDouble screen;
        PrinterDouble printer;
        clsCommonDialog d;
        auto font = fontDouble();
        // The case without a font has no arrange function, and calling an empty std::function
        // would throw.
        if (c.arrange) c.arrange(*font, screen, printer);
        // Presses OK in every case, so only the errors raised earlier can keep the dialog from
        // being shown.
        lib.user = [](CHOOSEFONT* cf) {
            cf->lpLogFont->lfWeight = 900;
            return 1;
        };
        rt::ObjectRef ref;
        if (!c.noFont) ref = font;
        int32_t flags = 0x2;  // printer fonts: the runtime's printer is asked
        EXPECT_RUNTIME_ERROR(d.VBChooseFont(ref, -1, -1, 0, 0, 0, flags), c.error);
        EXPECT_EQ(lib.seen.shown, c.shown);
        EXPECT_EQ(font->reads, c.reads);
        EXPECT_EQ(font->writes.size(), c.writesBefore);
        // The caller's reference must still name the same object, even if the font was partly
        // changed.
        EXPECT_TRUE(ref == nullptr || ref == font);
    }
}

// Both dialogs store their results in the same object but treat an older error code differently: a
// confirmed colour dialog leaves it, a confirmed font dialog clears it. ExtendedError therefore
// says something about the last call only when that call was a font dialog or did not succeed.
TEST(ResultValues, SequenceAcrossColourAndFontDialogs)
{
    DialogLibraryDouble lib;
    ScreenDouble screen;
    clsCommonDialog d;
    rt::ObjectRef font = rt::NewStdFont();
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), 0);

    // A font dialog that fails records the platform's code.
    lib.extendedError = CFERR_NOFONTS;
    EXPECT_FALSE(d.VBChooseFont(font));
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), CFERR_NOFONTS);

    // A confirmed colour dialog leaves that code in place.
    lib.extendedError = 0;
    lib.onChooseColor = [](CHOOSECOLOR*) { return 1; };
    int32_t color = 0;
    EXPECT_TRUE(d.VBChooseColor(color));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.ExtendedError(), CFERR_NOFONTS);

    // A confirmed font dialog clears it.
    lib.onChooseFont = [](CHOOSEFONT* cf) {
        // The sixth byte is the NUL that ends the name.
        std::memcpy(cf->lpLogFont->lfFaceName, "Serif", 6);
        cf->iPointSize = 100;
        cf->lpLogFont->lfWeight = 400;
        return 1;
    };
    EXPECT_TRUE(d.VBChooseFont(font));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.ExtendedError(), 0);

    // A cancelled colour dialog after a failed one: the cancel's 0.
    lib.onChooseColor = {};
    // Set to a code first, so the 0 expected after the following cancel must come from that
    // cancel.
    lib.extendedError = CDERR_STRUCTSIZE;
    EXPECT_FALSE(d.VBChooseColor(color));
    EXPECT_EQ(d.ExtendedError(), CDERR_STRUCTSIZE);
    lib.extendedError = 0;
    EXPECT_FALSE(d.VBChooseColor(color));
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), 0);
}

// The helper has two effects. A variable shorter than the field is lengthened with NULs to the
// field's size, counted in characters, and a longer one stays whole. The field gets the first
// bytes of the 8-bit form, without a closing NUL when they fill it. The Persian name has 8
// characters but 15 bytes, so it is not padded, and the cut after 8 bytes falls inside its fifth
// character.
TEST(FaceNameBytes, CopyTextToBytesPadsTheVariableAndCutsTheBytes)
{
    struct Case {
        const char* name;
        rt::Text text;
        rt::Text variableAfter;
        std::string field;
    };
    const rt::Text persian = u"\u0628 \u0646\u0627\u0632\u0646\u06CC\u0646";  // 8 chars, 15 bytes
    const Case cases[] = {
        {"short", u"Arial", rt::Text(u"Arial") + rt::Text(3, u'\0'), std::string("Arial\0\0\0", 8)},
        {"exactly n", u"ABCDEFGH", u"ABCDEFGH", "ABCDEFGH"},
        {"longer than n", u"ABCDEFGHIJ", u"ABCDEFGHIJ", "ABCDEFGH"},
        {"empty", u"", rt::Text(8, u'\0'), std::string(8, '\0')},
        {"8-bit form longer than n", persian, persian, rt::ToAnsi(persian).substr(0, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t field[8];
        // Filled with a value that no case expects, so a byte the helper fails to write is
        // noticed.
        std::memset(field, 0xEE, sizeof field);
        rt::Text variable = c.text;
        Access::CopyTextToBytes(field, sizeof field, variable);
        EXPECT_EQ(variable, c.variableAfter);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(field), sizeof field), c.field);
    }
}

// NULs inside and at the end are kept, so the caller has to cut the text if it wants only the
// name. The length can still shrink: 0xD9 0x86 together form one letter, so 4 bytes become 3
// characters.
TEST(FaceNameBytes, BytesToTextKeepsEveryByte)
{
    const uint8_t field[6] = {'A', 'b', 0, 'z', 0, 0};
    EXPECT_EQ(Access::BytesToText(field, 6), rt::Text(u"Ab\0z\0\0", 6));
    const uint8_t persian[4] = {0xD9, 0x86, 0, 0};
    EXPECT_EQ(Access::BytesToText(persian, 4), rt::Text(u"\u0646\0\0", 3));
}
