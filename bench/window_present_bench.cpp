// What one changed frame costs the window: composing the cursor, the
// colour numbers through the palette into the streaming texture, and SDL's
// scaling into the window (its software renderer here, with SDL's dummy
// video driver, so the figure is the CPU's part alone). Beside it the
// earlier path: a new frame vector, a separate XRGB copy and a texture
// upload. And the memcpy of one frame of colour numbers, for scale.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/frame.h"
#include "platform/host/sdl_display.h"
#include "platform/machine.h"

namespace veltrane::platform::host {
namespace {

MachineConfig Config() {
  MachineConfig cfg;
  cfg.virtualClock = true;
  return cfg;
}

// SDL's dummy video driver and a machine in graphics mode with the cursor
// shown; Ready is false (and the benchmark skipped) without SDL video.
struct Bench {
  Bench() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    machine.video.SetGraphics(true);
    machine.mouse.ShowCursor();
  }
  ~Bench() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  bool Ready(benchmark::State& state) const {
    if (!ok) state.SkipWithError("no SDL video");
    return ok;
  }
  bool ok = false;
  Machine machine{Config()};
};

void Scribble(Machine& machine, int frame) {
  machine.video.Clear(static_cast<uint8_t>(frame % 16));
  machine.mouse.HostMove(frame % 640, frame % 480);
}

void BM_PresentChangedFrame(benchmark::State& state) {
  Bench bench;
  if (!bench.Ready(state)) return;
  Machine& machine = bench.machine;
  SdlDisplay display(DisplayOptions{static_cast<int>(state.range(0)), false, state.range(1) != 0});
  int frame = 0;
  for (auto _ : state) {
    Scribble(machine, ++frame);
    benchmark::DoNotOptimize(display.Present(machine.video, machine.mouse, false));
  }
}
BENCHMARK(BM_PresentChangedFrame)->Args({1, 0})->Args({2, 0})->Args({2, 1});

void BM_PresentUnchangedFrame(benchmark::State& state) {
  Bench bench;
  if (!bench.Ready(state)) return;
  Machine& machine = bench.machine;
  SdlDisplay display(DisplayOptions{2, false, false});
  display.Present(machine.video, machine.mouse, true);
  for (auto _ : state)
    benchmark::DoNotOptimize(display.Present(machine.video, machine.mouse, false));
}
BENCHMARK(BM_PresentUnchangedFrame);

// The path before the streaming texture, at scale 2.
void BM_PresentEarlierPath(benchmark::State& state) {
  Bench bench;
  if (!bench.Ready(state)) return;
  Machine& machine = bench.machine;
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 960, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = SDL_CreateTexture(
      renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Video::kWidth, Video::kHeight);
  std::vector<uint32_t> pixels;
  int frame = 0;
  for (auto _ : state) {
    Scribble(machine, ++frame);
    ToXrgb(ComposeFrame(machine.video, machine.mouse), pixels);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), Video::kWidth * 4);
    const SDL_Rect dst{0, 0, 1280, 960};
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_PresentEarlierPath);

void BM_MemcpyOfOneFrame(benchmark::State& state) {
  std::vector<uint8_t> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyOfOneFrame);

}  // namespace
}  // namespace veltrane::platform::host
