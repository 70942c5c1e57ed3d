/*
 * Runs statements in order, catching runtime errors and failed allocations one statement at a
 * time. Other exceptions pass through to the caller, and the remaining statements do not run.
 */
#include "platform/runtime/error_mode.h"

#include <new>

namespace rt {

std::optional<RuntimeError> ResumeNext(std::initializer_list<Statement> statements)
{
    std::optional<RuntimeError> first;
    for (const Statement& statement : statements) {
        try {
            statement();
        } catch (const RuntimeError& e) {
            // Later errors are dropped.
            if (!first) first = e;
        } catch (const std::bad_alloc&) {  // the runtime's "out of memory"
            if (!first) first = RuntimeError(errOutOfMemory);
        }
    }
    return first;
}

}  // namespace rt
