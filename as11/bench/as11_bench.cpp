// AS11 on a generated 30000-line source beside Debian's m68hc11-as +
// m68hc11-objcopy -O srec on its GNU-syntax twin. Run build/as11/as11_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "support/gnu_twin.h"

namespace as11::test {
namespace {

constexpr int kLines = 30000;

const TwinLines& Program() {
  static const TwinLines p = GeneratedProgram(kLines);
  return p;
}

// The sources on disk, checked once: both assemblers accept them.
const ScratchDir& Sources() {
  static const ScratchDir dir;
  static const bool ready = [] {
    dir.Write("BENCH.ASM", Program().motorola);
    dir.Write("bench.s", Program().gnu);
    const ProgramResult as11 = RunProgram({AS11_BINARY, "BENCH.ASM", "-no"}, dir.Path());
    const ProgramResult gnu = RunProgram({M68HC11_AS, "-o", "bench.o", "bench.s"}, dir.Path());
    if (as11.status != 0 || gnu.status != 0) {
      std::cerr << as11.output.substr(0, 2000) << gnu.output.substr(0, 2000);
      std::abort();
    }
    return true;
  }();
  (void)ready;
  return dir;
}

void InProcess(benchmark::State& state) {
  MemoryReader reader;
  reader.files["BENCH.ASM"] = Program().motorola;
  for (auto _ : state) {
    Assembly a = Assemble("BENCH.ASM", reader);
    benchmark::DoNotOptimize(a.segments);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(InProcess)->Unit(benchmark::kMillisecond);

void As11Command(benchmark::State& state) {
  const ScratchDir& dir = Sources();
  for (auto _ : state) {
    const ProgramResult r = RunProgram({AS11_BINARY, "BENCH.ASM", "-no"}, dir.Path());
    if (r.status != 0) state.SkipWithError("AS11 failed");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(As11Command)->Unit(benchmark::kMillisecond)->UseRealTime();

void GnuAsAndObjcopy(benchmark::State& state) {
  const ScratchDir& dir = Sources();
  for (auto _ : state) {
    const ProgramResult as = RunProgram({M68HC11_AS, "-o", "bench.o", "bench.s"}, dir.Path());
    const ProgramResult copy =
        RunProgram({M68HC11_OBJCOPY, "-O", "srec", "bench.o", "bench.s19"}, dir.Path());
    if (as.status != 0 || copy.status != 0) state.SkipWithError("m68hc11-as failed");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(GnuAsAndObjcopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace as11::test

BENCHMARK_MAIN();
