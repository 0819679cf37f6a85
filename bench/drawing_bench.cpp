// How long the drawing primitives take on a whole screen: the costs behind
// a full redraw and the save-under of the largest window.
#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/graphics_kernel.h"
#include "screen/xms.h"

namespace veltrane::screen {
namespace {

platform::MachineConfig Config() {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  return cfg;
}

void BM_FillBoxFullScreen(benchmark::State& state) {
  platform::Machine machine(Config());
  StartGraphics(kernel::kDriverVga, kernel::kModeVgaHi);
  int colour = 0;
  for (auto _ : state) {
    FillBox(0, 0, 639, 479, colour);
    colour = (colour + 1) % 16;
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FillBoxFullScreen);

void BM_PanelFullScreen(benchmark::State& state) {
  platform::Machine machine(Config());
  StartGraphics(kernel::kDriverVga, kernel::kModeVgaHi);
  int raised = 0;
  for (auto _ : state) {
    Panel(0, 0, 639, 479, raised, 7);
    raised ^= 1;
  }
}
BENCHMARK(BM_PanelFullScreen);

void BM_SaveAndRestoreFullScreenXms(benchmark::State& state) {
  platform::Machine machine(Config());
  StartGraphics(kernel::kDriverVga, kernel::kModeVgaHi);
  XmsPresent = XmsDetect() ? 1 : 0;
  Panel(0, 0, 639, 479, 1, 7);
  for (auto _ : state) {
    StripTable table;
    const uint16_t h = SaveRectToXms(0, 0, 639, 479, table);
    RestoreRectFromXms(0, 0, h, table);
    XmsFree(h);
  }
  XmsPresent = 0;
}
BENCHMARK(BM_SaveAndRestoreFullScreenXms);

}  // namespace
}  // namespace veltrane::screen
