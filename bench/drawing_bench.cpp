// How long the drawing primitives take on a whole screen: the costs behind
// a full redraw and the save-under of the largest window; and one dialog
// drawn the way a window draws itself (saved under, frames, labels, shadow)
// and taken away again.
#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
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

// A 400 x 240 dialog in the middle of the screen: what lies under it saved
// in extended memory, a raised grey body with a blue title bar and a drop
// shadow, two group frames, an etched line, hot-key labels, shadowed
// title text and three buttons; then the screen under it put back.
void BM_DialogDrawAndClose(benchmark::State& state) {
  platform::Machine machine(Config());
  InitTextOutput();
  StartGraphics(kernel::kDriverVga, kernel::kModeVgaHi);
  XmsPresent = XmsDetect() ? 1 : 0;
  FillBox(0, 0, 639, 479, 3);
  const int x1 = 120, y1 = 120, x2 = 519, y2 = 359;
  for (auto _ : state) {
    StripTable table;
    const uint16_t h = SaveRectToXms(x1, y1, x2 + 8, y2 + 8, table);
    GreyPanel(x1, y1, x2, y2, 1);
    ThinPanel(x1 + 4, y1 + 4, x2 - 4, y1 + 23, 1, 1);
    OutTextShadow(x1 + 12, y1 + 6, "Find and Replace", 0, 15);
    GroupFrame(x1 + 12, y1 + 44, x1 + 190, y1 + 150, "Options", 0);
    GroupFrame(x1 + 202, y1 + 44, x2 - 12, y1 + 150, "Direction", 0);
    for (int i = 0; i < 4; ++i)
      OutHotText(x1 + 24, y1 + 58 + 20 * i, "[ ] ~W~hole words only", 0, 4);
    EtchedLine(x1 + 8, y1 + 170, x2 - 8, y1 + 170);
    for (int i = 0; i < 3; ++i) {
      const int bx = x1 + 40 + 120 * i;
      Panel(bx, y2 - 50, bx + 90, y2 - 20, 1, 7);
      OutHotText(bx + 20, y2 - 43, "~O~k", 0, 4);
    }
    DropShadow(x1, y1, x2, y2, 8);
    RestoreRectFromXms(x1, y1, h, table);
    XmsFree(h);
  }
  XmsPresent = 0;
}
BENCHMARK(BM_DialogDrawAndClose);

}  // namespace
}  // namespace veltrane::screen
