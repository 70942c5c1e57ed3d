#pragma once
// Starting the program: the runtime creates the start-up form, shows it
// centred on the screen and delivers its events until it is closed.
#include <functional>
#include <memory>

#include "platform/runtime/controls.h"

namespace rt {

// Returns the program's exit status. Command-line arguments are not the
// program's: the runtime takes none.
int Run(const std::function<std::unique_ptr<Form>()>& createStartupForm);

}  // namespace rt
