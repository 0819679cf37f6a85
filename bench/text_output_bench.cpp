// Text output speed: a mixed Chinese/ASCII line through the graphics kernel,
// and a full 80-column line straight into the planes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
#include "screen/xms.h"

namespace {

using namespace veltrane;

// A machine with the font loaded: in extended memory, or (xmsKb 0) in heap
// rows with level-2 characters from the file.
class FontMachine {
 public:
  explicit FontMachine(uint32_t xmsKb) : machine_(Config(xmsKb)) {
    screen::XmsPresent = screen::XmsDetect() ? 1 : 0;
    screen::InitTextOutput();
    ok_ = screen::OpenFontFile("Z:\\HZK16");
    screen::LoadFont();
    int driver = screen::kernel::kDriverVga, mode = screen::kernel::kModeVgaHi;
    screen::kernel::InitGraph(driver, mode, "");
  }
  ~FontMachine() {
    screen::kernel::CloseGraph();
    screen::FreeFont();
    screen::XmsPresent = 0;
  }
  bool ok() const { return ok_; }

 private:
  static platform::MachineConfig Config(uint32_t xmsKb) {
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.xmsKb = xmsKb;
    // hzk16 is generated next to the benchmark binary.
    const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    cfg.dos.homeDir = dir;
    cfg.dos.startDir = dir;
    return cfg;
  }
  platform::Machine machine_;
  bool ok_ = false;
};

// 40 bytes: 12 level-1 characters and 16 ASCII bytes.
const std::string& MixedLine() {
  static const std::string line = platform::Gb("文件 File 编辑 Edit 汇编程序 Ok 串口通信");
  return line;
}

void BM_OutTextMixedLine(benchmark::State& state) {
  FontMachine m(static_cast<uint32_t>(state.range(0)));
  if (!m.ok()) return state.SkipWithError("no hzk16");
  const std::string& line = MixedLine();
  for (auto _ : state) screen::OutText(8, 100, line, 15);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_OutTextMixedLine)->Arg(16384)->Arg(0);

void BM_PutTextFullLine(benchmark::State& state) {
  FontMachine m(static_cast<uint32_t>(state.range(0)));
  if (!m.ok()) return state.SkipWithError("no hzk16");
  std::string line = MixedLine() + MixedLine();
  line.resize(80, ' ');
  for (auto _ : state) screen::PutText(0, 200, line, 0x1E);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_PutTextFullLine)->Arg(16384)->Arg(0);

}  // namespace
