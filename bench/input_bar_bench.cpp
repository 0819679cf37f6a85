// What the input-method bar costs: it sees every event the program fetches,
// so its handling of an empty event is paid on every poll of an idle loop;
// beside it, a key that builds a pinyin code (lookup and redraw of the
// candidates) and a whole show/hide of the bar with its save-under.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "input/input_bar.h"
#include "input/syllable_table.h"
#include "platform/machine.h"
#include "program_screen.h"
#include "screen/drawing.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/xms.h"
#include "views/event_readers.h"
#include "views/mouse.h"

namespace veltrane {
namespace {

// The program's screen with the bar at its place (0, 457)-(589, 479).
struct BarScreen {
  platform::Machine machine{bench::BuildDirConfig()};
  bool ok = false;
  std::unique_ptr<input::InputBar> bar;

  BarScreen() {
    ok = bench::OpenProgramScreen();
    input::InitInputTables();
    screen::FillBox(0, 0, 639, 479, 7);
    bar = std::make_unique<input::InputBar>(views::Rect{0, 457, 589, 479}, 3);
    bar->Draw();
  }
  ~BarScreen() {
    bar.reset();
    bench::CloseProgramScreen();
  }
};

views::Event Key(uint16_t code) {
  views::Event e;
  e.what = views::evt::kKeyDown;
  e.keyCode = code;
  return e;
}

void BM_InputBarEmptyEvent(benchmark::State& state) {
  BarScreen s;
  if (!s.ok) return state.SkipWithError("no hzk16");
  views::Event alt = Key(0x6900);  // full pinyin: the method with the most to do
  s.bar->HandleEvent(alt);
  for (auto _ : state) {
    views::Event e;
    s.bar->HandleEvent(e);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_InputBarEmptyEvent);

// One letter onto "zhuan" (making "zhuang") and the Backspace that takes it
// back: two lookups, two count and two candidate redraws.
void BM_PinyinLetterAndBackspace(benchmark::State& state) {
  BarScreen s;
  if (!s.ok) return state.SkipWithError("no hzk16");
  for (int code : {0x6900, int{'z'}, int{'h'}, int{'u'}, int{'a'}, int{'n'}}) {
    views::Event e = Key(static_cast<uint16_t>(code));
    s.bar->HandleEvent(e);
  }
  for (auto _ : state) {
    views::Event g = Key('g');
    s.bar->HandleEvent(g);
    views::Event back = Key(0x0E08);
    s.bar->HandleEvent(back);
  }
}
BENCHMARK(BM_PinyinLetterAndBackspace);

void BM_InputBarHideAndShow(benchmark::State& state) {
  BarScreen s;
  if (!s.ok) return state.SkipWithError("no hzk16");
  for (auto _ : state) {
    s.bar->HideBar();
    s.bar->ShowBar();
  }
}
BENCHMARK(BM_InputBarHideAndShow);

}  // namespace
}  // namespace veltrane
