#pragma once
// Waiting in a test for what the event loop brings about (a folder listed,
// a drop delivered), never longer than a bound.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

namespace testing_support {

// Runs the event loop until `done` holds; false when it still does not
// after `timeoutMs`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace testing_support
