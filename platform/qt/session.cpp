#include "platform/gui/session.h"

#include <QApplication>
#include <memory>

#include "platform/qt/services.h"
#include "platform/qt/translations.h"

namespace rt {
namespace {

std::unique_ptr<QApplication>& sessionApplication()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

std::unique_ptr<qt::QtTranslations>& sessionTranslations()
{
    static std::unique_ptr<qt::QtTranslations> translations;
    return translations;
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
        qt::KeepNoUserSettings();
        ownsApplication_ = true;
    }
    qt::InstallServices();
    // The dialogs in the user's language, as the viewer shows them.
    sessionTranslations() = std::make_unique<qt::QtTranslations>(QLocale());
}

Session::~Session()
{
    sessionTranslations().reset();
    if (ownsApplication_) sessionApplication().reset();
}

}  // namespace rt
