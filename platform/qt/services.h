#pragma once
// The Qt implementations of the runtime's replaceable services.
namespace rt::qt {

// Installs the Qt dialog library, the Qt screen and printer, printing on
// device contexts and the read progress panel as the services in force.
// The program does this as it starts (rt::Run); so does any other program
// of ours that uses them on Qt, such as a test program.
void InstallServices();

}  // namespace rt::qt
