// The wrapper's five dialogs with Qt's translations for the user's
// language installed, as the program installs them at start: on a Persian
// desktop they speak Persian and lay out right to left.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <functional>
#include <string>

#include "dialogs/clsCommonDialog.h"
#include "platform/qt/translations.h"
#include "platform/runtime/font.h"
#include "tests/support/qt/dialog_driver.h"

using testing_support::WhenShown;

namespace {

// What a test saw of a dialog before it cancelled it.
struct Seen {
    QString title;
    QString cancel;  // the text of its cancel button
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    bool cancelAtTheLeft = false;  // the cancel button's middle in the dialog's left half
};

template <class T>
void seeAndCancel(Seen& seen)
{
    WhenShown<T>([&seen](T& dialog) {
        seen.title = dialog.windowTitle();
        seen.direction = dialog.layoutDirection();
        for (QDialogButtonBox* box : dialog.template findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) != QDialogButtonBox::RejectRole) continue;
                seen.cancel = b->text();
                seen.cancelAtTheLeft = b->mapTo(&dialog, b->rect().center()).x() < dialog.width() / 2;
            }
        }
        dialog.reject();
    });
}

struct Dialog {
    const char* name;
    std::function<void(clsCommonDialog&, Seen&)> show;
};

const Dialog kDialogs[] = {
    {"open", [](clsCommonDialog& d, Seen& s) { seeAndCancel<QFileDialog>(s); rt::Text f; d.VBGetOpenFileName(f); }},
    {"colour", [](clsCommonDialog& d, Seen& s) { seeAndCancel<QColorDialog>(s); int32_t c = 0; d.VBChooseColor(c); }},
    {"font", [](clsCommonDialog& d, Seen& s) {
         seeAndCancel<QFontDialog>(s);
         rt::ObjectRef font = rt::NewStdFont();
         d.VBChooseFont(font);
     }},
    {"print", [](clsCommonDialog& d, Seen& s) { seeAndCancel<QPrintDialog>(s); int32_t hdc = 0; d.VBPrintDlg(hdc); }},
    {"page setup", [](clsCommonDialog& d, Seen& s) { seeAndCancel<QPageSetupDialog>(s); d.VBPageSetupDlg(); }},
};

struct Language {
    const char* locale;
    Qt::LayoutDirection direction;
    const char* cancel;
    const char* titles[5];  // in the order of kDialogs
};

class DialogsInTheUsersLanguage : public ::testing::TestWithParam<Language> {};

}  // namespace

TEST_P(DialogsInTheUsersLanguage, SpeakItAndLayOutInItsDirection)
{
    const Language& language = GetParam();
    const rt::qt::QtTranslations translations{QLocale(QString::fromLatin1(language.locale))};
    EXPECT_EQ(QGuiApplication::layoutDirection(), language.direction);
    clsCommonDialog d;
    for (std::size_t i = 0; i < std::size(kDialogs); ++i) {
        SCOPED_TRACE(kDialogs[i].name);
        Seen seen;
        kDialogs[i].show(d, seen);
        EXPECT_EQ(seen.title.toStdString(), language.titles[i]);
        EXPECT_EQ(seen.cancel.toStdString(), language.cancel);
        EXPECT_EQ(seen.direction, language.direction);
        EXPECT_EQ(seen.cancelAtTheLeft, language.direction == Qt::RightToLeft)
            << "the buttons are not where the direction puts them";
        EXPECT_EQ(d.APIReturn(), 0) << "cancelled";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DialogsInTheUsersLanguage,
    ::testing::Values(
        Language{"fa_IR", Qt::RightToLeft, "انصراف",
                 {"بازکردن", "انتخاب رنگ", "انتخاب قلم", "چاپ", "پیکربندی صفحه"}},
        Language{"de_DE", Qt::LeftToRight, "Abbrechen",
                 {"Öffnen", "Farbauswahl", "Schriftart auswählen", "Drucken", "Seite einrichten"}},
        // Qt has no translation for the C locale: its own English.
        Language{"C", Qt::LeftToRight, "Cancel", {"Open", "Select Color", "Select Font", "Print", "Page Setup"}}),
    [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.locale); });
