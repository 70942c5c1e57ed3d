#pragma once
// The runtime's Screen and Printer objects, as far as the system uses them.
// Each is a replaceable service: the application installs its own (the Qt
// ones) as it starts, and a test puts its own in place for a scope with
// rt::ScopedService. Either may raise a runtime error, which reaches the
// caller.
#include <cstdint>

#include "platform/runtime/handles.h"
#include "platform/runtime/services.h"

namespace rt {

class ScreenService {
public:
    virtual ~ScreenService() = default;
    // Twips per screen pixel in the vertical direction: 1440 / logical dpi.
    virtual float TwipsPerPixelY() = 0;
};

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // The current printer's device context. It belongs to the runtime's
    // printer object: callers use it and never delete it.
    virtual HDC hDC() = 0;
};

// The service in force: a test's replacement while one is in place, else
// the installed one. With neither: error 91.
ScreenService& Screen();
PrinterService& Printer();

template <>
ServiceSlot<ScreenService>& ServiceSlot<ScreenService>::get();
template <>
ServiceSlot<PrinterService>& ServiceSlot<PrinterService>::get();

}  // namespace rt
