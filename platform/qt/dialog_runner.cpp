#include "platform/qt/dialog_runner.h"

#include <QDialog>
#include <QEventLoop>

#include "platform/qt/windows.h"

namespace rt {

int RunDialog(QDialog& dialog, comdlg::HWND owner)
{
    if (QWidget* parent = qt::WindowFromHandle(owner)) {
        dialog.setParent(parent, dialog.windowFlags() | Qt::Dialog);
        dialog.setWindowModality(Qt::WindowModal);
        return dialog.exec();
    }
    // exec() would make the dialog application-modal and disable the
    // caller's window; a local loop keeps the call synchronous without that.
    dialog.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}

}  // namespace rt
