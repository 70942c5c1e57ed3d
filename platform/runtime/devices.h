#pragma once
// The runtime's Screen and Printer objects, as far as the system uses them.
// Each is a replaceable service: the product's default is the Qt one, and a
// test puts its own in place for a scope with rt::ScopedService. Either may
// raise a runtime error, which reaches the caller.
#include <cstdint>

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
    virtual int32_t hDC() = 0;
};

// The service in force: a test's replacement while one is in place.
ScreenService& Screen();
PrinterService& Printer();

}  // namespace rt
