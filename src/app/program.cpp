#include "app/program.h"

namespace veltrane::app {
int RunProgram(int, char**) { return 0; }
}  // namespace veltrane::app
