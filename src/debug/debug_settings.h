// What the debugger keeps from run to run: the simulated chip it loads a
// program into, whether it runs at full speed, and every breakpoint, each
// beside the host path of its file (the settings file's [debug] and
// [breakpoints] sections).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrane::debug {

// A breakpoint as the settings file holds it: the key and the value of its
// line (see breakpoint.h).
struct StoredBreakpoint {
  std::string hostFile;
  std::string value;
  bool operator==(const StoredBreakpoint&) const = default;
};

struct DebugSettings {
  uint8_t chipChoice = 1;   // 1 = 68HC11E9, 2 = 68HC11A8
  uint8_t modeChoice = 1;   // 1 = expanded, 2 = single-chip, 3 = bootstrap
  int32_t eclockKhz = 2000;  // the E clock (a quarter of the crystal)
  uint8_t fullSpeed = 0;    // 1: as fast as the host runs it, else the E clock's pace
  std::vector<StoredBreakpoint> breakpoints;
};

extern DebugSettings TheDebugSettings;

}  // namespace veltrane::debug
