// How long a large source file takes to open into an editor window and to
// be saved again: 30000 lines, 1.2 MB, on a scratch drive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "editor/edit_window.h"
#include "editor/text_editor.h"
#include "scratch_machine.h"

namespace veltrane::editor {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kPlacement[4] = {70, 100, 60, 15};
constexpr int kLines = 30000;
constexpr size_t kFileBytes = 1200 * 1000;

// The scratch drive with the file, and a machine whose C: it is.
struct Bench : bench::ScratchMachine {
  Bench() : ScratchMachine("bench") { WriteFile(); }

  // Assembly-looking lines, some with labels and TABs, each padded (or cut)
  // to 38 bytes so that with CR LF the file has exactly its size.
  void WriteFile() const {
    constexpr size_t kLineBytes = kFileBytes / kLines - 2;
    std::string bytes;
    bytes.reserve(kFileBytes);
    std::mt19937 rng(7);
    for (int i = 0; i < kLines; ++i) {
      std::string line = (i % 5 == 0) ? "L" + std::to_string(i) + ":" : "";
      line += "\tmov\tr" + std::to_string(rng() % 8) + ",#" + std::to_string(rng() % 256);
      line += std::string(static_cast<size_t>(rng() % 6), ' ') + "; step " + std::to_string(i);
      line.resize(kLineBytes, '.');
      bytes += line + "\r\n";
    }
    std::ofstream(dir / "BIG.ASM", std::ios::binary) << bytes;
  }
};

void BM_OpenLargeFileIntoWindow(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    std::unique_ptr<EditWindow> w(EditWindow::Make(kPlacement, "BIG.ASM"));
    benchmark::DoNotOptimize(w->editor->totalLines);
    if (w->editor->totalLines != kLines || !w->shortenedFrom.empty())
      state.SkipWithError("file not loaded whole");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_OpenLargeFileIntoWindow)->Unit(benchmark::kMillisecond);

void BM_SaveLargeFileFromWindow(benchmark::State& state) {
  Bench b;
  std::unique_ptr<EditWindow> w(EditWindow::Make(kPlacement, "BIG.ASM"));
  // A shortened text would stop to ask before going over its file.
  if (!w->shortenedFrom.empty()) state.SkipWithError("file not loaded whole");
  for (auto _ : state) {
    w->editor->SetLine(1, "; changed");
    if (!w->SaveFile()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_SaveLargeFileFromWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltrane::editor
