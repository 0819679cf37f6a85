// The program body: command line, machine, host, then the IDE.
#pragma once

namespace veltrane::app {
int RunProgram(int argc, char** argv);
}
