// Running other programs from the IDE: the assembler call and the DOS shell.
// Both go through the machine's "COMSPEC" interpreter (platform/program_exec.h)
// with the program's interrupt vectors and memory block swapped out around
// the child.
#pragma once

#include <string>
#include <vector>

#include "platform/program_exec.h"

namespace veltrane::app {

class App;

// Compile > Assemble: the program directory + "AS11", the file, the
// assembler's `options` ("-no": no listing) and the redirection of its
// output into "VELT$$$$.ERR" in the current directory. The file is given as
// its full DOS path, so that no name (one starting with "-", "/" or ">"
// included) reads as anything but the file; when it cannot be expanded it
// is given as it is.
std::vector<std::string> AssembleCommand(const std::string& programDir, const std::string& fileName,
                                         const std::vector<std::string>& options = {"-no"});
// Whether the program directory holds the assembler; without it the call
// would only empty the error file of the last run.
bool AssemblerPresent(const std::string& programDir);
// What the user is told when it does not.
std::string AssemblerMissingText(const std::string& programDir);

// "COMSPEC /C command": the command is cut to 79 bytes and split into words
// by the interpreter layer. Graphics, the mouse and the event drivers stay
// as they are and nothing is redrawn; a child that cannot be started leaves
// no trace.
void RunCommand(const std::string& command);
// The same with the words given one by one: each reaches the program as one
// argument (a word starting with ">" is the redirection). Not cut: a long
// file name must not cost the command its options or its redirection.
// Gives back whether the child ran and its exit status.
platform::ExecResult RunCommand(const std::vector<std::string>& words);

// File > Dos shell: out of graphics, "Type EXIT to return..." on the
// console, an interactive interpreter in the terminal (without one, in the
// desktop's terminal emulator, which is waited for until it closes), then
// graphics, mouse and event drivers back and the whole screen redrawn.
// With neither, a box says so and graphics stay.
void DosShell(App& app);
// What the DOS shell says when there is no terminal to run it in (Veltrane
// started from the desktop, no terminal emulator), and when the desktop's
// terminal emulator (its host path) would not start.
std::string NoTerminalText();
std::string EmulatorFailedText(const std::string& emulator);

}  // namespace veltrane::app
