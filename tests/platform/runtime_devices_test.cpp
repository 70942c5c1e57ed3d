/*
 * Checks that a device-context handle leads back to its printer only while the handle lives: first
 * for the single context of the current printer, then for two contexts created separately, where
 * deleting one must leave the other usable.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <memory>

#include "platform/qt/device_contexts.h"
#include "platform/runtime/devices.h"

TEST(RuntimePrinter, TheCurrentPrinterHasOneContextThatNamesIt)
{
    const int32_t dc = rt::Printer().hDC();
    EXPECT_NE(dc, 0);
    EXPECT_EQ(rt::Printer().hDC(), dc) << "each read must not make a new context";
    EXPECT_NE(rt::PrinterFromDC(dc), nullptr);
}

TEST(DeviceContexts, HandlesAreDistinctAndDieWithDeletion)
{
    const comdlg::HDC a = rt::CreatePrinterDC(std::make_unique<QPrinter>());
    const comdlg::HDC b = rt::CreatePrinterDC(std::make_unique<QPrinter>());
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(rt::PrinterFromDC(a), rt::PrinterFromDC(b));
    EXPECT_TRUE(rt::DeleteDC(a));
    EXPECT_EQ(rt::PrinterFromDC(a), nullptr);
    // The first deletion already removed the handle, so a second one reports failure.
    EXPECT_FALSE(rt::DeleteDC(a));
    EXPECT_NE(rt::PrinterFromDC(b), nullptr);
    EXPECT_TRUE(rt::DeleteDC(b));
    EXPECT_EQ(rt::PrinterFromDC(0), nullptr);
    EXPECT_FALSE(rt::DeleteDC(0));
}
