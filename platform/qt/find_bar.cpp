/*
 * Runs the find bar of a text view: the widgets live on the GUI thread, the scanning on a worker
 * thread. Typing and the next and previous requests lead to start(), which numbers a job and hands
 * it to the Searcher; the outcome comes back as a queued call to finished(). running_ holds the id
 * of the search the bar still waits for, 0 for none, and an answer with another id is dropped.
 * Both threads share a search's SearchControl, which carries the cancel flag one way and the
 * progress count the other.
 */
#include "platform/qt/find_bar.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/qt/text_view.h"

namespace rt::qt {

// The bar's thread: one search at a time, the latest asked for. A search
// asked for while one runs cancels it.
class FindBar::Searcher {
public:
    // Holds all that a search needs, so the thread never reaches into the bar or the view.
    struct Job {
        std::uint64_t id = 0;
        TextDocument doc;
        std::u16string query;
        TextMatch from;
        SearchDirection direction = SearchDirection::Forward;
        std::shared_ptr<SearchControl> control;
    };
    // Called on the searcher's thread when a search ends.
    using Done = std::function<void(std::uint64_t id, const SearchOutcome& outcome)>;

    explicit Searcher(Done done) : done_(std::move(done)), thread_([this] { run(); }) {}

    // Setting the cancel flag makes a running search end early, so the join is short. That search
    // still calls done_ once before the thread sees stop_, so whatever done_ uses must outlive
    // this object.
    ~Searcher()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            if (running_) running_->cancel = true;
            pending_.reset();
        }
        wake_.notify_one();
        thread_.join();
    }

    void submit(Job job)
    {
        {
            std::lock_guard lock(mutex_);
            if (running_) running_->cancel = true;
            // A single slot, not a queue: a waiting job that is overwritten never gets an answer.
            // With "a" running, typing "ab" and then "abc" cancels the first, drops the second if
            // it has not started, and runs the third.
            pending_ = std::move(job);
        }
        wake_.notify_one();
    }

    // Does not wait. A running search still reports through done_, and the caller has to ignore
    // that answer; a waiting job vanishes without one.
    void cancel()
    {
        std::lock_guard lock(mutex_);
        if (running_) running_->cancel = true;
        pending_.reset();
    }

private:
    void run()
    {
        std::unique_ptr<TextSearch> search;
        std::u16string compiled;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // The predicate also catches a job or a stop signalled before the wait began.
                // stop_ is tested first afterwards, so no waiting job is started during shutdown.
                wake_.wait(lock, [&] { return stop_ || pending_.has_value(); });
                if (stop_) return;
                job = std::move(*pending_);
                pending_.reset();
                // Set under the same lock that empties pending_, so cancel() and submit() find the
                // job either waiting or running, with no gap in which a cancel would miss it.
                running_ = job.control;
            }
            SearchOutcome outcome;
            try {
                // The prepared search is kept between jobs, so stepping through matches of one
                // query does not build it again.
                if (!search || compiled != job.query) {
                    search = std::make_unique<TextSearch>(job.query);
                    compiled = job.query;
                }
                outcome = search->find(job.doc, job.from, job.direction, job.control.get());
            } catch (const std::bad_alloc&) {
                // Out of memory for a line's logical text: as if cancelled.
                outcome = SearchOutcome{};
                outcome.cancelled = true;
                // The failure may have come between building search and copying the query into
                // compiled, leaving the two out of step; dropping search forces a rebuild on the
                // next job.
                search.reset();
            }
            // The copy of the document goes before the answer does, so a text
            // replaced meanwhile is freed as soon as its search ends.
            job.doc = TextDocument();
            {
                std::lock_guard lock(mutex_);
                running_.reset();
            }
            // Called with the mutex released, so the callback cannot hold up or deadlock a
            // submit() or cancel().
            done_(job.id, outcome);
        }
    }

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    // Guarded by mutex_, like pending_ and stop_; null while no search runs.
    std::shared_ptr<SearchControl> running_;
    bool stop_ = false;
    std::thread thread_;  // last: started once everything else is there
};

namespace {

QToolButton* toolButton(QWidget* parent, const QIcon& icon, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // A click leaves the keyboard focus in the search field, so typing and the field's keys go on
    // working.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

std::int64_t nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

FindBar::FindBar(TextView* view) : QWidget(view), view_(view)
{
    // The text box draws with its own font; the bar speaks like the window,
    // whatever font the text box is given.
    QFont own = QApplication::font();
    // Marks every attribute of the font as set explicitly, so none is inherited from the text
    // view, the bar's parent.
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
    // Its direction too: the text box lays out its cells left to right,
    // the bar reads right to left on a Persian desktop.
    setLayoutDirection(QGuiApplication::layoutDirection());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    auto* label = new QLabel(tr("Find:"), this);
    field_ = new QLineEdit(this);
    field_->setClearButtonEnabled(true);
    field_->setPlaceholderText(tr("Persian, Latin or digits"));
    // Persian typed in it reads from the right, Latin from the left.
    field_->setLayoutDirection(Qt::LayoutDirectionAuto);
    field_->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    label->setBuddy(field_);
    previous_ = toolButton(this, style()->standardIcon(QStyle::SP_ArrowUp), tr("Previous"),
                           tr("Previous match (Shift+F3, Shift+Enter)"));
    next_ = toolButton(this, style()->standardIcon(QStyle::SP_ArrowDown), tr("Next"), tr("Next match (F3, Enter)"));
    status_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(true);
    progress_->setFormat(tr("Searching %p%"));
    progress_->setMaximumWidth(fontMetrics().averageCharWidth() * 24);
    cancel_ = new QToolButton(this);
    cancel_->setText(tr("Cancel"));
    cancel_->setFocusPolicy(Qt::NoFocus);
    close_ = toolButton(this, style()->standardIcon(QStyle::SP_TitleBarCloseButton), tr("Close"),
                        tr("Close the find bar (Esc)"));
    row->addWidget(label);
    row->addWidget(field_, 1);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(status_, 1);
    row->addWidget(progress_);
    row->addWidget(cancel_);
    row->addWidget(close_);
    progress_->hide();
    cancel_->hide();

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &FindBar::tick);
    connect(field_, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(previous_, &QToolButton::clicked, this, [this] { findNext(SearchDirection::Backward); });
    connect(next_, &QToolButton::clicked, this, [this] { findNext(SearchDirection::Forward); });
    connect(cancel_, &QToolButton::clicked, this, &FindBar::cancelSearch);
    connect(close_, &QToolButton::clicked, this, &FindBar::close);
    field_->installEventFilter(this);
    // Explicitly hidden, so showing the view does not show the bar with it and isHidden() holds
    // until open().
    hide();
}

// Destroying the searcher joins its thread while the QObject base still exists, so a last answer
// can still be posted; the base's destructor then discards calls still queued.
FindBar::~FindBar() = default;

// Sets where a search started by typing begins: at the caret, or for a selection at the point
// SearchStartBefore gives. findNext() does not use it and starts from the selection itself.
void FindBar::selectionMoved()
{
    const TextMatch selection{view_->selectionStart(), view_->selectionEnd()};
    origin_ = selection.begin == selection.end ? TextMatch{view_->caret(), view_->caret()}
                                               : SearchStartBefore(view_->document(), selection);
}

void FindBar::open()
{
    selectionMoved();
    const bool wasHidden = isHidden();
    show();
    raise();
    // The view is told only when the visibility changes; opening an open bar just returns to the
    // field and selects its text.
    if (wasHidden) view_->findBarShown(true);
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    view_->setMarked(field_->text().toStdU16String());
}

void FindBar::close()
{
    cancelSearch();
    // Must follow cancelSearch(), which leaves a "cancelled" message if a search was running.
    setStatus({});
    view_->setMarked({});
    if (!isHidden()) {
        hide();
        view_->findBarShown(false);
    }
    view_->setFocus(Qt::OtherFocusReason);
}

void FindBar::textReplaced()
{
    // The running search works on the old text, so its positions would not fit the new one;
    // cancelling makes finished() ignore its answer.
    cancelSearch();
    setStatus({});
    selectionMoved();
}

QString FindBar::status() const { return status_->text(); }

bool FindBar::showsProgress() const { return !progress_->isHidden(); }

void FindBar::setStatus(const QString& text)
{
    status_->setText(text);
    // Nothing found: the field says so too, as browsers' find bars do.
    QPalette palette = field_->parentWidget()->palette();
    // The palette is taken afresh from the parent each time, so the tint goes as soon as another
    // message, or none, is set.
    if (text == tr(kNotFound)) palette.setColor(QPalette::Base, QColor(255, 221, 221));
    field_->setPalette(palette);
}

void FindBar::queryChanged()
{
    const std::u16string query = field_->text().toStdU16String();
    view_->setMarked(query);
    if (FoldForSearch(query).empty()) {
        cancelSearch();
        setStatus({});
        return;
    }
    // Each edit searches again from origin_, not from where the last search got to, so a longer
    // query can still settle on the match already shown.
    start(origin_, SearchDirection::Forward);
}

void FindBar::findNext(SearchDirection direction)
{
    if (isHidden()) {
        open();
        if (field_->text().isEmpty()) return;
    }
    if (FoldForSearch(field_->text().toStdU16String()).empty()) return;
    start(TextMatch{view_->selectionStart(), view_->selectionEnd()}, direction);
}

void FindBar::start(TextMatch from, SearchDirection direction)
{
    if (!searcher_) {
        // The thread is created with the first search. Its callback runs on that thread, so it
        // only posts the answer to the bar's own thread, where the widgets may be touched.
        searcher_ = std::make_unique<Searcher>([this](std::uint64_t id, const SearchOutcome& outcome) {
            QMetaObject::invokeMethod(
                this, [this, id, outcome] { finished(id, outcome); }, Qt::QueuedConnection);
        });
    }
    Searcher::Job job;
    job.id = ++lastId_;
    job.doc = view_->document();
    job.query = field_->text().toStdU16String();
    job.from = from;
    job.direction = direction;
    job.control = std::make_shared<SearchControl>();
    // From here an answer to any earlier search is stale. The earlier search is cancelled by
    // submit() and not by cancelSearch(), so typing on shows no "cancelled" message.
    running_ = job.id;
    runningDirection_ = direction;
    control_ = job.control;
    runningSize_ = job.doc.size();
    startedMs_ = nowMs();
    searcher_->submit(std::move(job));
    progressTimer_->start();
}

void FindBar::cancelSearch()
{
    if (searcher_) searcher_->cancel();
    if (running_ != 0) setStatus(tr(kCancelled));
    // An answer already queued now fails the id check in finished().
    running_ = 0;
    control_.reset();
    progressTimer_->stop();
    progress_->hide();
    cancel_->hide();
}

void FindBar::tick()
{
    if (running_ == 0 || !control_) return;
    if (nowMs() - startedMs_ < kProgressAfterMs) return;
    // Relaxed is enough: the count is only displayed, and no other data is read on the strength of
    // it.
    const std::uint64_t done = control_->searched.load(std::memory_order_relaxed);
    const std::uint64_t total = std::max<std::uint64_t>(1, runningSize_);
    // In thousandths of the text: 3000 of 12000 gives 250, shown as 25%. The total is at least 1,
    // so an empty text does not divide by zero, and the value is capped at the bar's maximum.
    progress_->setValue(int(std::min<std::uint64_t>(1000, done * 1000 / total)));
    if (progress_->isHidden()) {
        setStatus({});
        progress_->show();
        cancel_->show();
    }
}

void FindBar::finished(std::uint64_t id, const SearchOutcome& outcome)
{
    if (id != running_) return;  // cancelled, or overtaken by a newer search
    running_ = 0;
    control_.reset();
    progressTimer_->stop();
    progress_->hide();
    cancel_->hide();
    // The bar's own cancels do not get this far, since they change running_ first; this is a
    // search the thread gave up itself, when memory ran out.
    if (outcome.cancelled) {
        setStatus(tr(kCancelled));
        return;
    }
    if (!outcome.match) {
        setStatus(tr(kNotFound));
        return;
    }
    view_->showMatch(outcome.match->begin, outcome.match->end);
    // Typing on goes on from this match.
    origin_ = SearchStartBefore(view_->document(), *outcome.match);
    if (!outcome.wrapped) setStatus({});
    else setStatus(tr(runningDirection_ == SearchDirection::Forward ? kWrappedToStart : kWrappedToEnd));
}

bool FindBar::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == field_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        const bool handled = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F3 ||
                             k->key() == Qt::Key_Escape || k->matches(QKeySequence::Find);
        if (!handled) return false;
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which comes
        // through this filter again and is acted on below.
        if (e->type() == QEvent::ShortcutOverride) {
            // The bar's keys, before any shortcut of the window's.
            e->accept();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
        } else if (k->matches(QKeySequence::Find)) {
            field_->selectAll();
        } else {
            // Enter and F3 search forward, with Shift backward.
            findNext(shift ? SearchDirection::Backward : SearchDirection::Forward);
        }
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace rt::qt
