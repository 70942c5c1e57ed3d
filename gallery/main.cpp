// zarvelin-dialogs: the dialog gallery. A program of its own window (on Qt)
// that uses clsCommonDialog as any caller does.
#include <QApplication>
#include <QSettings>

#include "gallery/gallery_window.h"
#include "platform/gui/session.h"

int main(int argc, char** argv)
{
    // The dialogs the wrapper shows are Qt's own, never a desktop's native
    // ones, as in the viewer.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("zarvelin-dialogs"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zarvelin")));
    // Each run starts as a caller's program does, from the wrapper's own
    // state: Qt's dialogs keep no history in the user's settings.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/zarvelin-dialogs-keeps-no-settings"));
    const rt::Session session;  // the wrapper's dialogs, on this application
    gallery::GalleryWindow window;
    window.show();
    return QApplication::exec();
}
