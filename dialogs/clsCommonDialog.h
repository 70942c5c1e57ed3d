#pragma once
// clsCommonDialog: one calling convention over the common dialogs.
//
// Every parameter is by reference (rt::ByRef): pass a variable of exactly
// the parameter's type to receive what the operation writes back; pass a
// value, or omit the argument, and what is written back is discarded.
// Each dialog operation returns true when the user confirmed the dialog and
// reports the raw platform result in APIReturn and the platform's extended
// error code in ExtendedError. Errors of the runtime raised while arguments
// are converted (rt::RuntimeError) reach the caller.
#include <array>
#include <cstdint>

#include "platform/runtime/byref.h"
#include "platform/runtime/object.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"

// The device mode as the wrapper keeps it: the published fields from
// dmDeviceName to dmDisplayFrequency, the two names as 32-character texts.
struct DevModeRecord {
    rt::Text dmDeviceName = rt::Text(32, u'\0');
    uint16_t dmSpecVersion = 0;
    uint16_t dmDriverVersion = 0;
    uint16_t dmSize = 0;
    uint16_t dmDriverExtra = 0;
    int32_t dmFields = 0;
    int16_t dmOrientation = 0;
    int16_t dmPaperSize = 0;
    int16_t dmPaperLength = 0;
    int16_t dmPaperWidth = 0;
    int16_t dmScale = 0;
    int16_t dmCopies = 0;
    int16_t dmDefaultSource = 0;
    int16_t dmPrintQuality = 0;
    int16_t dmColor = 0;
    int16_t dmDuplex = 0;
    int16_t dmYResolution = 0;
    int16_t dmTTOption = 0;
    int16_t dmCollate = 0;
    rt::Text dmFormName = rt::Text(32, u'\0');
    uint16_t dmLogPixels = 0;
    int32_t dmBitsPerPel = 0;
    int32_t dmPelsWidth = 0;
    int32_t dmPelsHeight = 0;
    int32_t dmDisplayFlags = 0;
    int32_t dmDisplayFrequency = 0;
};

class clsCommonDialog {
public:
    using Text = rt::Text;
    template <class T>
    using ByRef = rt::ByRef<T>;

    // Returns the empty variant and changes nothing; no dialog is hooked to it.
    rt::Variant DialogHook(int32_t hDlg, int32_t msg, int32_t wParam, int32_t lParam);

    int32_t APIReturn() const;
    int32_t ExtendedError() const;

    bool VBGetOpenFileName(ByRef<Text> fileName, ByRef<Text> FileTitle = {},
                           ByRef<bool> FileMustExist = true, ByRef<bool> MultiSelect = false,
                           ByRef<bool> ReadOnly = false, ByRef<bool> HideReadOnly = false,
                           ByRef<Text> Filter = Text(u"All (*.*)| *.*"),
                           ByRef<int32_t> FilterIndex = 1, ByRef<Text> InitDir = {},
                           ByRef<Text> DlgTitle = {}, ByRef<Text> DefaultExt = {},
                           ByRef<int32_t> Owner = -1, ByRef<int32_t> flags = 0);

    bool VBGetSaveFileName(ByRef<Text> fileName, ByRef<Text> FileTitle = {},
                           ByRef<bool> OverWritePrompt = true,
                           ByRef<Text> Filter = Text(u"All (*.*)| *.*"),
                           ByRef<int32_t> FilterIndex = 1, ByRef<Text> InitDir = {},
                           ByRef<Text> DlgTitle = {}, ByRef<Text> DefaultExt = {},
                           ByRef<int32_t> Owner = -1, ByRef<int32_t> flags = {});

    Text VBGetFileTitle(ByRef<Text> sFIle);

    bool VBChooseColor(ByRef<int32_t> Color, ByRef<bool> AnyColor = true,
                       ByRef<bool> FullOpen = false, ByRef<bool> DisableFullOpen = false,
                       ByRef<int32_t> Owner = -1, ByRef<int32_t> flags = {});

    // CustomColor(i) reads entry i (-1 outside 0..15); CustomColor(i, iValue)
    // writes it (nothing outside 0..15).
    int32_t CustomColor(ByRef<int16_t> i);
    void CustomColor(ByRef<int16_t> i, ByRef<int32_t> iValue);

    bool VBChooseFont(ByRef<rt::ObjectRef> CurFont, ByRef<int32_t> PrinterDC = -1,
                      ByRef<int32_t> Owner = -1, ByRef<int32_t> Color = 0,
                      ByRef<int32_t> MinSize = 0, ByRef<int32_t> MaxSize = 0,
                      ByRef<int32_t> flags = 0);

    bool VBPrintDlg(ByRef<int32_t> hdc, ByRef<int32_t> PrintRange = 0,
                    ByRef<bool> DisablePageNumbers = {}, ByRef<int32_t> FromPage = 1,
                    ByRef<int32_t> ToPage = -1, ByRef<bool> DisableSelection = {},
                    ByRef<int16_t> Copies = {}, ByRef<bool> ShowPrintToFile = {},
                    ByRef<bool> DisablePrintToFile = true, ByRef<bool> PrintToFile = {},
                    ByRef<bool> Collate = {}, ByRef<bool> PreventWarning = {},
                    ByRef<int32_t> Owner = {}, ByRef<rt::ObjectRef> Printer = {},
                    ByRef<int32_t> flags = {});

    bool VBPageSetupDlg(ByRef<int32_t> Owner = {}, ByRef<bool> DisableMargins = {},
                        ByRef<bool> DisableOrientation = {}, ByRef<bool> DisablePaper = {},
                        ByRef<bool> DisablePrinter = {}, ByRef<int32_t> LeftMargin = {},
                        ByRef<int32_t> MinLeftMargin = {}, ByRef<int32_t> RightMargin = {},
                        ByRef<int32_t> MinRightMargin = {}, ByRef<int32_t> TopMargin = {},
                        ByRef<int32_t> MinTopMargin = {}, ByRef<int32_t> BottomMargin = {},
                        ByRef<int32_t> MinBottomMargin = {}, ByRef<int32_t> PaperSize = 1,
                        ByRef<int32_t> Orientation = 1, ByRef<int32_t> PrintQuality = -1,
                        ByRef<int32_t> Units = 0, ByRef<rt::ObjectRef> Printer = {},
                        ByRef<int32_t> flags = {});

private:
    friend struct clsCommonDialogAccess;  // tests reach the internal operations

    static Text TrimAtNul(Text s);
    static Text FilterPairAt(Text list, int32_t n);
    void FillCustomColorsFromSystem();
    static void CopyTextToBytes(uint8_t* field, std::size_t n, ByRef<Text> text);
    static Text BytesToText(const uint8_t* field, std::size_t n);

    std::array<int32_t, 16> CustomColorTable{};
    bool CustomColorsLoaded = false;
    int32_t APIReturnValue = 0;
    int32_t ExtendedErrorValue = 0;
    DevModeRecord PrinterSettings;
};
