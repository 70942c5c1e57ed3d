#pragma once
// The read progress service on Qt: a read that is still going after half a
// second shows a panel over the window, with a progress bar and Cancel, until
// it ends; a quicker one shows nothing. Meanwhile the window repaints and
// follows its size, but takes no other input: clicks, keys, the wheel,
// shortcuts and drops reach the panel alone. Cancel, Escape or closing the
// window stops the read (the window then closes once the read is over).
// With no window of the program on the screen (a file named on the command
// line is read before the window shows), the panel is a small window of its
// own. Reads on any thread but the application's are not shown.
#include <QElapsedTimer>
#include <QPointer>
#include <chrono>
#include <cstdint>

#include "platform/runtime/read_progress.h"

namespace rt::qt {

class ReadProgressPanel;

class QtReadProgress final : public ReadProgressService {
public:
    // How long a read goes unshown.
    static constexpr std::chrono::milliseconds kDelay{500};
    // How often, at most, the panel lets the window's events in and
    // repaints: each time costs the read a millisecond or two.
    static constexpr std::chrono::milliseconds kFrame{40};

    QtReadProgress();
    ~QtReadProgress() override;
    QtReadProgress(const QtReadProgress&) = delete;
    QtReadProgress& operator=(const QtReadProgress&) = delete;

    void ReadBegins(int64_t total) override;
    ReadChoice ReadAdvanced(int64_t done) override;
    void ReadEnds() noexcept override;

private:
    void show();

    // Reads begun and not yet ended: one that begins while another is shown
    // (run by the window's events) is counted, not shown.
    int depth_ = 0;
    int64_t total_ = 0;
    QElapsedTimer sinceBegin_;
    QElapsedTimer sinceFrame_;
    QPointer<ReadProgressPanel> panel_;
};

}  // namespace rt::qt
