#include "platform/gui/session.h"

#include <QApplication>
#include <QSettings>
#include <memory>

#include "platform/qt/services.h"

namespace rt {
namespace {

std::unique_ptr<QApplication>& sessionApplication()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

}  // namespace

Session::Session()
{
    if (!QCoreApplication::instance()) {
        // The dialogs are Qt's own, as in the viewer; the caller keeps no
        // settings of Qt's dialogs it never asked for.
        static int argc = 1;
        static char name[] = "zarvelin";
        static char* argv[] = {name, nullptr};
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        sessionApplication() = std::make_unique<QApplication>(argc, argv);
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope,
                               QStringLiteral("/dev/null/zarvelin-keeps-no-settings"));
        ownsApplication_ = true;
    }
    qt::InstallServices();
}

Session::~Session()
{
    if (ownsApplication_) sessionApplication().reset();
}

}  // namespace rt
