/*
 * Compares what the process-wide accessors return before, during and after test doubles are in
 * scope, and follows printer device contexts from creation to deletion. The accessors return
 * references, so the tests tell implementations apart by address or by dynamic type. A context is
 * known by an integer handle, which PrinterFromDC turns back into a printer pointer until DeleteDC
 * ends it.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <memory>

#include "platform/dialogs/library.h"
#include "platform/qt/device_contexts.h"
#include "platform/qt/qt_dialog_library.h"
#include "platform/qt/runtime_devices.h"
#include "platform/runtime/devices.h"
#include "tests/support/devices_double.h"
#include "tests/support/dialog_library_double.h"

// The test main installs the Qt services, as the program does when it
// starts; a double in scope stands in front of them and then steps back.
TEST(QtServices, InstalledAtStartAndBackAfterADouble)
{
    EXPECT_EQ(&comdlg::Library(), &comdlg::qt::QtLibrary());
    EXPECT_NE(dynamic_cast<rt::qt::QtScreen*>(&rt::Screen()), nullptr);
    EXPECT_NE(dynamic_cast<rt::qt::QtPrinter*>(&rt::Printer()), nullptr);
    {
        // Constructing a double is enough to put it in front. The closing brace destroys all
        // three, so the checks after the block see the Qt services again.
        testing_support::DialogLibraryDouble library;
        testing_support::ScreenDouble screen(12.0f);
        testing_support::PrinterDouble printer;
        EXPECT_EQ(&comdlg::Library(), &library);
        EXPECT_EQ(rt::Screen().TwipsPerPixelY(), 12.0f);
        EXPECT_EQ(rt::Printer().hDC(), printer.dc);
    }
    EXPECT_EQ(&comdlg::Library(), &comdlg::qt::QtLibrary());
    // 1440 twips make an inch, so a screen of 96 logical dots per inch gives 15 twips per pixel.
    EXPECT_FLOAT_EQ(rt::Screen().TwipsPerPixelY(),
                    static_cast<float>(1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    EXPECT_NE(dynamic_cast<rt::qt::QtPrinter*>(&rt::Printer()), nullptr);
}

TEST(RuntimePrinter, TheCurrentPrinterHasOneContextThatNamesIt)
{
    const int32_t dc = rt::Printer().hDC();
    EXPECT_NE(dc, 0);
    EXPECT_EQ(rt::Printer().hDC(), dc) << "each read must not make a new context";
    EXPECT_NE(rt::qt::PrinterFromDC(dc), nullptr);
}

TEST(DeviceContexts, HandlesAreDistinctAndDieWithDeletion)
{
    const rt::HDC a = rt::qt::CreatePrinterDC(std::make_unique<QPrinter>());
    const rt::HDC b = rt::qt::CreatePrinterDC(std::make_unique<QPrinter>());
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(rt::qt::PrinterFromDC(a), rt::qt::PrinterFromDC(b));
    EXPECT_TRUE(rt::qt::DeleteDC(a));
    // A deleted handle looks up as null and a second deletion returns false, while b keeps its
    // printer. Zero behaves like a deleted handle.
    EXPECT_EQ(rt::qt::PrinterFromDC(a), nullptr);
    EXPECT_FALSE(rt::qt::DeleteDC(a));
    EXPECT_NE(rt::qt::PrinterFromDC(b), nullptr);
    EXPECT_TRUE(rt::qt::DeleteDC(b));
    EXPECT_EQ(rt::qt::PrinterFromDC(0), nullptr);
    EXPECT_FALSE(rt::qt::DeleteDC(0));
}
