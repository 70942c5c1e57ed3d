#pragma once
// Starting the program: the runtime installs its services (the dialog
// library, the screen and the printer), creates the start-up form, shows it
// centred on the screen and delivers its events until it is closed.
#include <functional>
#include <memory>

#include "platform/gui/controls.h"

namespace rt {

// Returns the program's exit status. The runtime takes none of the command
// line, Qt's own options included: the program reads its arguments itself.
int Run(const std::function<std::unique_ptr<Form>()>& createStartupForm);

}  // namespace rt
