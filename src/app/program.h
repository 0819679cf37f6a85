// The program body: command line, machine, host, then the IDE.
#pragma once

#include <string>

namespace veltrane::app {

int RunProgram(int argc, char** argv);

// The program's directory (drive Z:) for a binary in `exeDir`: the
// directory itself when it holds the font file hzk16 (a build tree),
// else ../share/veltrane beside it when that does (an installed program),
// else the directory itself, where the missing font is then reported.
std::string DataDirFor(const std::string& exeDir);

}  // namespace veltrane::app
