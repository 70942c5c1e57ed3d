// The program: `zarvelin [FILE]`. The runtime starts, creates and shows
// Form1, with FILE shown as if chosen with Open, and ends when Form1 is
// closed.
#include <iostream>

#include "platform/gui/application.h"
#include "viewer/start.h"

int main(int argc, char** argv)
{
    const CommandLine command = ReadCommandLine(argc, argv);
    switch (command.action) {
    case CommandLine::Action::PrintUsage:
        std::cout << Usage;
        return 0;
    case CommandLine::Action::Refuse:
        std::cerr << "zarvelin: " << command.problem << '\n' << (command.withUsage ? Usage : "");
        return 2;
    case CommandLine::Action::ShowWindow:
        break;
    }
    return rt::Run([&] { return StartForm1(command.file, std::cerr); });
}
