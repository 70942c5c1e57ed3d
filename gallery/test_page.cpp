/*
 * Prints a short document on an already open device context and reports the outcome.
 * PrintTestDocument turns the choice into a page list and a copy count before it starts the
 * document, then calls printPage once for each sheet, in collated or uncollated order. The first
 * page that fails stops the run and abandons the document; otherwise the document is ended, and
 * that last call decides success. The device context stays the caller's: nothing here deletes it.
 */
#include "gallery/test_page.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/font.h"
#include "platform/runtime/printing.h"
#include "platform/runtime/text.h"

namespace gallery {
namespace {

// "چاپ آزمایشی" (a test print) as the code page stores it: in display
// order, each letter in the form it takes, inside a box-drawn frame.
const rt::Text kPersianLine = u"\u00FC\u00AA\u00FE\u0091\u00F5\u00A5\u008D \u0094\u0091\u009D";

rt::ObjectRef newFont(const char16_t* name, double points, bool bold = false)
{
    rt::ObjectRef font = rt::NewStdFont();
    font->PutById(rt::DISPID_FONT_NAME, rt::Text(name));
    font->PutById(rt::DISPID_FONT_SIZE, points);
    font->PutById(rt::DISPID_FONT_BOLD, bold);
    return font;
}

// One row of the box. A non-zero `fill` draws an edge and uses only the length of `inner`; zero
// draws the text between two spaces. Both give inner.size() + 4 characters, so the rows match: 11
// characters of text make rows of 15.
rt::Text framed(const rt::Text& inner, char16_t left, char16_t fill, char16_t right)
{
    rt::Text framed(1, left);
    if (fill) framed.append(inner.size() + 2, fill);
    else framed.append(u" ").append(inner).append(u" ");
    framed += right;
    return framed;
}

std::string rangeText(const PrintChoice& c)
{
    switch (c.PrintRange) {
    case 1: return "pages " + std::to_string(c.FromPage & 0xFFFF) + " to " + std::to_string(c.ToPage & 0xFFFF);
    case 2: return "the selection (page 1)";
    default: return "all pages";
    }
}

std::vector<int> chosenPages(const PrintChoice& c)
{
    std::vector<int> pages;
    if (c.PrintRange == 2) return {1};
    int from = 1, to = kTestDocumentPages;
    // Masking reads the fields as unsigned 16-bit, so a ToPage of -1 is 65535 and is clamped to 3.
    // A range of 5 to 9 becomes from 5, to 3, and the list stays empty.
    if (c.PrintRange == 1) {
        from = std::max(from, c.FromPage & 0xFFFF);
        to = std::min(to, c.ToPage & 0xFFFF);
    }
    for (int p = from; p <= to; ++p) pages.push_back(p);
    return pages;
}

bool printPage(int32_t dc, const PrintChoice& c, int page, int copy, int copies)
{
    if (rt::StartPage(dc) <= 0) return false;
    const int32_t dpi = rt::GetDeviceCaps(dc, rt::LOGPIXELSY);
    // Three quarters of an inch in device dots: 450 at 600 dots per inch.
    const int32_t x = dpi * 3 / 4;
    int32_t y = dpi * 3 / 4;
    // Draws one line and moves `y` down. The font must be selected first, as the line height is
    // that of the font in the device context.
    const auto line = [&](const rt::ObjectRef& font, const rt::Text& text) {
        rt::SelectFont(dc, font);
        rt::TextOut(dc, x, y, text);
        y += rt::TextLineHeight(dc);
    };
    const rt::ObjectRef title = newFont(u"DejaVu Sans", 20, true);
    const rt::ObjectRef body = newFont(u"DejaVu Sans", 12);
    const rt::ObjectRef persian = newFont(u"Iran System", 16);
    line(title, u"Zarvelin test page");
    y += dpi / 8;
    line(body, rt::FromUtf8("Page " + std::to_string(page) + " of " + std::to_string(kTestDocumentPages)));
    line(body, rt::FromUtf8("Copy " + std::to_string(copy) + " of " + std::to_string(copies) +
                            (c.Collate ? ", collated" : ", not collated")));
    line(body, rt::FromUtf8("Chosen: " + rangeText(c)));
    line(body, rt::FromUtf8("Device context " + std::to_string(c.hdc) + ": " + std::to_string(dpi) +
                            " dots per inch, printable area " + std::to_string(rt::GetDeviceCaps(dc, rt::HORZRES)) +
                            " x " + std::to_string(rt::GetDeviceCaps(dc, rt::VERTRES)) + " dots"));
    y += dpi / 4;
    line(persian, framed(kPersianLine, u'\u00DA', u'\u00C4', u'\u00BF'));
    line(persian, framed(kPersianLine, u'\u00B3', 0, u'\u00B3'));
    line(persian, framed(kPersianLine, u'\u00C0', u'\u00C4', u'\u00D9'));
    return rt::EndPage(dc) > 0;
}

}  // namespace

PrintOutcome PrintTestDocument(const PrintChoice& c)
{
    PrintOutcome out;
    const std::vector<int> pages = chosenPages(c);
    if (pages.empty()) {
        out.report = "nothing to print: the test document has pages 1 to " + std::to_string(kTestDocumentPages);
        return out;
    }
    // Zero or negative copies count as one.
    const int copies = std::max<int>(1, c.Copies);
    // A device that makes the copies itself is given each page once.
    const int ours = rt::CopiesMadeByDevice(c.hdc) >= copies ? 1 : copies;
    if (rt::StartDoc(c.hdc, u"Zarvelin test page") <= 0) {
        out.report = "the device context did not start a document";
        return out;
    }
    // Counts only pages that ended successfully, so copies the device makes itself are not in
    // `out.pages`.
    const auto print = [&](int page, int copy) {
        if (!printPage(c.hdc, c, page, copy, copies)) return false;
        ++out.pages;
        return true;
    };
    bool ok = true;
    // For pages 1 to 3 in two copies, collated gives 1 2 3 1 2 3 and uncollated gives 1 1 2 2 3 3.
    // Once `ok` is false, neither order prints another page.
    if (c.Collate) {
        for (int copy = 1; ok && copy <= ours; ++copy)
            for (int page : pages) ok = ok && print(page, copy);
    } else {
        for (int page : pages)
            for (int copy = 1; ok && copy <= ours; ++copy) ok = print(page, copy);
    }
    if (!ok) {
        rt::AbortDoc(c.hdc);
        out.report = "a page failed; the document was abandoned";
        return out;
    }
    // The pages may all have succeeded and the document still be refused here, so `ok` waits for
    // this result.
    out.ok = rt::EndDoc(c.hdc) > 0;
    out.report = out.ok ? std::to_string(out.pages) + " pages printed: " + rangeText(c) + ", " +
                              std::to_string(copies) + (copies == 1 ? " copy" : " copies")
                        : "the device did not take the document";
    return out;
}

}  // namespace gallery
