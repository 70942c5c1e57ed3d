#pragma once
// The statement-level error mode: each statement runs in order; one that
// raises a runtime error is abandoned there and the next one runs. Nothing
// is shown or logged.
#include <functional>
#include <initializer_list>

namespace rt {

using Statement = std::function<void()>;

void ResumeNext(std::initializer_list<Statement> statements);

}  // namespace rt
