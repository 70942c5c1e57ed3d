#pragma once
// Drives a real dialog from a test: once a visible top-level widget of type
// T appears, `script` runs on it (it fills the dialog and accepts or rejects
// it). If none appears within the timeout, or the script leaves it open,
// every visible dialog is rejected and the test fails, so no test hangs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace testing_support {

template <class T>
T* FindShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

inline void RejectAllDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
}

// Call before the code that opens the dialog.
template <class T>
void WhenShown(std::function<void(T&)> script, int timeoutMs = 10000)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, script, timeoutMs] {
        if (T* dialog = FindShown<T>()) {
            timer->stop();
            timer->deleteLater();
            QPointer<T> shown(dialog);
            script(*dialog);
            // A script that left its dialog open would hang the caller. Only
            // that dialog counts: the check may run in a later event loop,
            // when the next dialog is up.
            QTimer::singleShot(0, [shown] {
                if (shown && shown->isVisible()) {
                    ADD_FAILURE() << "the script left the dialog open";
                    RejectAllDialogs();
                }
            });
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no dialog appeared";
            RejectAllDialogs();
        }
    });
    timer->start();
}

}  // namespace testing_support
