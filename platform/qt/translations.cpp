#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace rt::qt {

// qtbase holds the texts of every widget dialog, print support's included
// (Debian's qt6-translations-l10n installs it where QLibraryInfo points).
QtTranslations::QtTranslations(const QLocale& locale)
{
    loaded_ = translator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtTranslations::~QtTranslations()
{
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
}

}  // namespace rt::qt
