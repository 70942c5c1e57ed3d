#pragma once
// The statement-level error mode: each statement runs in order; one that
// raises a runtime error is abandoned there and the next one runs. Nothing
// is shown or logged.
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/runtime/error.h"

namespace rt {

using Statement = std::function<void()>;

// Hands back the first error that abandoned a statement, if any, for a
// caller that reports what the statements could not do; the handlers
// ignore it.
std::optional<RuntimeError> ResumeNext(std::initializer_list<Statement> statements);

}  // namespace rt
