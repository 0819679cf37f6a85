// Compile > Assemble beyond the bare call: the window's changes are saved
// first, and what the assembler reported is put in front of the user.
#pragma once

#include <string>

namespace veltrane::editor {
class EditWindow;
}

namespace veltrane::app {

class App;

// The assembler's error file in the current directory.
inline constexpr const char* kAssemblerErrorFile = "VELT$$$$.ERR";

// The first "FILE:LINE:" of the error text whose FILE names `source` (the
// last path component compared without regard to case, "/" or "\" before
// it); 0 when there is none.
int FirstErrorLine(const std::string& errorText, const std::string& source);

// Saves a changed window as F2 does (nothing is assembled when that save
// is cancelled or fails), runs the assembler on its file and, when the
// assembler said anything or failed, opens the error file in an editor
// window and puts the source window's cursor on the first line reported
// for it. A clean assembly leaves the screen as it was.
void AssembleWindow(App& app, editor::EditWindow& w);

}  // namespace veltrane::app
