// A file manager's drag, for the end-to-end test: a small window that,
// when pressed, drags the URI of one file with the actions named on its
// command line. It prints, one line each:
//   "target accepts ACTION" or "target refuses"
//       whenever the window under the drag answers where it is (XDND's
//       status message), so a test lets go only once it has answered;
//   "taken ACTION" ("copy", "move", "link" or "ignore")
//       how the drop was taken, once the drag is over.
// It runs on until it is ended: the target asks for the dragged data after
// the drop, and a source gone by then leaves it waiting.
//   zv_drag_source FILE copy,move|move|link|...
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

const char* actionName(Qt::DropAction action)
{
    return action == Qt::CopyAction   ? "copy"
           : action == Qt::MoveAction ? "move"
           : action == Qt::LinkAction ? "link"
                                      : "ignore";
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Qt keeps the target's answers to itself; they are read off the X events
// on their way to it.
class StatusWatch final : public QAbstractNativeEventFilter {
public:
    explicit StatusWatch(xcb_connection_t* connection)
        : status_(atomNamed(connection, "XdndStatus")),
          copy_(atomNamed(connection, "XdndActionCopy")),
          move_(atomNamed(connection, "XdndActionMove")),
          link_(atomNamed(connection, "XdndActionLink"))
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != status_ || client->format != 32) return false;
        if (client->data.data32[1] & 1) {
            const xcb_atom_t a = client->data.data32[4];
            // No action named is a copy, as the protocol has it.
            const char* action = a == move_                             ? "move"
                                 : a == link_                           ? "link"
                                 : a == copy_ || a == XCB_ATOM_NONE     ? "copy"
                                                                        : "other";
            std::printf("target accepts %s\n", action);
        } else {
            std::printf("target refuses\n");
        }
        std::fflush(stdout);
        return false;
    }

private:
    xcb_atom_t status_, copy_, move_, link_;
};

class Source final : public QWidget {
public:
    Source(QString file, Qt::DropActions actions) : file_(std::move(file)), actions_(actions)
    {
        setWindowTitle(QStringLiteral("drag source"));
        resize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction taken = drag->exec(actions_, Qt::CopyAction);
        std::printf("taken %s\n", actionName(taken));
        std::fflush(stdout);
    }

private:
    QString file_;
    Qt::DropActions actions_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zv_drag_source FILE ACTIONS\n");
        return 2;
    }
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "zv_drag_source: not on an X server\n");
        return 2;
    }
    StatusWatch watch(x11->connection());
    app.installNativeEventFilter(&watch);
    Qt::DropActions actions;
    for (const QString& a : QString::fromUtf8(argv[2]).split(u',')) {
        if (a == u"copy") actions |= Qt::CopyAction;
        else if (a == u"move") actions |= Qt::MoveAction;
        else if (a == u"link") actions |= Qt::LinkAction;
    }
    Source source(QString::fromUtf8(argv[1]), actions);
    source.move(10, 10);
    source.show();
    return QApplication::exec();
}
