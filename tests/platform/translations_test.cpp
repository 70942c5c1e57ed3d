// Qt's own translations, installed for a locale as the program does at
// start, and taken away again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <string>
#include <string_view>

#include "platform/gui/session.h"
#include "platform/qt/catalogue.h"
#include "platform/qt/translations.h"

namespace {

QString qtText(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

}  // namespace

TEST(QtTranslations, TheLocalesLanguageAndTheDirectionItDeclares)
{
    struct Case {
        const char* locale;
        bool loaded;
        Qt::LayoutDirection direction;
        const char* open;  // the file dialog's "Open"
    } cases[] = {
        {"fa_IR", true, Qt::RightToLeft, "بازکردن"},
        {"fa_AF", true, Qt::RightToLeft, "بازکردن"},  // Dari: Qt's Persian
        {"ar_EG", true, Qt::RightToLeft, nullptr},
        {"he_IL", true, Qt::RightToLeft, nullptr},
        {"de_DE", true, Qt::LeftToRight, "Öffnen"},
        {"de_AT", true, Qt::LeftToRight, "Öffnen"},
        {"C", false, Qt::LeftToRight, "Open"},
        {"sw_KE", false, Qt::LeftToRight, "Open"},  // a language Qt has no translation for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        {
            const rt::qt::QtTranslations translations{QLocale(QString::fromLatin1(c.locale))};
            EXPECT_EQ(translations.loaded(), c.loaded);
            EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction);
            if (c.open) {
                EXPECT_EQ(qtText("QFileDialog", "Open").toStdString(), c.open);
            } else {
                EXPECT_NE(qtText("QFileDialog", "Open"), QStringLiteral("Open"));
            }
        }
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << "the direction stayed";
        EXPECT_EQ(qtText("QFileDialog", "Open"), QStringLiteral("Open")) << "the translations stayed";
    }
}

// A program that calls the wrapper without a form of the runtime's (the
// dialog gallery) gets the dialogs in the user's language too.
TEST(QtTranslations, ASessionSpeaksTheUsersLanguage)
{
    QLocale::setDefault(QLocale(QStringLiteral("fa_IR")));
    {
        const rt::Session session;
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(qtText("QFileDialog", "Open").toStdString(), "بازکردن");
    }
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(qtText("QFileDialog", "Open"), QStringLiteral("Open"));
}

// The program's own texts, from the catalogue built into it: in Persian on a
// Persian desktop, in English anywhere else and once the translations go.
TEST(QtTranslations, TheProgramsOwnTextsInPersian)
{
    if (rt::qt::PersianCatalogue().empty()) GTEST_SKIP() << "built without lrelease (qt6-l10n-tools)";
    struct Case {
        const char* context;
        const char* text;
        const char* persian;
    } cases[] = {
        {"rt::qt::TextView", "&Copy", "&کپی"},
        {"rt::qt::TextView", "Save as &Unicode text…", "ذخیره به صورت متن &یونیکد…"},
        {"rt::qt::FindBar", "Not found", "پیدا نشد"},
        {"ReadProgressPanel", "Reading the file", "در حال خواندن پرونده"},
        {"TextBox", "Saving as Unicode text…", "در حال ذخیره به صورت متن یونیکد…"},
        {"FileDialogs", "Open as &read-only", "باز کردن &فقط برای خواندن"},
        {"QFontDialog", "Navy", "سرمه‌ای"},
    };
    for (const char* other : {"fa_IR", "de_DE", "C"}) {
        SCOPED_TRACE(other);
        const rt::qt::QtTranslations translations{QLocale(QString::fromLatin1(other))};
        for (const Case& c : cases)
            EXPECT_EQ(qtText(c.context, c.text).toStdString(), std::string_view(other) == "fa_IR" ? c.persian : c.text)
                << c.context << " " << c.text;
    }
    for (const Case& c : cases) EXPECT_EQ(qtText(c.context, c.text).toStdString(), c.text) << "the catalogue stayed";
}
