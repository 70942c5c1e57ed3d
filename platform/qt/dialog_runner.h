#pragma once
// Runs a dialog to its end, as the platform's dialogs run: modal to the
// owner window when one is named; with no owner (0, or a handle that names
// no window) every other window stays usable while the dialog is open.
#include "platform/dialogs/records.h"

class QDialog;

namespace rt {

// Returns the dialog's result (QDialog::Accepted or Rejected).
int RunDialog(QDialog& dialog, comdlg::HWND owner);

}  // namespace rt
