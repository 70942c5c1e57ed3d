#pragma once
// How a long read shows that it is under way, and how the user stops it.
//
// File input tells the service in force how far each read has come, after
// every piece it reads, and stops the read when the service asks it to: the
// read then fails with error 18 (user interrupt) and reads nothing, as any
// failed read. The runtime on Qt installs one that shows the progress over
// the window; with none in force a read goes on unreported. A service is
// called on the reading thread, between two pieces of the read.
#include <cstdint>

#include "platform/runtime/services.h"

namespace rt {

enum class ReadChoice : std::uint8_t { Continue, Cancel };

class ReadProgressService {
public:
    virtual ~ReadProgressService() = default;
    // A read of `total` bytes (more than zero) begins.
    virtual void ReadBegins(int64_t total) = 0;
    // `done` of the read's bytes are in, 0 < done <= total; Cancel stops
    // the read. An error raised here fails the read with it.
    virtual ReadChoice ReadAdvanced(int64_t done) = 0;
    // The read that began is over: whole, failed or stopped.
    virtual void ReadEnds() noexcept = 0;
};

template <>
ServiceSlot<ReadProgressService>& ServiceSlot<ReadProgressService>::get();

}  // namespace rt
