// A file manager's drag, for the end-to-end test: a small window that,
// when pressed, drags the URI of one file with the actions named on its
// command line, and prints how the drop was taken ("copy", "move", "link"
// or "ignore") once the drag is over. It runs on until it is ended: the
// target asks for the dragged data after the drop, and a source gone by
// then leaves it waiting.
//   zv_drag_source FILE copy,move|move|link|...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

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
        const char* name = taken == Qt::CopyAction   ? "copy"
                           : taken == Qt::MoveAction ? "move"
                           : taken == Qt::LinkAction ? "link"
                                                     : "ignore";
        std::printf("%s\n", name);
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
