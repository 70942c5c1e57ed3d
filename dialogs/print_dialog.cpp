// VBPrintDlg: the print dialog.
#include "dialogs/clsCommonDialog.h"
#include "dialogs/device_mode.h"
#include "platform/dialogs/library.h"
#include "platform/runtime/numbers.h"

bool clsCommonDialog::VBPrintDlg(ByRef<int32_t> hdc, ByRef<int32_t> PrintRange,
                                 ByRef<bool> DisablePageNumbers, ByRef<int32_t> FromPage,
                                 ByRef<int32_t> ToPage, ByRef<bool> DisableSelection,
                                 ByRef<int16_t> Copies, ByRef<bool> ShowPrintToFile,
                                 ByRef<bool> DisablePrintToFile, ByRef<bool> PrintToFile,
                                 ByRef<bool> Collate, ByRef<bool> PreventWarning,
                                 ByRef<int32_t> Owner, ByRef<rt::ObjectRef> Printer,
                                 ByRef<int32_t> flags)
{
    using namespace comdlg;
    (void)flags;  // the record's flags come from the other arguments alone
    APIReturnValue = 0;
    ExtendedErrorValue = 0;

    DWORD f = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    if (*PrintRange == 2) f |= PD_SELECTION;
    if (*PrintRange == 1) f |= PD_PAGENUMS;
    if (*DisableSelection) f |= PD_NOSELECTION;
    if (*DisablePageNumbers) f |= PD_NOPAGENUMS;
    if (*Collate) f |= PD_COLLATE;
    if (*PrintToFile) f |= PD_PRINTTOFILE;
    if (*PreventWarning) f |= PD_NOWARNING;
    if (*DisablePrintToFile) f |= PD_DISABLEPRINTTOFILE;
    if (!*ShowPrintToFile) f |= PD_HIDEPRINTTOFILE;

    PRINTDLG pd{};
    pd.lStructSize = kPrintDlgSize;
    pd.hwndOwner = *Owner;
    pd.Flags = f;
    pd.nFromPage = rt::ToWordField(*FromPage);
    pd.nToPage = rt::ToWordField(*ToPage);
    pd.nMinPage = 1;
    pd.nMaxPage = 65535;

    DialogLibrary& library = Library();
    const devmode::HandedBackBlocks blocks(library, pd.hDevMode, pd.hDevNames);
    APIReturnValue = static_cast<int16_t>(library.PrintDlgA(&pd));
    if (APIReturnValue != 1) {
        ExtendedErrorValue = static_cast<int32_t>(library.CommDlgExtendedError());
        return false;
    }

    *hdc = pd.hDC;
    *PrintRange = (pd.Flags & PD_PAGENUMS) ? 1 : (pd.Flags & PD_SELECTION) ? 2 : 0;
    *FromPage = rt::FromWordField(pd.nFromPage);
    *ToPage = rt::FromWordField(pd.nToPage);
    *PrintToFile = (pd.Flags & PD_PRINTTOFILE) != 0;
    // Without a device mode there is nothing new to report: the last
    // printer's settings, the caller's Copies and Collate and the printer
    // object keep what they had.
    if (devmode::Transfer(pd.hDevMode, PrinterSettings)) {
        *Copies = PrinterSettings.dmCopies;
        *Collate = PrinterSettings.dmCollate == 1;
        devmode::UpdatePrinter(*Printer, *Copies, PrinterSettings.dmOrientation,
                               PrinterSettings.dmPaperSize, PrinterSettings.dmPrintQuality);
    }
    return true;
}
