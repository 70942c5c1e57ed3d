#pragma once
// The dialog library's records, in their 8-bit forms, with the published
// field names and meanings. Strings are 8-bit pointers (UTF-8 here);
// handles, colours and flag words are 32-bit integers. Pointer fields are
// native pointers, so sizeof differs from the published sizes: lStructSize
// carries the published size as a value, and the library checks that value.
//
// Buffer fields (lpstrFile, lpstrFileTitle, lpszStyle) are filled by the
// library as NUL-terminated UTF-8. Their capacities (nMaxFile, ...) count
// text characters, as the system counts them; the caller provides at least
// rt::AnsiCapacity(capacity) + 1 bytes behind such a pointer.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/handles.h"

namespace comdlg {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using INT = int32_t;
using BOOL = int32_t;
using rt::HDC;
using rt::HGLOBAL;
using rt::HINSTANCE;
using rt::HWND;
using LPARAM = int32_t;
using COLORREF = uint32_t;
using LPCSTR = const char*;
using LPSTR = char*;
using HookProc = intptr_t (*)(HWND, uint32_t, intptr_t, intptr_t);  // never set by us

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Published size 76.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of NUL-terminated texts, ended by a second NUL
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;     // offsets into lpstrFile in bytes, as the 8-bit
    WORD nFileExtension;  // form counts them
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    HookProc lpfnHook;
    LPCSTR lpTemplateName;
};

// Published size 36.
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 entries, read and written in place
    DWORD Flags;
    LPARAM lCustData;
    HookProc lpfnHook;
    LPCSTR lpTemplateName;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    BYTE lfFaceName[LF_FACESIZE];
};

// Published size 60.
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    INT iPointSize;  // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    HookProc lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD MISSING_ALIGNMENT;
    INT nSizeMin;
    INT nSizeMax;
};

// Published size 66.
struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    HookProc lpfnPrintHook;
    HookProc lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

// Published size 84.
struct PAGESETUPDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags;
    POINT ptPaperSize;
    RECT rtMinMargin;
    RECT rtMargin;
    HINSTANCE hInstance;
    LPARAM lCustData;
    HookProc lpfnPageSetupHook;
    HookProc lpfnPagePaintHook;
    LPCSTR lpPageSetupTemplateName;
    HGLOBAL hPageSetupTemplate;
};

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

// The device mode in its published 8-bit layout, from dmDeviceName to
// dmDisplayFrequency: 124 bytes, no padding. A block holding it may carry
// driver data after it (dmDriverExtra).
struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
static_assert(sizeof(DEVMODE) == 124, "DEVMODE must keep its published 8-bit layout");
static_assert(offsetof(DEVMODE, dmFormName) == 70);
static_assert(offsetof(DEVMODE, dmDisplayFrequency) == 120);

// The device names block that accompanies a device mode: offsets (in
// bytes from the start of the block) of three NUL-terminated texts.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;  // DN_DEFAULTPRN 0x1 when the default printer
};

// The sizes the system sets in lStructSize.
constexpr DWORD kOpenFileNameSize = 76;
constexpr DWORD kChooseColorSize = 36;
constexpr DWORD kChooseFontSize = 60;
constexpr DWORD kPrintDlgSize = 66;
constexpr DWORD kPageSetupDlgSize = 84;

}  // namespace comdlg
