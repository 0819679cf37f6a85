// How long a 30000-line assembly source takes to print into a file, as
// plain text and as PostScript. bench/print_compare.sh measures the same
// file with enscript beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/machine.h"
#include "print/print_engine.h"
#include "print/printer_settings.h"

namespace veltrane::print {
namespace {

namespace fs = std::filesystem;

constexpr int kLines = 30000;

// A scratch drive holding the source, and a machine whose C: it is.
struct Bench {
  fs::path dir;
  std::unique_ptr<platform::Machine> machine;
  size_t sourceBytes = 0;

  Bench() {
    std::random_device rd;
    dir = fs::temp_directory_path() /
          ("veltrane-print-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    std::ofstream out(dir / "SRC.ASM", std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      const std::string line = "L" + std::to_string(i) + ":\tLDAA\t#(" + std::to_string(i % 256) +
                               ")\t; load \\ step " + std::to_string(i) + "\r\n";
      out << line;
      sourceBytes += line.size();
    }
    out.close();
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = dir.string();
    machine = std::make_unique<platform::Machine>(cfg);
  }
  ~Bench() {
    machine.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void PrintAs(benchmark::State& state, PrinterType type) {
  Bench bench;
  PrinterSettings settings;
  settings.printerType = static_cast<uint8_t>(type);
  settings.toFile = 1;
  settings.outFileName = "OUT.PRN";
  for (auto _ : state) {
    PrintEngine engine(settings);
    if (!engine.Print("SRC.ASM")) state.SkipWithError("the job failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench.sourceBytes));
}

void BM_PrintPlainText30000Lines(benchmark::State& state) {
  PrintAs(state, PrinterType::kPlainText);
}
BENCHMARK(BM_PrintPlainText30000Lines)->Unit(benchmark::kMillisecond);

void BM_PrintPostScript30000Lines(benchmark::State& state) {
  PrintAs(state, PrinterType::kPostScript);
}
BENCHMARK(BM_PrintPostScript30000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltrane::print
