// Qt's own translations, installed for a locale as the program does at
// start, and taken away again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/gui/session.h"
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
