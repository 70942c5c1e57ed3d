#pragma once
// Printing on a printer's device context, such as the one the print dialog
// hands back: a document of pages, each drawn with text in a font chosen
// from a font object. Places are in the device's own dots, from the top
// left corner of the printable area. The calls answer as the platform's do:
// a positive number (or true) for success, SP_ERROR or 0 (false) when the
// handle names no device context or the call comes out of order.
//
// The device context belongs to its caller, who deletes it when done;
// deleting it in the middle of a document abandons the document.
//
// The printing is a replaceable service, installed with the others as the
// application starts; with none installed there is no device context, and
// every call fails as for an unknown handle.
#include <cstdint>

#include "platform/runtime/handles.h"
#include "platform/runtime/object.h"
#include "platform/runtime/services.h"
#include "platform/runtime/text.h"

namespace rt {

// GetDeviceCaps indices, with their published values.
constexpr int32_t HORZRES = 8;          // printable width, in dots
constexpr int32_t VERTRES = 10;         // printable height, in dots
constexpr int32_t LOGPIXELSX = 88;      // dots per inch across
constexpr int32_t LOGPIXELSY = 90;      // dots per inch down
constexpr int32_t PHYSICALWIDTH = 110;  // the paper's width, in dots
constexpr int32_t PHYSICALHEIGHT = 111;
constexpr int32_t PHYSICALOFFSETX = 112;  // from the paper's edge to the printable area
constexpr int32_t PHYSICALOFFSETY = 113;

constexpr int32_t SP_ERROR = -1;

// 0 for an index it does not know or a handle that names no device context.
int32_t GetDeviceCaps(int32_t hdc, int32_t index);

// How many copies of each page the device makes by itself, as the print
// dialog's choice of copies asked; 1 where the caller prints each copy
// (a PDF file, for one). 0 for a handle that names no device context.
int32_t CopiesMadeByDevice(int32_t hdc);

// A document: StartDoc, then for each page StartPage, drawing and EndPage,
// then EndDoc, which hands the pages to the device (for the PDF printer,
// writes the file). AbortDoc ends a document and keeps none of it.
// StartDoc answers a job number above 0, or SP_ERROR.
int32_t StartDoc(int32_t hdc, const Text& docName);
int32_t StartPage(int32_t hdc);
int32_t EndPage(int32_t hdc);
int32_t EndDoc(int32_t hdc);
int32_t AbortDoc(int32_t hdc);

// Text from now on is drawn in this font object's Name, Size, Weight,
// Italic, Underline and Strikethrough. Before the first choice it is the
// runtime's default font. False for a handle that names no device context
// or an empty object reference; an error of the font object reaches the
// caller.
bool SelectFont(int32_t hdc, const ObjectRef& font);

// Draws `text` on the open page with the top of its line at (x, y). In
// the "Iran System" font every character is one byte of the code page,
// drawn left to right as its glyph, in the joining form its neighbours
// give it, one cell each; a character above 0xFF is drawn as '?'. False
// when no page is open.
bool TextOut(int32_t hdc, int32_t x, int32_t y, const Text& text);

// The height of one line of text in the selected font, in dots; 0 for a
// handle that names no device context.
int32_t TextLineHeight(int32_t hdc);

// Ends the device context. False for a handle that names none.
bool DeleteDC(int32_t hdc);

// What the calls above reach: one member each.
class PrintingService {
public:
    virtual ~PrintingService() = default;
    virtual int32_t GetDeviceCaps(HDC hdc, int32_t index) = 0;
    virtual int32_t CopiesMadeByDevice(HDC hdc) = 0;
    virtual int32_t StartDoc(HDC hdc, const Text& docName) = 0;
    virtual int32_t StartPage(HDC hdc) = 0;
    virtual int32_t EndPage(HDC hdc) = 0;
    virtual int32_t EndDoc(HDC hdc) = 0;
    virtual int32_t AbortDoc(HDC hdc) = 0;
    virtual bool SelectFont(HDC hdc, const ObjectRef& font) = 0;
    virtual bool TextOut(HDC hdc, int32_t x, int32_t y, const Text& text) = 0;
    virtual int32_t TextLineHeight(HDC hdc) = 0;
    virtual bool DeleteDC(HDC hdc) = 0;
};

template <>
ServiceSlot<PrintingService>& ServiceSlot<PrintingService>::get();

}  // namespace rt
