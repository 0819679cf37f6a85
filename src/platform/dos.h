// DOS services (interrupt 21h) over drives mounted on host directories.
// (Being filled in: this declaration fixes how the machine builds it.)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/interrupts.h"
#include "platform/time_of_day.h"

namespace veltrane::platform {

struct DosConfig {
  std::string startDir;  // host directory mounted as C: and made current
  std::string homeDir;   // host directory of the program, mounted as Z:
  std::string programName = "VELTRANE.EXE";
  std::vector<std::pair<char, std::string>> drives;  // further mounts
};

class Dos {
 public:
  Dos(const DosConfig& config, InterruptVectors& vectors, const Clock& clock);
};

}  // namespace veltrane::platform
