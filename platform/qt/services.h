#pragma once
// The Qt implementations of the runtime's replaceable services.
namespace rt::qt {

// Installs the Qt dialog library, the Qt screen and printer, printing on
// device contexts and the read progress panel as the services in force.
// The program does this as it starts (rt::Run); so does any other program
// of ours that uses them on Qt, such as a test program.
void InstallServices();

// Points Qt's user settings where no file can be made, so that nothing is
// read from or written to the user's QtProject.conf (Qt's file and colour
// dialogs keep their history there): the program keeps no settings.
void KeepNoUserSettings();

}  // namespace rt::qt
