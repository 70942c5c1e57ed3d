// Starting the program on Qt.
#include "platform/gui/application.h"

#include <QApplication>

#include "platform/qt/services.h"
#include "platform/qt/translations.h"

namespace rt {

int Run(const std::function<std::unique_ptr<Form>()>& createStartupForm)
{
    // Qt is given none of the command line: its own options (-style,
    // -platform...) are no options of the program, and a file may be named so.
    static int argc = 1;
    static char name[] = "zarvelin";
    static char* argv[] = {name, nullptr};
    // Qt's own dialogs everywhere, never the desktop's: the same behaviour on
    // every desktop, and no native dialog that a desktop theme might bring.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("zarvelin"));
    qt::KeepNoUserSettings();

    qt::InstallServices();
    // The user's locale (the default one: the program sets none). Before any
    // widget is made, so the window and every dialog take the language's
    // direction from the start.
    const qt::QtTranslations translations{QLocale()};

    std::unique_ptr<Form> form = createStartupForm();
    form->Show();
    const int status = QApplication::exec();
    form.reset();
    return status;
}

}  // namespace rt
