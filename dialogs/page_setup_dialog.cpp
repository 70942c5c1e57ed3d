// VBPageSetupDlg: the page setup dialog, margins in whole inches or millimetres.
#include "dialogs/clsCommonDialog.h"
#include "dialogs/device_mode.h"
#include "platform/dialogs/library.h"
#include "platform/runtime/numbers.h"

bool clsCommonDialog::VBPageSetupDlg(ByRef<int32_t> Owner, ByRef<bool> DisableMargins,
                                     ByRef<bool> DisableOrientation, ByRef<bool> DisablePaper,
                                     ByRef<bool> DisablePrinter, ByRef<int32_t> LeftMargin,
                                     ByRef<int32_t> MinLeftMargin, ByRef<int32_t> RightMargin,
                                     ByRef<int32_t> MinRightMargin, ByRef<int32_t> TopMargin,
                                     ByRef<int32_t> MinTopMargin, ByRef<int32_t> BottomMargin,
                                     ByRef<int32_t> MinBottomMargin, ByRef<int32_t> PaperSize,
                                     ByRef<int32_t> Orientation, ByRef<int32_t> PrintQuality,
                                     ByRef<int32_t> Units, ByRef<rt::ObjectRef> Printer,
                                     ByRef<int32_t> flags)
{
    using namespace comdlg;
    (void)flags;  // the record's flags come from the other arguments alone
    // Neither value is set again: page setup reports through its result only.
    APIReturnValue = 0;
    ExtendedErrorValue = 0;

    DWORD f = PSD_MINMARGINS | PSD_MARGINS;
    f |= *Units == 0 ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;
    if (*DisableMargins) f |= PSD_DISABLEMARGINS;
    if (*DisablePrinter) f |= PSD_DISABLEPRINTER;
    if (*DisableOrientation) f |= PSD_DISABLEORIENTATION;
    if (*DisablePaper) f |= PSD_DISABLEPAPER;
    const int32_t factor = *Units == 0 ? 1000 : 100;

    PAGESETUPDLG psd{};
    psd.lStructSize = kPageSetupDlgSize;
    psd.hwndOwner = *Owner;
    psd.Flags = f;
    psd.rtMargin.top = rt::MulLong(*TopMargin, factor);
    psd.rtMargin.left = rt::MulLong(*LeftMargin, factor);
    psd.rtMargin.bottom = rt::MulLong(*BottomMargin, factor);
    psd.rtMargin.right = rt::MulLong(*RightMargin, factor);
    psd.rtMinMargin.top = rt::MulLong(*MinTopMargin, factor);
    psd.rtMinMargin.left = rt::MulLong(*MinLeftMargin, factor);
    psd.rtMinMargin.bottom = rt::MulLong(*MinBottomMargin, factor);
    psd.rtMinMargin.right = rt::MulLong(*MinRightMargin, factor);

    DialogLibrary& library = Library();
    const devmode::HandedBackBlocks blocks(library, psd.hDevMode, psd.hDevNames);
    if (static_cast<int16_t>(library.PageSetupDlgA(&psd)) == 0) return false;

    const auto back = [factor](LONG field) { return rt::CLng(static_cast<double>(field) / factor); };
    *TopMargin = back(psd.rtMargin.top);
    *LeftMargin = back(psd.rtMargin.left);
    *BottomMargin = back(psd.rtMargin.bottom);
    *RightMargin = back(psd.rtMargin.right);
    *MinTopMargin = back(psd.rtMinMargin.top);
    *MinLeftMargin = back(psd.rtMinMargin.left);
    *MinBottomMargin = back(psd.rtMinMargin.bottom);
    *MinRightMargin = back(psd.rtMinMargin.right);

    DevModeRecord scratch;
    if (devmode::Transfer(psd.hDevMode, scratch)) {
        *PaperSize = scratch.dmPaperSize;
        *Orientation = scratch.dmOrientation;
        *PrintQuality = scratch.dmPrintQuality;
        devmode::UpdatePrinter(*Printer, scratch.dmCopies, scratch.dmOrientation,
                               scratch.dmPaperSize, scratch.dmPrintQuality);
    }
    return true;
}
