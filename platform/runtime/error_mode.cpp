/*
 * Runs statements in order, swallowing RuntimeError and std::bad_alloc from each; any other
 * exception type escapes and ends the run.
 */
#include "platform/runtime/error_mode.h"

#include <new>

#include "platform/runtime/error.h"

namespace rt {

void ResumeNext(std::initializer_list<Statement> statements)
{
    for (const Statement& statement : statements) {
        try {
            statement();
        } catch (const RuntimeError&) {
        } catch (const std::bad_alloc&) {  // the runtime's "out of memory"
        }
    }
}

}  // namespace rt
