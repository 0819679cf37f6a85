// The keys that reach the program's dialogs and windows through its menus,
// for the scripts of the end-to-end tests.
#pragma once

#include <string>

namespace veltrane::e2e {

// A menu box remembers its last choice between openings, so a script
// starts the program afresh and reaches its dialog from the first item;
// reopening the same dialog is then the box's Enter.
inline const std::string kOpenEditorOptions = "key Alt+O Enter\n";
inline const std::string kOpenEditorColours = "key Alt+O Down Enter\n";
inline const std::string kOpenComPort = "key Alt+O Down Down Enter\n";  // past the separator
inline const std::string kOpenCommProtocol = "key Alt+O Up Up Enter\n";
inline const std::string kOpenAsciiCode = "key Alt+O Up Enter\n";
inline const std::string kOpenPrinterSetup = "key Alt+F Down Down Down Down Down Down Enter\n";
inline const std::string kReopenOption = "key Alt+O Enter\n";
inline const std::string kReopenFile = "key Alt+F Enter\n";
// Tools > Receive String: the terminal, and the time it takes to open.
inline const std::string kOpenTerminal = "key Alt+T Down Down Down Down Enter\nwait 20\n";

}  // namespace veltrane::e2e
