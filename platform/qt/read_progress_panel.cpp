#include "platform/qt/read_progress_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <iterator>

namespace rt::qt {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// "0.64 of 1.50 GiB": both in the unit of the whole. The panel's words
// are the window's own, which stay English, and so do its numbers.
QString amounts(int64_t done, int64_t total)
{
    static const char* const units[] = {QT_TRANSLATE_NOOP("ReadProgressPanel", "bytes"), "KiB", "MiB", "GiB", "TiB",
                                        "PiB", "EiB"};
    int unit = 0;
    double scale = 1;
    while (unit + 1 < int(std::size(units)) && double(total) >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : 2;
    return QCoreApplication::translate("ReadProgressPanel", "%1 of %2 %3")
        .arg(double(done) / scale, 0, 'f', decimals)
        .arg(double(total) / scale, 0, 'f', decimals)
        .arg(QCoreApplication::translate("ReadProgressPanel", units[unit]));
}

// The window a read of the application's thread runs for: the active one
// (the Open command's, a drop's), else one that is on the screen; none
// while the program's window has yet to show.
QWidget* hostWindow()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window) return window;
    return nullptr;
}

bool onTheApplicationsThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

}  // namespace

// Over its host window, the panel covers all of it, dimmed, with the box of
// the bar and Cancel in the middle; with no host it is a window of its own
// holding the box alone. While it lives it filters the application's
// events: user input goes to the box or nowhere.
class ReadProgressPanel final : public QWidget {
public:
    ReadProgressPanel(QWidget* host, int64_t total)
        : QWidget(host, host ? Qt::Widget
                             : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint),
          host_(host), focusBefore_(QApplication::focusWidget()), total_(total)
    {
        setObjectName(QStringLiteral("readProgress"));
        box_ = new QFrame(this);
        box_->setFrameShape(QFrame::StyledPanel);
        box_->setFrameShadow(QFrame::Raised);
        // Opaque: the bar's repaints stop at the box and leave the text box
        // beneath the dimmed window alone.
        box_->setAutoFillBackground(true);
        auto* title = new QLabel(QCoreApplication::translate("ReadProgressPanel", "Reading the file"), box_);
        bar_ = new QProgressBar(box_);
        bar_->setRange(0, kSteps);
        amount_ = new QLabel(box_);
        cancel_ = new QPushButton(QCoreApplication::translate("ReadProgressPanel", "Cancel"), box_);
        QObject::connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });

        auto* rows = new QVBoxLayout(box_);
        rows->addWidget(title);
        rows->addWidget(bar_);
        auto* last = new QHBoxLayout;
        last->addWidget(amount_, 1);
        last->addWidget(cancel_);
        rows->addLayout(last);
        // Room for the widest amount, so the box keeps its size as it grows.
        amount_->setMinimumWidth(amount_->fontMetrics().horizontalAdvance(amounts(total, total)));
        setDone(0);

        if (host) {
            setCursor(Qt::BusyCursor);
            box_->setCursor(Qt::ArrowCursor);
            fit();
        } else {
            setWindowTitle(QStringLiteral("Zarvelin"));
            auto* whole = new QVBoxLayout(this);
            whole->setContentsMargins(0, 0, 0, 0);
            whole->addWidget(box_);
            const QSize size = sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 48, 0));
            resize(size);
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                move(area.center() - QPoint(size.width() / 2, size.height() / 2));
            }
        }
        qApp->installEventFilter(this);
        show();
        raise();
        if (!host) activateWindow();
        cancel_->setFocus(Qt::OtherFocusReason);
    }

    ~ReadProgressPanel() override
    {
        qApp->removeEventFilter(this);
        // Hidden first, so that the focus goes back to where it was and not
        // to the next widget in the chain.
        hide();
        if (focusBefore_) focusBefore_->setFocus(Qt::OtherFocusReason);
    }

    void setDone(int64_t done)
    {
        bar_->setValue(static_cast<int>(static_cast<double>(done) / static_cast<double>(total_) * kSteps));
        amount_->setText(amounts(done, total_));
    }

    bool cancelled() const { return cancelled_; }
    // The host window, when its closing was asked for while the panel was
    // up and held back for the read to stop first.
    QWidget* hostToClose() const { return closeAsked_ ? host_.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (host_ && watched == host_) {
            if (type == QEvent::Resize) fit();
            if (type == QEvent::Close) {
                e->ignore();
                closeAsked_ = true;
                cancel();
                return true;
            }
        }
        if (!isUserInput(type)) return false;
        // A window hands its input to the widget it is for, which is
        // filtered in turn; whatever else takes input (a shortcut's action)
        // takes none now.
        if (!watched->isWidgetType()) return !qobject_cast<QWindow*>(watched);
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        if (widget == this || isAncestorOf(widget)) return false;
        e->ignore();
        return true;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!host_) return;
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 72));
    }

    // Clicks on the dimmed window stop here instead of reaching it.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }

    // Tab would take the focus out to the window's controls.
    bool focusNextPrevChild(bool) override { return true; }

    // The panel's own window closed: the read is stopped instead.
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        cancel();
    }

private:
    static constexpr int kSteps = 1000;

    void cancel()
    {
        cancelled_ = true;
        cancel_->setEnabled(false);
    }

    // The whole of the host, the box in its middle.
    void fit()
    {
        setGeometry(host_->rect());
        const QSize hint = box_->sizeHint();
        const int width = std::min(std::max(hint.width(), fontMetrics().averageCharWidth() * 48),
                                   std::max(hint.width(), this->width() - 24));
        box_->setGeometry(QRect(QPoint(0, 0), QSize(width, hint.height())).translated(
            (this->width() - width) / 2, (this->height() - hint.height()) / 2));
    }

    QPointer<QWidget> host_;
    QPointer<QWidget> focusBefore_;
    int64_t total_;
    QFrame* box_;
    QProgressBar* bar_;
    QLabel* amount_;
    QPushButton* cancel_;
    bool cancelled_ = false;
    bool closeAsked_ = false;
};

QtReadProgress::QtReadProgress() = default;

QtReadProgress::~QtReadProgress() { delete panel_.data(); }

void QtReadProgress::ReadBegins(int64_t total)
{
    if (++depth_ != 1) return;
    total_ = total;
    sinceBegin_.start();
}

ReadChoice QtReadProgress::ReadAdvanced(int64_t done)
{
    if (depth_ != 1) return ReadChoice::Continue;
    if (!panel_) {
        // A read done by now needs no panel, however long it took.
        if (done >= total_ || sinceBegin_.elapsed() < kDelay.count() || !onTheApplicationsThread())
            return ReadChoice::Continue;
        show();
        if (!panel_) return ReadChoice::Continue;
    } else if (sinceFrame_.elapsed() < kFrame.count()) {
        return ReadChoice::Continue;
    }
    panel_->setDone(done);
    sinceFrame_.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return panel_ && panel_->cancelled() ? ReadChoice::Cancel : ReadChoice::Continue;
}

void QtReadProgress::ReadEnds() noexcept
{
    if (--depth_ != 0 || !panel_) return;
    const QPointer<QWidget> host = panel_->hostToClose();
    delete panel_.data();
    // Queued: the handler that read has yet to return.
    if (host) QTimer::singleShot(0, host, [host] { host->close(); });
}

void QtReadProgress::show()
{
    try {
        panel_ = new ReadProgressPanel(hostWindow(), total_);
    } catch (const std::exception&) {
        // No panel to be had: the read goes on unshown.
    }
}

}  // namespace rt::qt
