#pragma once
// Drops from a test as another program's drag reaches a window: enter,
// move and drop go to the window itself, which hands each to the widget
// under the point that takes drops, as the window system's drag does.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QPoint>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace testing_support {

struct DropOutcome {
    bool entered = false;  // the window took the drag as it came in
    bool dropped = false;  // and the drop
    Qt::DropAction action = Qt::IgnoreAction;  // the action it answered the drop with
};

// `at` is in the window's coordinates; `modifiers` are the keys held, which
// decide the action proposed (Shift proposes a move).
inline DropOutcome DropOn(QWidget& window, QPoint at, const QMimeData& data, Qt::DropActions possible,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    DropOutcome outcome;
    QWindow* target = window.windowHandle();
    if (!target) return outcome;
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, modifiers);
    QGuiApplication::sendEvent(target, &enter);
    outcome.entered = enter.isAccepted();
    QDragMoveEvent move(at + QPoint(1, 1), possible, &data, Qt::LeftButton, modifiers);
    QGuiApplication::sendEvent(target, &move);
    QDropEvent drop(at + QPoint(1, 1), possible, &data, Qt::NoButton, modifiers);
    QGuiApplication::sendEvent(target, &drop);
    outcome.dropped = drop.isAccepted();
    outcome.action = outcome.dropped ? drop.dropAction() : Qt::IgnoreAction;
    return outcome;
}

// What a file manager's drag carries: a URI list.
inline std::unique_ptr<QMimeData> UriList(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

}  // namespace testing_support
