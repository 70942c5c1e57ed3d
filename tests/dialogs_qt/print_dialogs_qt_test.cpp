// The print and page setup operations over the real Qt dialogs, offscreen,
// where the PDF printer is the one printer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/constants.h"
#include "platform/qt/device_contexts.h"
#include "tests/support/access.h"
#include "tests/support/qt/dialog_driver.h"
#include "tests/support/qt/dialog_widgets.h"
#include "tests/support/printer_object_double.h"

using testing_support::NamedChild;
using testing_support::PrinterObjectDouble;
using testing_support::WhenShown;

namespace {

// Plays the user in Qt's own print dialog and follows the choices to the places they must reach:
// the arguments, the printer object, the stored settings and the printer behind the device
// context.
TEST(PrintDialogsOnQt, PrintRangeCopiesAndCollateReachTheCallerAndThePrinter)
{
    clsCommonDialog dialog;
    // Set up before VBPrintDlg, which does not return until the dialog closes; afterwards there
    // would be nobody to press the button.
    WhenShown<QPrintDialog>([](QPrintDialog& d) {
        NamedChild<QSpinBox>(d, "to").setValue(9);
        NamedChild<QSpinBox>(d, "copies").setValue(3);
        NamedChild<QCheckBox>(d, "collate").setChecked(true);
        d.accept();
    });
    // Range 1 selects page numbers, so `from` and `to` count. The user changes only `to`, from 5
    // to 9, and `from` must come back as 2.
    int32_t hdc = 0, range = 1, from = 2, to = 5;
    int16_t copies = 0;
    bool printToFile = false, collate = false;
    auto printer = std::make_shared<PrinterObjectDouble>();
    rt::ObjectRef object = printer;
    ASSERT_TRUE(dialog.VBPrintDlg(hdc, range, false, from, to, false, copies, false, true, printToFile,
                                  collate, false, 0, object));
    EXPECT_EQ(dialog.APIReturn(), 1);
    EXPECT_EQ(range, 1);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 9);
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(collate);
    EXPECT_FALSE(printToFile) << "the box was hidden: the PDF printer is the device, not the user's choice";
    const DevModeRecord& settings = clsCommonDialogAccess::PrinterSettings(dialog);
    // The length 4 is given so that the null after "PDF" is part of the comparison; it shows that
    // the name is padded with nulls and not with blanks.
    EXPECT_EQ(settings.dmDeviceName.substr(0, 4), rt::Text(u"PDF\0", 4));
    EXPECT_EQ(settings.dmDeviceName.size(), 32u);
    // The order is copies, orientation, paper size, print quality. This object refuses none of
    // them, so all four arrive.
    ASSERT_EQ(printer->puts.size(), 4u);
    EXPECT_EQ(printer->puts[0].second, rt::Variant(int16_t{3}));
    EXPECT_EQ(printer->puts[1].second, rt::Variant(settings.dmOrientation));
    EXPECT_EQ(printer->puts[2].second, rt::Variant(settings.dmPaperSize));
    EXPECT_EQ(printer->puts[3].second, rt::Variant(settings.dmPrintQuality));
    QPrinter* device = rt::qt::PrinterFromDC(hdc);
    ASSERT_NE(device, nullptr) << "the caller owns a device context to draw on";
    EXPECT_EQ(device->copyCount(), 3);
    // The device context belongs to the caller after a confirmed dialog, so the test has to delete
    // it.
    EXPECT_TRUE(rt::qt::DeleteDC(hdc));
}

TEST(PrintDialogsOnQt, PageSetupGivesLandscapeAndWholeMargins)
{
    clsCommonDialog dialog;
    WhenShown<QPageSetupDialog>([](QPageSetupDialog& d) {
        NamedChild<QRadioButton>(d, "landscape").click();
        d.accept();
    });
    // The right margin differs from the others so that swapped sides would show. `minimum` is
    // passed for all four minimum margins, and its final value is not checked.
    int32_t left = 1, right = 2, top = 1, bottom = 1, minimum = 0;
    int32_t paper = 0, orientation = 0, quality = 0;
    ASSERT_TRUE(dialog.VBPageSetupDlg(0, false, false, false, false, left, minimum, right, minimum, top,
                                      minimum, bottom, minimum, paper, orientation, quality, 0));
    // A confirmed page setup returns true but leaves 0 here, whereas a confirmed print dialog
    // leaves 1.
    EXPECT_EQ(dialog.APIReturn(), 0);
    EXPECT_EQ(orientation, comdlg::DMORIENT_LANDSCAPE);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 1);
    // Paper and quality start at 0, so a positive number shows that they were filled in without
    // tying the test to the printer's defaults.
    EXPECT_GT(paper, 0);
    EXPECT_GT(quality, 0);
    EXPECT_EQ(clsCommonDialogAccess::PrinterSettings(dialog).dmOrientation, 0) << "page setup keeps PrinterSettings";
}

}  // namespace
