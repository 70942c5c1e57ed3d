// The colour dialog and the table of sixteen custom colours.
#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/library.h"

using namespace comdlg;

// The caller's flags take no part: the record's flags come from AnyColor,
// FullOpen and DisableFullOpen alone, so no hook or template bit can get in.
bool clsCommonDialog::VBChooseColor(ByRef<int32_t> Color, ByRef<bool> AnyColor,
                                    ByRef<bool> FullOpen, ByRef<bool> DisableFullOpen,
                                    ByRef<int32_t> Owner, ByRef<int32_t> flags)
{
    (void)flags;
    CHOOSECOLOR cc{};
    cc.lStructSize = kChooseColorSize;
    if (*Owner != -1) cc.hwndOwner = *Owner;
    cc.rgbResult = static_cast<COLORREF>(*Color);
    cc.Flags = CC_RGBINIT;
    if (*FullOpen) cc.Flags |= CC_FULLOPEN;
    if (*DisableFullOpen) cc.Flags |= CC_PREVENTFULLOPEN;
    cc.Flags |= *AnyColor ? CC_ANYCOLOR : CC_SOLIDCOLOR;

    if (!CustomColorsLoaded) FillCustomColorsFromSystem();
    // The dialog reads and edits the table itself, in place.
    static_assert(sizeof(CustomColorTable[0]) == sizeof(COLORREF));
    cc.lpCustColors = reinterpret_cast<COLORREF*>(CustomColorTable.data());

    // Unlike the other dialogs, neither result value is cleared first.
    APIReturnValue = static_cast<int32_t>(Library().ChooseColorA(&cc));
    if (APIReturnValue == 1) {
        *Color = static_cast<int32_t>(cc.rgbResult);
        return true;
    }
    ExtendedErrorValue = static_cast<int32_t>(Library().CommDlgExtendedError());
    *Color = -1;
    return false;
}

int32_t clsCommonDialog::CustomColor(ByRef<int16_t> i)
{
    if (!CustomColorsLoaded) FillCustomColorsFromSystem();
    if (*i < 0 || *i > 15) return -1;
    return CustomColorTable[static_cast<std::size_t>(*i)];
}

void clsCommonDialog::CustomColor(ByRef<int16_t> i, ByRef<int32_t> iValue)
{
    if (!CustomColorsLoaded) FillCustomColorsFromSystem();
    if (*i < 0 || *i > 15) return;
    CustomColorTable[static_cast<std::size_t>(*i)] = *iValue;
}

void clsCommonDialog::FillCustomColorsFromSystem()
{
    for (int32_t i = 0; i <= 15; ++i)
        CustomColorTable[static_cast<std::size_t>(i)] = static_cast<int32_t>(Library().GetSysColor(i));
    CustomColorsLoaded = true;
}
