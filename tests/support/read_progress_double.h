#pragma once
// A stand-in for the read progress service, in place while it lives: it
// records what each read reported and, as scripted, stops a read, raises an
// error, runs something between two pieces, or slows every piece down. It
// can pass each report on to the service it stands in front of (the one
// in force when it was made, the Qt panel in a Qt test program), so that a
// slowed read reaches the real panel.
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/read_progress.h"

namespace testing_support {

class ReadProgressDouble final : public rt::ReadProgressService {
public:
    enum class PassOn : std::uint8_t { No, Yes };

    explicit ReadProgressDouble(PassOn passOn = PassOn::No)
        : next_(passOn == PassOn::Yes ? rt::ServiceSlot<rt::ReadProgressService>::get().current() : nullptr),
          scope_(*this)
    {
    }

    // What the reads reported: the total of each read begun, the bytes done
    // after every piece, and how many reads ended.
    std::vector<int64_t> begun;
    std::vector<int64_t> advanced;
    int ended = 0;

    // Each piece takes this long, before it is reported.
    std::chrono::milliseconds pieceTime{0};
    // Runs as each piece is reported, before the service passed on to;
    // answering Cancel stops the read.
    std::function<rt::ReadChoice(int64_t done)> onAdvance;
    // `error`, when not 0, is raised as the piece that brings the bytes done
    // to `failAt` or past it is reported.
    int32_t error = 0;
    int64_t failAt = 0;

    void ReadBegins(int64_t total) override
    {
        begun.push_back(total);
        if (next_) next_->ReadBegins(total);
    }

    rt::ReadChoice ReadAdvanced(int64_t done) override
    {
        advanced.push_back(done);
        if (pieceTime.count() > 0) std::this_thread::sleep_for(pieceTime);
        if (error && done >= failAt) rt::Raise(error);
        rt::ReadChoice choice = onAdvance ? onAdvance(done) : rt::ReadChoice::Continue;
        if (next_ && next_->ReadAdvanced(done) == rt::ReadChoice::Cancel) choice = rt::ReadChoice::Cancel;
        return choice;
    }

    void ReadEnds() noexcept override
    {
        ++ended;
        if (next_) next_->ReadEnds();
    }

private:
    rt::ReadProgressService* next_;
    rt::ScopedService<rt::ReadProgressService> scope_;
};

}  // namespace testing_support
