#pragma once
// Stand-ins for the runtime's Screen and Printer objects; each takes the
// service's place while it lives. Setting `error` makes the read raise it.
#include "platform/runtime/devices.h"
#include "platform/runtime/error.h"

namespace testing_support {

class ScreenDouble final : public rt::ScreenService {
public:
    explicit ScreenDouble(float twipsPerPixelY = 15.0f) : twipsPerPixelY(twipsPerPixelY), scope_(*this) {}
    float twipsPerPixelY;
    int32_t error = 0;
    float TwipsPerPixelY() override
    {
        if (error) rt::Raise(error);
        return twipsPerPixelY;
    }

private:
    rt::ScopedService<rt::ScreenService> scope_;
};

class PrinterDouble final : public rt::PrinterService {
public:
    PrinterDouble() : scope_(*this) {}
    int32_t dc = 0x7A10;
    int32_t error = 0;
    int reads = 0;
    int32_t hDC() override
    {
        ++reads;
        if (error) rt::Raise(error);
        return dc;
    }

private:
    rt::ScopedService<rt::PrinterService> scope_;
};

}  // namespace testing_support
