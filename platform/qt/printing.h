/*
 * Runs one document at a time on each device context: StartDoc opens it, StartPage and EndPage
 * bracket a page, and EndDoc or AbortDoc closes it. TextOut draws only while a page is open, and
 * calls out of this order fail.
 */
#pragma once
// Printing on device contexts on Qt: QPainter over each context's QPrinter.
#include "platform/runtime/printing.h"

namespace rt::qt {

class QtPrinting final : public PrintingService {
public:
    int32_t GetDeviceCaps(HDC hdc, int32_t index) override;
    int32_t CopiesMadeByDevice(HDC hdc) override;
    int32_t StartDoc(HDC hdc, const Text& docName) override;
    int32_t StartPage(HDC hdc) override;
    int32_t EndPage(HDC hdc) override;
    int32_t EndDoc(HDC hdc) override;
    int32_t AbortDoc(HDC hdc) override;
    bool SelectFont(HDC hdc, const ObjectRef& font) override;
    bool TextOut(HDC hdc, int32_t x, int32_t y, const Text& text) override;
    int32_t TextLineHeight(HDC hdc) override;
    bool DeleteDC(HDC hdc) override;
};

}  // namespace rt::qt
