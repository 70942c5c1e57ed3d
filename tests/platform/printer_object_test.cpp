/*
 * Sets and reads printer properties by name through the runtime's late-bound printer object. It
 * checks the value read back, the QPrinter behind the runtime's device context, and the error
 * raised when a value or a name is refused. Each test runs a table of cases against one object, so
 * settings carry over from case to case and the table's order decides what the device is left
 * with.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "platform/dialogs/constants.h"
#include "platform/qt/device_contexts.h"
#include "platform/runtime/devices.h"
#include "platform/runtime/error.h"
#include "platform/gui/printer_object.h"
#include "tests/support/expect_runtime_error.h"

using namespace comdlg;

namespace {

TEST(PrinterObject, SettingsByNameReachTheRuntimesPrinter)
{
    const rt::ObjectRef printer = rt::PrinterObject();
    QPrinter* device = rt::qt::PrinterFromDC(rt::Printer().hDC());
    ASSERT_NE(device, nullptr);
    // What is read back is the property's own int16_t, whatever type was put: the text "2" comes
    // back as the number 2. A named quality comes back as dots per inch, so DMRES_HIGH reads as
    // 1200.
    struct Case { const char16_t* name; rt::Variant put, get; } cases[] = {
        {u"Copies", int16_t{3}, int16_t{3}},
        {u"copies", u"2", int16_t{2}},  // late binding ignores case and converts
        {u"Orientation", int16_t{DMORIENT_LANDSCAPE}, int16_t{DMORIENT_LANDSCAPE}},
        {u"Orientation", int16_t{DMORIENT_PORTRAIT}, int16_t{DMORIENT_PORTRAIT}},
        {u"PaperSize", int16_t{DMPAPER_A5}, int16_t{DMPAPER_A5}},
        {u"PaperSize", int16_t{DMPAPER_LETTER}, int16_t{DMPAPER_LETTER}},
        {u"PrintQuality", int16_t{600}, int16_t{600}},
        {u"PrintQuality", int16_t{DMRES_HIGH}, int16_t{1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::ToUtf8(c.name) + " " + rt::ToUtf8(c.put.ToText()));
        printer->LetProperty(c.name, c.put);
        EXPECT_EQ(printer->GetProperty(c.name), c.get);
    }
    // These follow from the last row for each property: "2" for Copies, DMRES_HIGH for
    // PrintQuality. Adding or moving rows changes them.
    EXPECT_EQ(device->copyCount(), 2);
    EXPECT_EQ(device->resolution(), 1200);
    EXPECT_EQ(printer->GetProperty(u"hDC"), rt::Variant(rt::Printer().hDC()));
}

TEST(PrinterObject, RefusesValuesAndNamesItDoesNotHave)
{
    const rt::ObjectRef printer = rt::PrinterObject();
    // 70000 does not fit 16 bits, so it is an overflow and not a bad value. hDC can be read but
    // not assigned, and gives the same error as a name that does not exist.
    struct Case { const char16_t* name; rt::Variant value; int32_t error; } cases[] = {
        {u"Copies", int16_t{0}, rt::errInvalidPropertyValue},
        {u"Orientation", int16_t{3}, rt::errInvalidPropertyValue},
        {u"PaperSize", int16_t{0}, rt::errInvalidPropertyValue},
        {u"PaperSize", int16_t{DMPAPER_USER}, rt::errInvalidPropertyValue},
        {u"PrintQuality", int16_t{0}, rt::errInvalidPropertyValue},
        {u"PrintQuality", int16_t{-5}, rt::errInvalidPropertyValue},
        {u"Copies", int32_t{70000}, rt::errOverflow},
        {u"Copies", u"many", rt::errTypeMismatch},
        {u"hDC", int32_t{1}, rt::errNoSuchMember},
        {u"Duplex", int16_t{1}, rt::errNoSuchMember},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::ToUtf8(c.name) + " " + rt::ToUtf8(c.value.ToText()));
        EXPECT_RUNTIME_ERROR(printer->LetProperty(c.name, c.value), c.error);
    }
    EXPECT_RUNTIME_ERROR(printer->GetProperty(u"Duplex"), rt::errNoSuchMember);
}

}  // namespace
