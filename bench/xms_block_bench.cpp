// An extended-memory block the size of the editor's store for the
// 30000-line source (3575 KB), allocated, written in full in 122-byte line
// slots as loading does, and freed: fresh zero pages each round.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/xms_driver.h"

namespace veltrane {
namespace {

void BM_XmsStoreBlockWrittenInFull(benchmark::State& state) {
  constexpr uint16_t kKb = 3575;
  constexpr uint32_t kSlot = 122;
  platform::XmsDriver xms(16384);
  uint8_t slot[kSlot];
  std::memset(slot, 'a', sizeof slot);
  for (auto _ : state) {
    const uint16_t h = xms.Allocate(kKb);
    if (h == 0) {
      state.SkipWithError("no block");
      break;
    }
    platform::XmsMoveRequest put;
    put.length = kSlot;
    put.sourcePointer = slot;
    put.destHandle = h;
    for (uint32_t at = 0; at + kSlot <= kKb * 1024u; at += kSlot) {
      put.destOffset = at;
      xms.Move(put);
    }
    xms.Free(h);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kKb * 1024);
}
BENCHMARK(BM_XmsStoreBlockWrittenInFull)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltrane
