// Compile > Assemble beyond the bare call: the changed windows are saved
// first, what the assembler reported goes into the error window, and the
// status line says how it went until the next key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrane::views {
class Group;
}

namespace veltrane::app {

class App;

// The assembler's error file in the current directory.
inline constexpr const char* kAssemblerErrorFile = "VELT$$$$.ERR";

// The file Compile > Assemble takes, empty for none: the current editor
// window's (saved first when it has changes; empty when that save is
// cancelled or fails), except that the error window, or a file its
// messages name other than the program they are about, stands for that
// program.
std::string AssemblySource(views::Group& desktop);

// Assembles `source` (a DOS path): the changed editor windows on it and on
// the files the error window names are saved first (nothing is assembled
// when one of those saves is cancelled or fails), then the assembler runs.
// A run that left the error file empty and succeeded closes the error
// window and says "汇编完成: NAME.S19" with its size; otherwise the error
// window shows the report in front, the source window's cursor waits on
// the first line reported for it, and the status line counts the errors
// and warnings.
// `options` go to the assembler after the file (Debug > Run asks for the
// listing and the line map). True when the run succeeded and left the S19.
bool AssembleFile(App& app, const std::string& source,
                  const std::vector<std::string>& options = {"-no"});

// What the status line says after a run: the S-record file's name and
// size and any warnings; the errors and warnings of a failed run (the
// exit status when it reported neither); a run that did not start.
std::string AssembledText(const std::string& s19Name, uint32_t bytes, int warnings);
std::string AssembledWithoutOutputText(int warnings);
std::string AssemblyFailedText(int errors, int warnings, int exitCode);
std::string AssemblerNotRunText();

}  // namespace veltrane::app
