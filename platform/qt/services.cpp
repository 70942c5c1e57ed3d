/*
 * Fills the runtime's service slots with one process-wide set of Qt objects and, separately,
 * diverts Qt's per-user settings.
 */
#include "platform/qt/services.h"

#include <QSettings>

#include "platform/qt/printing.h"
#include "platform/qt/qt_dialog_library.h"
#include "platform/qt/read_progress_panel.h"
#include "platform/qt/runtime_devices.h"

namespace rt::qt {

void InstallServices()
{
    // Built on the first call and kept until exit, so a second Session installs these same objects
    // again.
    static QtScreen screen;
    static QtPrinter printer;
    static QtPrinting printing;
    static QtReadProgress readProgress;
    ServiceSlot<comdlg::DialogLibrary>::get().install(comdlg::qt::QtLibrary());
    ServiceSlot<ScreenService>::get().install(screen);
    ServiceSlot<PrinterService>::get().install(printer);
    ServiceSlot<PrintingService>::get().install(printing);
    ServiceSlot<ReadProgressService>::get().install(readProgress);
}

void KeepNoUserSettings()
{
    // /dev/null is no directory, so nothing can be created beneath it; QSettings objects that
    // already exist keep their old path.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/zarvelin-keeps-no-settings"));
}

}  // namespace rt::qt
