// Screenshots: the frame composed with the mouse cursor and written as a
// PNG file, through an RGB picture and, as the headless host does it,
// straight from the colour numbers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/frame.h"
#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"

namespace veltrane {
namespace {

// Writes a desktop-like picture (a grey face, a blue window with a frame
// and lines of 8 x 8 text) to a scratch PNG with `write` each round.
template <typename Write>
void TakeScreenshots(benchmark::State& state, Write write) {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  platform::Machine machine(cfg);
  screen::StartGraphics(screen::kernel::kDriverVga, screen::kernel::kModeVgaHi);
  screen::FillBox(0, 0, 639, 479, 7);
  screen::Panel(60, 60, 580, 400, 1, 1);
  screen::kernel::SetColor(15);
  for (int y = 70; y < 390; y += 10)
    screen::kernel::OutTextXY(70, y, "LDAA  #$10    ; load the next byte and compare it");
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("veltrane-shot-" + std::to_string(::getpid()) + ".png"))
                               .string();
  for (auto _ : state) {
    if (!write(path, machine)) state.SkipWithError("cannot write the PNG");
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  std::filesystem::remove(path, ec);
}

void BM_ScreenshotPng(benchmark::State& state) {
  TakeScreenshots(state, [](const std::string& path, platform::Machine& machine) {
    return platform::host::WritePng(path, platform::host::Screenshot(machine.video, machine.mouse));
  });
}
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond);

// The same picture as the headless host writes it: straight from the
// colour numbers, no RGB picture between.
void BM_WriteScreenshot(benchmark::State& state) {
  TakeScreenshots(state, [](const std::string& path, platform::Machine& machine) {
    return platform::host::WriteScreenshot(path, machine.video, machine.mouse);
  });
}
BENCHMARK(BM_WriteScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltrane
