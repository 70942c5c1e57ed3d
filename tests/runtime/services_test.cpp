#include <gtest/gtest.h>

#include "platform/dialogs/library.h"
#include "platform/runtime/devices.h"
#include "platform/runtime/services.h"
#include "tests/support/devices_double.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/expect_runtime_error.h"

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual int Id() const = 0;
};

struct NumberedGreeter final : Greeter {
    explicit NumberedGreeter(int id) : id(id) {}
    int id;
    int Id() const override { return id; }
};

}  // namespace

template <>
rt::ServiceSlot<Greeter>& rt::ServiceSlot<Greeter>::get()
{
    static ServiceSlot slot;
    return slot;
}

namespace {

int InForce()
{
    const Greeter* g = rt::ServiceSlot<Greeter>::get().current();
    return g ? g->Id() : 0;
}

}  // namespace

// One test, because the installed service stays for the program's life.
TEST(ServiceSlot, ReplacementsNestInFrontOfTheInstalledService)
{
    EXPECT_EQ(InForce(), 0) << "nothing installed, nothing in place";
    NumberedGreeter outer(2), inner(3), installed(1);
    {
        rt::ScopedService<Greeter> scope(outer);
        EXPECT_EQ(InForce(), 2) << "a replacement needs nothing installed";
    }
    EXPECT_EQ(InForce(), 0);

    rt::ServiceSlot<Greeter>::get().install(installed);
    EXPECT_EQ(InForce(), 1);
    {
        rt::ScopedService<Greeter> first(outer);
        EXPECT_EQ(InForce(), 2);
        {
            rt::ScopedService<Greeter> second(inner);
            EXPECT_EQ(InForce(), 3);
        }
        EXPECT_EQ(InForce(), 2) << "the inner scope gives back the outer one";
    }
    EXPECT_EQ(InForce(), 1);
}

// A program without the Qt layer installs no library, screen or printer: a
// call reaches none, as an object variable that was never set, rather than
// a null reference. A double in scope is reached, and after it none again.
TEST(RuntimeServices, NoneInstalledIsErrorNinetyOneAndADoubleIsReached)
{
    EXPECT_RUNTIME_ERROR(comdlg::Library(), rt::errObjectNotSet);
    EXPECT_RUNTIME_ERROR(rt::Screen(), rt::errObjectNotSet);
    EXPECT_RUNTIME_ERROR(rt::Printer(), rt::errObjectNotSet);
    {
        testing_support::DialogLibraryDouble library;
        testing_support::ScreenDouble screen(9.0f);
        testing_support::PrinterDouble printer;
        EXPECT_EQ(&comdlg::Library(), &library);
        EXPECT_EQ(rt::Screen().TwipsPerPixelY(), 9.0f);
        EXPECT_EQ(rt::Printer().hDC(), printer.dc);
    }
    EXPECT_RUNTIME_ERROR(comdlg::Library(), rt::errObjectNotSet);
    EXPECT_RUNTIME_ERROR(rt::Screen(), rt::errObjectNotSet);
    EXPECT_RUNTIME_ERROR(rt::Printer(), rt::errObjectNotSet);
}
