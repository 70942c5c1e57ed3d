#pragma once
// For calls that must fail before showing a dialog: while this lives, a
// dialog that does appear fails the test and is rejected, so it cannot hang.
#include <gtest/gtest.h>

#include <QTimer>

#include "tests/support/qt/dialog_driver.h"

namespace testing_support {

class NoDialogExpected {
public:
    NoDialogExpected()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QApplication::activeModalWidget() || FindShown<QDialog>()) {
                ADD_FAILURE() << "a dialog was shown";
                RejectAllDialogs();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace testing_support
