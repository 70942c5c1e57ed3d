// Form1 on a Persian desktop: Qt's translations installed as the program
// installs them at start. Qt's dialogs and the text box's menu and find
// bar speak Persian and the window lays out right to left, while the
// window's own texts stay as they are and the text box keeps its cells
// left to right.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <memory>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>

#include "platform/qt/catalogue.h"
#include "platform/qt/text_view.h"
#include "platform/qt/translations.h"
#include "platform/qt/windows.h"
#include "tests/support/qt/dialog_driver.h"
#include "viewer/Form1.h"

namespace {

void checkPersianMenuAndFindBar(rt::qt::TextView& box)
{
    std::unique_ptr<QMenu> menu(box.createContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "&کپی");
    QAction* find = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8("&پیدا کردن…")) find = a;
    ASSERT_NE(find, nullptr);
    find->trigger();
    QStringList labels;
    for (const QLabel* label : box.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QString::fromUtf8("پیدا کردن:"))) << labels.join(u'|').toStdString();
    const QLabel* label = box.findChildren<QLabel*>().value(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget()->layoutDirection(), Qt::RightToLeft) << "the bar reads right to left";
    EXPECT_GT(label->mapTo(&box, QPoint()).x(), box.width() / 2) << "its label at the right";
}

}  // namespace

TEST(RightToLeftDesktop, QtSpeaksPersianTheWindowKeepsItsOwnTexts)
{
    const rt::Text listing = Form1().txtView.Text();
    const rt::qt::QtTranslations persian{QLocale(QStringLiteral("fa_IR"))};
    ASSERT_TRUE(persian.loaded());

    Form1 form;
    form.Show();
    QWidget& window = *rt::qt::WindowFromHandle(form.hWnd());
    EXPECT_TRUE(window.isRightToLeft());
    EXPECT_EQ(form.Caption(), u"Zarvelin");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zarvelin"));
    EXPECT_EQ(window.findChild<QPushButton*>()->text(), QStringLiteral("Open"));
    EXPECT_EQ(form.txtView.Text(), listing);

    // The text box: cells left to right, its vertical bar at its right edge.
    auto& box = *window.findChild<rt::qt::TextView*>();
    EXPECT_EQ(box.layoutDirection(), Qt::LeftToRight);
    const QScrollBar& bar = *box.verticalScrollBar();
    EXPECT_EQ(bar.mapTo(&box, QPoint(bar.width(), 0)).x(), box.width() - box.frameWidth());
    const QRectF first = box.cellRect(rt::LineNumber{0}, 0);
    EXPECT_LT(first.left(), box.viewport()->width() / 4) << "the first cell is not at the left";
    // The text box's own menu and find bar speak Persian (in a build that
    // had lrelease for the catalogue).
    if (!rt::qt::PersianCatalogue().empty()) checkPersianMenuAndFindBar(box);

    QString title;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    testing_support::WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        direction = dialog.layoutDirection();
        dialog.reject();
    });
    window.findChild<QPushButton*>()->click();
    EXPECT_EQ(title.toStdString(), "بازکردن");
    EXPECT_EQ(direction, Qt::RightToLeft);
    EXPECT_EQ(form.Caption(), u"Zarvelin   ") << "a cancel, as anywhere";
}
