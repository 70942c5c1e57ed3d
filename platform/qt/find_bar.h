#pragma once
// The text box's find bar, along its bottom edge: the user types what to
// find as on any keyboard today (text_search.h says what matches), and the
// match is selected and scrolled into view as they type. Enter and F3 go
// to the next match, Shift+Enter and Shift+F3 to the previous one, Esc
// closes the bar. The bar says when a search went on from the other end of
// the text and when nothing was found.
//
// Every search runs on a thread of the bar's own, over a copy of the text
// box's document (which shares its bytes), so the window never waits for
// it; a search that takes longer than kProgressAfterMs shows its progress
// and a Cancel button. A new search, a new text or closing the bar cancels
// the one running.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/text_search.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QToolButton;

namespace rt::qt {

class TextView;

class FindBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kProgressAfterMs = 300;

    explicit FindBar(TextView* view);
    ~FindBar() override;

    // Shows the bar with its text selected and the keyboard in it; a search
    // typed from here starts at the text box's selection (or caret).
    void open();
    // Hides the bar, cancels its search, and gives the keyboard back.
    void close();
    // The next (previous) match after the text box's selection.
    void findNext(SearchDirection direction);
    // The text box holds a new text: what was running is cancelled.
    void textReplaced();
    // The user moved the text box's selection: a search as typed starts there.
    void selectionMoved();

    // What the bar shows, for its tests.
    QLineEdit* field() const { return field_; }
    QString status() const;
    bool searching() const { return running_ != 0; }
    bool showsProgress() const;
    QToolButton* cancelButton() const { return cancel_; }

    // Bar messages.
    static constexpr const char* kNotFound = "Not found";
    static constexpr const char* kWrappedToStart = "Passed the end, went on from the start";
    static constexpr const char* kWrappedToEnd = "Passed the start, went on from the end";
    static constexpr const char* kCancelled = "Search cancelled";

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Searcher;
    void queryChanged();
    void start(TextMatch from, SearchDirection direction);
    void finished(std::uint64_t id, const SearchOutcome& outcome);
    void cancelSearch();
    void tick();
    void setStatus(const QString& text);

    TextView* view_;
    QLineEdit* field_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* status_;
    QProgressBar* progress_;
    QToolButton* cancel_;
    QToolButton* close_;
    QTimer* progressTimer_;
    std::unique_ptr<Searcher> searcher_;
    // Where a search as typed starts: just before the last match found, or
    // where the user last put the selection (or the caret).
    TextMatch origin_;
    std::uint64_t lastId_ = 0;
    std::uint64_t running_ = 0;  // the id of the search the bar waits for, or 0
    SearchDirection runningDirection_ = SearchDirection::Forward;
    std::shared_ptr<SearchControl> control_;
    std::uint64_t runningSize_ = 0;
    std::int64_t startedMs_ = 0;
};

}  // namespace rt::qt
