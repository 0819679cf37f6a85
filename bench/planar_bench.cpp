// The adapter's planar path: one byte written to (or read from) the four
// planes at every offset of the screen, in each write mode with a bit mask
// and set/reset in use, as the kernel of a DOS program would drive it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/video.h"

namespace veltrane::platform {
namespace {

void Register(Video& v, uint16_t indexPort, uint8_t index, uint8_t value) {
  v.PortOut(indexPort, index);
  v.PortOut(static_cast<uint16_t>(indexPort + 1), value);
}

// Arg: the write mode. Mode 0 runs with set/reset enabled on two planes
// and XOR; the others with a partial bit mask.
void BM_WritePlanesFullScreen(benchmark::State& state) {
  Video v;
  v.SetGraphics(true);
  const auto mode = static_cast<uint8_t>(state.range(0));
  Register(v, Video::kGraphicsIndex, Video::kGraphicsMode, mode);
  Register(v, Video::kGraphicsIndex, Video::kSetReset, 0x0A);
  Register(v, Video::kGraphicsIndex, Video::kEnableSetReset, mode == 0 ? 0x03 : 0x00);
  Register(v, Video::kGraphicsIndex, Video::kDataRotate, mode == 0 ? 0x18 : 0x00);
  Register(v, Video::kGraphicsIndex, Video::kBitMask, mode == 0 ? 0xFF : 0x3C);
  uint8_t value = 0x5A;
  for (auto _ : state) {
    for (uint32_t offset = 0; offset < Video::kPlaneBytes; ++offset) {
      if (mode == 1) v.ReadPlanes(offset);  // write mode 1 copies latches
      v.WritePlanes(offset, value);
    }
    value = static_cast<uint8_t>(value * 5 + 1);
    benchmark::DoNotOptimize(v.Pixel(1, 1));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Video::kPlaneBytes * 8);
}
BENCHMARK(BM_WritePlanesFullScreen)->DenseRange(0, 3);

// Opaque text's path: the screen filled with cells a pixel row at a time,
// one run of 80 cells for each text line.
void BM_ColourCellsFullScreen(benchmark::State& state) {
  Video v;
  v.SetGraphics(true);
  uint8_t bits[80 * 16], attributes[80];
  for (int i = 0; i < 80 * 16; ++i) bits[i] = static_cast<uint8_t>(i * 37);
  for (int i = 0; i < 80; ++i) attributes[i] = static_cast<uint8_t>(i < 40 ? 0x1E : 0x70 + i % 3);
  for (auto _ : state) {
    for (int y = 0; y < Video::kHeight; y += 16)
      v.WriteColourCells(0, y, 16, 80, bits, 16, attributes);
    benchmark::DoNotOptimize(v.Pixel(1, 1));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * Video::kWidth *
                          Video::kHeight);
}
BENCHMARK(BM_ColourCellsFullScreen);

}  // namespace
}  // namespace veltrane::platform
