// For benchmarks of what the program draws: a machine whose home and
// start directory are the build directory (where the font files are), and
// graphics, the Chinese font, the mouse and the event drivers as the
// program starts them.
#pragma once

#include <filesystem>

#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/xms.h"
#include "views/event_readers.h"
#include "views/mouse.h"

namespace veltrane::bench {

inline platform::MachineConfig BuildDirConfig() {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  cfg.dos.homeDir = dir;
  cfg.dos.startDir = dir;
  return cfg;
}

// On the machine just made; false when the font file cannot be opened.
inline bool OpenProgramScreen() {
  screen::XmsPresent = screen::XmsDetect() ? 1 : 0;
  screen::InitTextOutput();
  const bool ok = screen::OpenFontFile("Z:\\HZK16");
  screen::StartGraphics(screen::kernel::kDriverVga, screen::kernel::kModeVgaHi);
  screen::LoadFont();
  views::MouseInit();
  views::InitEventDrivers();
  return ok;
}

inline void CloseProgramScreen() {
  views::DoneEventDrivers();
  screen::FreeFont();
  screen::XmsPresent = 0;
}

}  // namespace veltrane::bench
