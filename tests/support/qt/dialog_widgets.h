#pragma once
// Finding and working the widgets of Qt's own dialogs from a test script.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QValidator>
#include <QWidget>

namespace testing_support {

// A control of the dialog by its object name. A missing one fails the
// test; a stand-in takes the script's actions, so the script can still
// close the dialog.
template <class T>
T& NamedChild(QWidget& dialog, const char* name)
{
    if (T* child = dialog.findChild<T*>(QLatin1String(name))) return *child;
    ADD_FAILURE() << "no control " << name;
    return *new T(&dialog);
}

// The first widget of type T (a button, a check box) labelled `text`.
template <class T>
T* WithText(QWidget& dialog, const QString& text)
{
    for (T* w : dialog.findChildren<T*>())
        if (w->text() == text) return w;
    return nullptr;
}

inline void Press(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

// The font dialog's list (families, styles or sizes) that offers `entry`.
inline QListView* ListWith(QWidget& dialog, const QString& entry)
{
    for (QListView* list : dialog.findChildren<QListView*>())
        if (auto* m = qobject_cast<QStringListModel*>(list->model()); m && m->stringList().contains(entry))
            return list;
    return nullptr;
}

inline void Select(QListView* list, const QString& entry)
{
    ASSERT_NE(list, nullptr) << entry.toStdString();
    auto* model = qobject_cast<QStringListModel*>(list->model());
    list->setCurrentIndex(model->index(static_cast<int>(model->stringList().indexOf(entry))));
}

// The font dialog's size edit: the line edit that takes whole numbers.
inline QLineEdit* SizeEdit(QWidget& dialog)
{
    for (QLineEdit* e : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<const QIntValidator*>(e->validator())) return e;
    return nullptr;
}

}  // namespace testing_support
