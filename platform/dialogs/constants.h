/*
 * Names the bits and codes that the dialog wrappers put into the library's records and read back
 * from them, so each value must match what the library expects. Flags are uint32_t to fit the
 * DWORD fields and are combined with |, while orientation, paper and quality codes are int16_t
 * like their device mode fields. The prefix matters, because one bit means different things in
 * different dialogs: 0x10 is OFN_SHOWHELP, CC_ENABLEHOOK, CF_ENABLETEMPLATE, PD_COLLATE and
 * PSD_DISABLEMARGINS.
 */
#pragma once
// The dialog library's published flag bits, codes and error numbers.
#include <cstdint>

namespace comdlg {

// Open and save dialogs.
constexpr uint32_t OFN_READONLY = 0x1;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr uint32_t OFN_HIDEREADONLY = 0x4;
constexpr uint32_t OFN_NOCHANGEDIR = 0x8;
constexpr uint32_t OFN_SHOWHELP = 0x10;
constexpr uint32_t OFN_ENABLEHOOK = 0x20;
constexpr uint32_t OFN_ENABLETEMPLATE = 0x40;
constexpr uint32_t OFN_ENABLETEMPLATEHANDLE = 0x80;
constexpr uint32_t OFN_NOVALIDATE = 0x100;
constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
// An answer rather than a request: the dialog sets it in Flags when the chosen extension differs
// from lpstrDefExt, so it is read after the call.
constexpr uint32_t OFN_EXTENSIONDIFFERENT = 0x400;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
constexpr uint32_t OFN_CREATEPROMPT = 0x2000;
constexpr uint32_t OFN_SHAREAWARE = 0x4000;
constexpr uint32_t OFN_NOREADONLYRETURN = 0x8000;
constexpr uint32_t OFN_NOTESTFILECREATE = 0x10000;
constexpr uint32_t OFN_NONETWORKBUTTON = 0x20000;
constexpr uint32_t OFN_NOLONGNAMES = 0x40000;
// With OFN_ALLOWMULTISELECT this decides how lpstrFile must be split: directory and names are
// separated by NULs when it is set, by spaces when it is not.
constexpr uint32_t OFN_EXPLORER = 0x80000;
constexpr uint32_t OFN_NODEREFERENCELINKS = 0x100000;
constexpr uint32_t OFN_LONGNAMES = 0x200000;

// Colour dialog.
constexpr uint32_t CC_RGBINIT = 0x1;
constexpr uint32_t CC_FULLOPEN = 0x2;
constexpr uint32_t CC_PREVENTFULLOPEN = 0x4;
constexpr uint32_t CC_SHOWHELP = 0x8;
constexpr uint32_t CC_ENABLEHOOK = 0x10;
constexpr uint32_t CC_ENABLETEMPLATE = 0x20;
constexpr uint32_t CC_ENABLETEMPLATEHANDLE = 0x40;
constexpr uint32_t CC_SOLIDCOLOR = 0x80;
constexpr uint32_t CC_ANYCOLOR = 0x100;

// Font dialog.
constexpr uint32_t CF_SCREENFONTS = 0x1;
// VBChooseFont adds this bit when the caller supplies a device context. When the caller passes -1
// with the bit already set, it takes the context from the Printer object instead.
constexpr uint32_t CF_PRINTERFONTS = 0x2;
// CF_SCREENFONTS | CF_PRINTERFONTS, so a test with & is already non-zero when just one of the two
// is set.
constexpr uint32_t CF_BOTH = 0x3;
constexpr uint32_t CF_SHOWHELP = 0x4;
// VBChooseFont clears this bit, CF_ENABLETEMPLATE and CF_APPLY (0x8 | 0x10 | 0x200 = 0x218) from
// the caller's flags, because its record carries no hook and no template.
constexpr uint32_t CF_ENABLEHOOK = 0x8;
constexpr uint32_t CF_ENABLETEMPLATE = 0x10;
constexpr uint32_t CF_ENABLETEMPLATEHANDLE = 0x20;
// Makes the dialog start from the LOGFONT in the record; VBChooseFont sets it on every call, since
// that is how the current font gets in.
constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr uint32_t CF_USESTYLE = 0x80;
constexpr uint32_t CF_EFFECTS = 0x100;
constexpr uint32_t CF_APPLY = 0x200;
constexpr uint32_t CF_ANSIONLY = 0x400;
constexpr uint32_t CF_NOVECTORFONTS = 0x800;
constexpr uint32_t CF_NOSIMULATIONS = 0x1000;
// nSizeMin and nSizeMax count only with this bit, which VBChooseFont adds as soon as either size
// is non-zero.
constexpr uint32_t CF_LIMITSIZE = 0x2000;
constexpr uint32_t CF_FIXEDPITCHONLY = 0x4000;
constexpr uint32_t CF_WYSIWYG = 0x8000;
constexpr uint32_t CF_FORCEFONTEXIST = 0x10000;
constexpr uint32_t CF_SCALABLEONLY = 0x20000;
constexpr uint32_t CF_TTONLY = 0x40000;
constexpr uint32_t CF_NOFACESEL = 0x80000;
constexpr uint32_t CF_NOSTYLESEL = 0x100000;
constexpr uint32_t CF_NOSIZESEL = 0x200000;

constexpr uint16_t SIMULATED_FONTTYPE = 0x8000;
constexpr uint16_t PRINTER_FONTTYPE = 0x4000;
constexpr uint16_t SCREEN_FONTTYPE = 0x2000;
// The font type values are bits that can occur together in nFontType, so test them with &. A bold
// italic font has 0x100 | 0x200 = 0x300, and masking with this one leaves 0x100, which
// VBChooseFont stores as Bold.
constexpr uint16_t BOLD_FONTTYPE = 0x100;
constexpr uint16_t ITALIC_FONTTYPE = 0x200;
constexpr uint16_t REGULAR_FONTTYPE = 0x400;

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

// Print dialog.
constexpr uint32_t PD_ALLPAGES = 0x0;
constexpr uint32_t PD_SELECTION = 0x1;
// PD_ALLPAGES is 0 and cannot be tested with &; all pages means that neither this bit nor
// PD_SELECTION is set. VBPrintDlg tests this one first when it turns the flags back into 1, 2 or
// 0.
constexpr uint32_t PD_PAGENUMS = 0x2;
constexpr uint32_t PD_NOSELECTION = 0x4;
constexpr uint32_t PD_NOPAGENUMS = 0x8;
constexpr uint32_t PD_COLLATE = 0x10;
constexpr uint32_t PD_PRINTTOFILE = 0x20;
constexpr uint32_t PD_PRINTSETUP = 0x40;
constexpr uint32_t PD_NOWARNING = 0x80;
constexpr uint32_t PD_RETURNDC = 0x100;
constexpr uint32_t PD_RETURNIC = 0x200;
constexpr uint32_t PD_RETURNDEFAULT = 0x400;
constexpr uint32_t PD_SHOWHELP = 0x800;
constexpr uint32_t PD_ENABLEPRINTHOOK = 0x1000;
constexpr uint32_t PD_ENABLESETUPHOOK = 0x2000;
constexpr uint32_t PD_ENABLEPRINTTEMPLATE = 0x4000;
constexpr uint32_t PD_ENABLESETUPTEMPLATE = 0x8000;
constexpr uint32_t PD_ENABLEPRINTTEMPLATEHANDLE = 0x10000;
constexpr uint32_t PD_ENABLESETUPTEMPLATEHANDLE = 0x20000;
constexpr uint32_t PD_USEDEVMODECOPIES = 0x40000;
// The same bit as PD_USEDEVMODECOPIES under a second name, so the two cannot be told apart in a
// flag word.
constexpr uint32_t PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
constexpr uint32_t PD_DISABLEPRINTTOFILE = 0x80000;
constexpr uint32_t PD_HIDEPRINTTOFILE = 0x100000;
constexpr uint32_t PD_NONETWORKBUTTON = 0x200000;
constexpr uint32_t PD_CURRENTPAGE = 0x400000;
constexpr uint32_t PD_NOCURRENTPAGE = 0x800000;

// Page setup dialog.
constexpr uint32_t PSD_DEFAULTMINMARGINS = 0x0;
// Has the library take the minimum margins from rtMinMargin; PSD_MARGINS does the same for the
// starting margins in rtMargin.
constexpr uint32_t PSD_MINMARGINS = 0x1;
constexpr uint32_t PSD_MARGINS = 0x2;
// This and the next bit name rival units for the margins, so a record carries one of them.
// VBPageSetupDlg pairs them with the factors 1000 and 100.
constexpr uint32_t PSD_INTHOUSANDTHSOFINCHES = 0x4;
constexpr uint32_t PSD_INHUNDREDTHSOFMILLIMETERS = 0x8;
constexpr uint32_t PSD_DISABLEMARGINS = 0x10;
constexpr uint32_t PSD_DISABLEPRINTER = 0x20;
constexpr uint32_t PSD_NOWARNING = 0x80;
constexpr uint32_t PSD_DISABLEORIENTATION = 0x100;
constexpr uint32_t PSD_RETURNDEFAULT = 0x400;
constexpr uint32_t PSD_DISABLEPAPER = 0x200;
constexpr uint32_t PSD_SHOWHELP = 0x800;
constexpr uint32_t PSD_ENABLEPAGESETUPHOOK = 0x2000;
constexpr uint32_t PSD_ENABLEPAGESETUPTEMPLATE = 0x8000;
constexpr uint32_t PSD_ENABLEPAGESETUPTEMPLATEHANDLE = 0x20000;
constexpr uint32_t PSD_ENABLEPAGEPAINTHOOK = 0x40000;
constexpr uint32_t PSD_DISABLEPAGEPAINTING = 0x80000;
constexpr uint32_t PSD_NONETWORKBUTTON = 0x200000;

// Device mode: fields present, orientation, paper, quality, collation.
constexpr uint32_t DM_ORIENTATION = 0x1;
// In dmFields these bits tell which members of a DEVMODE hold a value: 0x3 stands for orientation
// and paper size.
constexpr uint32_t DM_PAPERSIZE = 0x2;
constexpr uint32_t DM_PAPERLENGTH = 0x4;
constexpr uint32_t DM_PAPERWIDTH = 0x8;
constexpr uint32_t DM_SCALE = 0x10;
constexpr uint32_t DM_COPIES = 0x100;
constexpr uint32_t DM_DEFAULTSOURCE = 0x200;
constexpr uint32_t DM_PRINTQUALITY = 0x400;
constexpr uint32_t DM_COLOR = 0x800;
constexpr uint32_t DM_DUPLEX = 0x1000;
constexpr uint32_t DM_YRESOLUTION = 0x2000;
constexpr uint32_t DM_TTOPTION = 0x4000;
constexpr uint32_t DM_COLLATE = 0x8000;
constexpr uint32_t DM_FORMNAME = 0x10000;

constexpr int16_t DMORIENT_PORTRAIT = 1;
constexpr int16_t DMORIENT_LANDSCAPE = 2;

constexpr int16_t DMPAPER_LETTER = 1;
constexpr int16_t DMPAPER_TABLOID = 3;
constexpr int16_t DMPAPER_LEDGER = 4;
constexpr int16_t DMPAPER_LEGAL = 5;
constexpr int16_t DMPAPER_EXECUTIVE = 7;
constexpr int16_t DMPAPER_A3 = 8;
constexpr int16_t DMPAPER_A4 = 9;
constexpr int16_t DMPAPER_A5 = 11;
constexpr int16_t DMPAPER_B4 = 12;
constexpr int16_t DMPAPER_B5 = 13;
constexpr int16_t DMPAPER_ENV_10 = 20;
constexpr int16_t DMPAPER_ENV_DL = 27;
constexpr int16_t DMPAPER_ENV_C5 = 28;
constexpr int16_t DMPAPER_USER = 256;  // dmPaperLength and dmPaperWidth give the size

// The named qualities are negative because a positive dmPrintQuality is a resolution in dots per
// inch; the field must therefore stay signed.
constexpr int16_t DMRES_DRAFT = -1;
constexpr int16_t DMRES_LOW = -2;
constexpr int16_t DMRES_MEDIUM = -3;
constexpr int16_t DMRES_HIGH = -4;

constexpr int16_t DMCOLOR_MONOCHROME = 1;
constexpr int16_t DMCOLOR_COLOR = 2;

constexpr int16_t DMDUP_SIMPLEX = 1;
constexpr int16_t DMDUP_VERTICAL = 2;    // long edge
constexpr int16_t DMDUP_HORIZONTAL = 3;  // short edge

constexpr uint16_t DM_SPECVERSION = 0x0401;

constexpr int16_t DMCOLLATE_FALSE = 0;
// VBPrintDlg reports collation only when dmCollate equals this value exactly.
constexpr int16_t DMCOLLATE_TRUE = 1;

constexpr uint16_t DN_DEFAULTPRN = 0x1;

// System colour indices 0 to 15.
constexpr int32_t COLOR_SCROLLBAR = 0;
// These are indices for GetSysColor, not colours, and must not be put into a COLORREF field
// themselves.
constexpr int32_t COLOR_BACKGROUND = 1;
constexpr int32_t COLOR_ACTIVECAPTION = 2;
constexpr int32_t COLOR_INACTIVECAPTION = 3;
constexpr int32_t COLOR_MENU = 4;
constexpr int32_t COLOR_WINDOW = 5;
constexpr int32_t COLOR_WINDOWFRAME = 6;
constexpr int32_t COLOR_MENUTEXT = 7;
constexpr int32_t COLOR_WINDOWTEXT = 8;
constexpr int32_t COLOR_CAPTIONTEXT = 9;
constexpr int32_t COLOR_ACTIVEBORDER = 10;
constexpr int32_t COLOR_INACTIVEBORDER = 11;
constexpr int32_t COLOR_APPWORKSPACE = 12;
constexpr int32_t COLOR_HIGHLIGHT = 13;
constexpr int32_t COLOR_HIGHLIGHTTEXT = 14;
constexpr int32_t COLOR_BTNFACE = 15;

// Extended errors (CommDlgExtendedError).
constexpr int32_t CDERR_DIALOGFAILURE = 0xFFFF;
// The library checks lStructSize against the published size, so a record filled with sizeof
// instead of the k...Size constant can end here.
constexpr int32_t CDERR_STRUCTSIZE = 0x0001;
constexpr int32_t CDERR_INITIALIZATION = 0x0002;
constexpr int32_t CDERR_NOTEMPLATE = 0x0003;
constexpr int32_t CDERR_NOHINSTANCE = 0x0004;
constexpr int32_t CDERR_LOADSTRFAILURE = 0x0005;
constexpr int32_t CDERR_FINDRESFAILURE = 0x0006;
constexpr int32_t CDERR_LOADRESFAILURE = 0x0007;
constexpr int32_t CDERR_LOCKRESFAILURE = 0x0008;
constexpr int32_t CDERR_MEMALLOCFAILURE = 0x0009;
constexpr int32_t CDERR_MEMLOCKFAILURE = 0x000A;
constexpr int32_t CDERR_NOHOOK = 0x000B;
constexpr int32_t CDERR_REGISTERMSGFAIL = 0x000C;

// The high digit tells the family: 0x1 print, 0x2 font, 0x3 file name and 0x5 colour, while the
// general codes above start at 0x0001. CDERR_DIALOGFAILURE, 0xFFFF, stands outside this scheme and
// has to be compared first.
constexpr int32_t PDERR_SETUPFAILURE = 0x1001;
constexpr int32_t PDERR_PARSEFAILURE = 0x1002;
constexpr int32_t PDERR_RETDEFFAILURE = 0x1003;
constexpr int32_t PDERR_LOADDRVFAILURE = 0x1004;
constexpr int32_t PDERR_GETDEVMODEFAIL = 0x1005;
constexpr int32_t PDERR_INITFAILURE = 0x1006;
constexpr int32_t PDERR_NODEVICES = 0x1007;
constexpr int32_t PDERR_NODEFAULTPRN = 0x1008;
constexpr int32_t PDERR_DNDMMISMATCH = 0x1009;
constexpr int32_t PDERR_CREATEICFAILURE = 0x100A;
constexpr int32_t PDERR_PRINTERNOTFOUND = 0x100B;
constexpr int32_t PDERR_DEFAULTDIFFERENT = 0x100C;

constexpr int32_t CFERR_NOFONTS = 0x2001;
// Concerns nSizeMin and nSizeMax in a font record with CF_LIMITSIZE set.
constexpr int32_t CFERR_MAXLESSTHANMIN = 0x2002;

constexpr int32_t FNERR_SUBCLASSFAILURE = 0x3001;
constexpr int32_t FNERR_INVALIDFILENAME = 0x3002;
constexpr int32_t FNERR_BUFFERTOOSMALL = 0x3003;

constexpr int32_t CCERR_CHOOSECOLORCODES = 0x5000;

}  // namespace comdlg
