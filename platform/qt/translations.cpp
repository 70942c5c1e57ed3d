#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <string_view>

#include "platform/qt/catalogue.h"

namespace rt::qt {

// qtbase holds the texts of every widget dialog, print support's included
// (Debian's qt6-translations-l10n installs it where QLibraryInfo points).
QtTranslations::QtTranslations(const QLocale& locale)
{
    loaded_ = translator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
    // The catalogue lives in the program for as long as it runs.
    const std::string_view persian = PersianCatalogue();
    ownLoaded_ = locale.language() == QLocale::Persian && !persian.empty() &&
                 own_.load(reinterpret_cast<const uchar*>(persian.data()), int(persian.size())) &&
                 QCoreApplication::installTranslator(&own_);
}

QtTranslations::~QtTranslations()
{
    if (ownLoaded_) QCoreApplication::removeTranslator(&own_);
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
}

}  // namespace rt::qt
