/*
 * Hands each printing call to whichever service the slot holds at that moment and returns its
 * answer unchanged. With an empty slot the call answers for itself: SP_ERROR for the document
 * calls, 0 for the measures and false for the rest. Nothing is kept between calls, so the order of
 * document and pages is the service's to enforce.
 */
#include "platform/runtime/printing.h"

template <>
rt::ServiceSlot<rt::PrintingService>& rt::ServiceSlot<rt::PrintingService>::get()
{
    // Built on first use, so installing works even during another file's static initialisation.
    static ServiceSlot slot;
    return slot;
}

namespace rt {
namespace {

// Looked up anew on each call, so a ScopedService replacement takes effect at once.
PrintingService* inForce() { return ServiceSlot<PrintingService>::get().current(); }

}  // namespace

int32_t GetDeviceCaps(int32_t hdc, int32_t index)
{
    PrintingService* s = inForce();
    return s ? s->GetDeviceCaps(hdc, index) : 0;
}

int32_t CopiesMadeByDevice(int32_t hdc)
{
    PrintingService* s = inForce();
    return s ? s->CopiesMadeByDevice(hdc) : 0;
}

int32_t StartDoc(int32_t hdc, const Text& docName)
{
    PrintingService* s = inForce();
    return s ? s->StartDoc(hdc, docName) : SP_ERROR;
}

int32_t StartPage(int32_t hdc)
{
    PrintingService* s = inForce();
    return s ? s->StartPage(hdc) : SP_ERROR;
}

int32_t EndPage(int32_t hdc)
{
    PrintingService* s = inForce();
    return s ? s->EndPage(hdc) : SP_ERROR;
}

int32_t EndDoc(int32_t hdc)
{
    PrintingService* s = inForce();
    return s ? s->EndDoc(hdc) : SP_ERROR;
}

int32_t AbortDoc(int32_t hdc)
{
    PrintingService* s = inForce();
    return s ? s->AbortDoc(hdc) : SP_ERROR;
}

bool SelectFont(int32_t hdc, const ObjectRef& font)
{
    PrintingService* s = inForce();
    return s && s->SelectFont(hdc, font);
}

bool TextOut(int32_t hdc, int32_t x, int32_t y, const Text& text)
{
    PrintingService* s = inForce();
    return s && s->TextOut(hdc, x, y, text);
}

int32_t TextLineHeight(int32_t hdc)
{
    PrintingService* s = inForce();
    return s ? s->TextLineHeight(hdc) : 0;
}

bool DeleteDC(int32_t hdc)
{
    PrintingService* s = inForce();
    return s && s->DeleteDC(hdc);
}

}  // namespace rt
