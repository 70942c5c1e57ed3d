#pragma once
// Qt's own translations: the texts of Qt's dialogs (file, colour, font,
// print and page setup) in the user's language, laid out in the direction
// that language declares; and the program's own texts (the text box's menu,
// the find bar, the progress of a read or a save, what our dialogs add) in
// Persian, from the catalogue built into the program.
#include <QLocale>
#include <QTranslator>

namespace rt::qt {

// Installs Qt's translations for `locale` into the application for as long
// as this lives, when Qt has them for the locale's languages (it tries
// them in the order the user gave), and ours when its language is Persian.
// Qt's translation declares its direction (QT_LAYOUT_DIRECTION): Persian,
// Arabic and Hebrew turn the application right to left, and it turns back
// when the translations go.
class QtTranslations {
public:
    explicit QtTranslations(const QLocale& locale);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool loaded() const { return loaded_; }

private:
    QTranslator translator_, own_;
    bool loaded_ = false, ownLoaded_ = false;
};

}  // namespace rt::qt
