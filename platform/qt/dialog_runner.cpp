#include "platform/qt/dialog_runner.h"

#include <QDialog>
#include <QEventLoop>

#include "platform/qt/windows.h"

namespace comdlg::qt {

int RunDialog(QDialog& dialog, HWND owner)
{
    if (QWidget* parent = rt::qt::WindowFromHandle(owner)) {
        dialog.setParent(parent, dialog.windowFlags() | Qt::Dialog);
        dialog.setWindowModality(Qt::WindowModal);
        // QDialog's own exec() copes with the dialog going away while it
        // runs; QPageSetupDialog's reaches into it afterwards. Its choices
        // are read from its controls, owner or not.
        return dialog.QDialog::exec();
    }
    // exec() would make the dialog application-modal and disable the
    // caller's window; a local loop keeps the call synchronous without that.
    dialog.setWindowModality(Qt::NonModal);
    QPointer<QDialog> alive(&dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.show();
    if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
    return alive ? dialog.result() : QDialog::Rejected;
}

}  // namespace comdlg::qt
