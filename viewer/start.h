#pragma once
// The program's start: what its command line asks for, and Form1 as the
// program starts it.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/text.h"
#include "viewer/Form1.h"

// `zarvelin [FILE]`, `zarvelin --help`.
struct CommandLine {
    enum class Action { ShowWindow, PrintUsage, Refuse };
    Action action = Action::ShowWindow;
    // The file to start with, as a full path: a relative name is taken from
    // the current folder, as the open dialog would give it.
    std::optional<rt::Text> file;
    // Why the command line was refused, for standard error, and whether the
    // usage should follow it (not when only the name was at fault).
    std::string problem;
    bool withUsage = true;
};

extern const char Usage[];

CommandLine ReadCommandLine(int argc, const char* const* argv);

// Form1 with `file` shown, if one is given, and with files dropped on it
// shown the same way. A file that cannot be shown is reported on `errors`:
// its name and the reason. The window itself shows it as the Open command
// would have. `errors` must outlive the form (drops come while it lives).
std::unique_ptr<Form1> StartForm1(const std::optional<rt::Text>& file, std::ostream& errors);

// "zarvelin: cannot open 'NAME': REASON", the name with anything a
// terminal would act on (control characters, direction overrides) written
// as an escape.
std::string CannotOpen(const rt::Text& path, const std::string& reason);
