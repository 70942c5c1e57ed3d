/*
 * Keeps one slot for each kind of service, created on first use, and looks in it at every call of
 * Screen() or Printer(). A replacement therefore takes effect at the next call; a reference kept
 * from earlier would miss it.
 */
#include "platform/runtime/devices.h"

#include "platform/runtime/error.h"

template <>
rt::ServiceSlot<rt::ScreenService>& rt::ServiceSlot<rt::ScreenService>::get()
{
    static ServiceSlot slot;
    return slot;
}

template <>
rt::ServiceSlot<rt::PrinterService>& rt::ServiceSlot<rt::PrinterService>::get()
{
    static ServiceSlot slot;
    return slot;
}

namespace rt {
namespace {

template <class Service>
Service& InForce()
{
    Service* service = ServiceSlot<Service>::get().current();
    if (!service) Raise(errObjectNotSet);
    return *service;
}

}  // namespace

ScreenService& Screen() { return InForce<ScreenService>(); }
PrinterService& Printer() { return InForce<PrinterService>(); }

}  // namespace rt
