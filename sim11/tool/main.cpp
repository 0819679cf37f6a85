// SIM11: runs an S19 file on a simulated 68HC11.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "options.h"
#include "sim11/bootloader.h"
#include "sim11/mcu.h"
#include "sim11/monitor.h"
#include "sim11/s19.h"
#include "terminal.h"
#include "trace_printer.h"

namespace {

using namespace sim11;

int Usage(const std::string& message) {
  std::fprintf(stderr, "SIM11: %s (SIM11 --help shows the options)\n", message.c_str());
  return 2;
}

void Set(Registers& r, const std::string& reg, uint16_t v) {
  if (reg == "A") r.a = static_cast<uint8_t>(v);
  else if (reg == "B") r.b = static_cast<uint8_t>(v);
  else if (reg == "D") r.SetD(v);
  else if (reg == "X") r.x = v;
  else if (reg == "Y") r.y = v;
  else if (reg == "SP") r.sp = v;
  else if (reg == "PC") r.pc = v;
  else if (reg == "CCR") r.ccr = static_cast<uint8_t>(v);
}

// Runs to `until`: in slices of 10 ms of E clock when paced to the wall
// clock or when input comes from a terminal (which is looked at between
// them), else in one go.
Stop RunFor(Mcu& mcu, uint64_t until, const tool::Options& o, bool sliced) {
  Chip& chip = mcu.chip;
  if (!o.realtime && !sliced) return chip.Run(until);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const uint64_t first = chip.Cycles();
  const uint64_t slice = std::max<uint64_t>(1, o.eclock / 100);
  for (;;) {
    const uint64_t next = until - chip.Cycles() > slice ? chip.Cycles() + slice : until;
    const Stop stop = chip.Run(next);
    if (stop.reason != StopReason::kCycles || chip.Cycles() >= until) return stop;
    std::fflush(stdout);
    mcu.sci.PollHost(chip.Clock());
    if (!o.realtime) continue;
    const double seconds = static_cast<double>(chip.Cycles() - first) / static_cast<double>(o.eclock);
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds)));
  }
}

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = tool::ParseOptions(args, error);
  if (!options) return Usage(error);
  const tool::Options& o = *options;
  if (o.help) {
    std::fputs(tool::kUsage, stdout);
    return 0;
  }
  const bool bootstrap = o.mode == OperatingMode::kBootstrap;
  std::optional<S19Image> image;
  S19Error s19Error;
  if (!o.file.empty()) {
    std::ifstream in(o.file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "SIM11: cannot read %s: %s\n", o.file.c_str(), std::strerror(errno));
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    image = ParseS19(text.str(), s19Error);
  }
  Mcu mcu(*o.chip, o.mode, o.eclock);
  Chip& chip = mcu.chip;
  if (o.config) {
    chip.SetConfigCell(*o.config);
    chip.Reset();
  }
  if (!o.file.empty() && (!image || !LoadS19(chip, *image, s19Error))) {
    if (s19Error.line)
      std::fprintf(stderr, "SIM11: %s:%d: %s\n", o.file.c_str(), s19Error.line,
                   s19Error.message.c_str());
    else
      std::fprintf(stderr, "SIM11: %s: %s\n", o.file.c_str(), s19Error.message.c_str());
    return 1;
  }
  int input = STDIN_FILENO;
  if (!o.sciIn.empty()) {
    input = ::open(o.sciIn.c_str(), O_RDONLY);
    if (input < 0) {
      std::fprintf(stderr, "SIM11: cannot read %s: %s\n", o.sciIn.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // In bootstrap mode the boot ROM's loader runs from reset (the S19, when
  // given, is what RAM and EEPROM held before); else the monitor, unless
  // told not to.
  std::optional<Monitor> monitor;
  std::optional<Bootloader> bootloader;
  if (bootstrap) {
    bootloader.emplace(mcu);
    bootloader->Install();
  } else if (o.monitor) {
    monitor.emplace(mcu);
    monitor->Install();
  }
  for (const auto& [channel, volts] : o.adc) mcu.adc.SetVoltage(channel, volts, chip.Clock());
  for (const auto& [reg, value] : o.set) Set(chip.Regs(), reg, value);
  for (uint16_t a : o.until) chip.AddStopAddress(a);
  tool::TracePrinter printer(stderr);
  if (o.trace) chip.SetTrace(&printer);
  const bool typed = ::isatty(input);
  tool::Terminal terminal(input, !typed && !o.realtime, stdout,
                          o.trace || o.realtime || ::isatty(STDOUT_FILENO));
  mcu.sci.SetHost(&terminal, o.sciStream ? SciPacing::kStream : SciPacing::kFlowControlled,
                  chip.Clock());
  mcu.sci.SetStopAtEndOfInput(!o.cycles);

  const Stop stop = RunFor(mcu, o.cycles ? *o.cycles : kForever, o, typed);
  mcu.sci.FinishSending();
  std::fflush(stderr);
  if (o.regs) std::printf("%s\n", FormatRegisters(chip.Regs(), chip.Cycles()).c_str());
  std::fflush(stdout);
  switch (stop.reason) {
    case StopReason::kUnhandledInterrupt: {
      const std::string name(VectorName(stop.vector));
      if (bootloader && chip.VectorAddress(stop.vector) != stop.vector &&
          stop.vector >= kFirstPseudoVectored && stop.vector <= kLastPseudoVectored)
        std::fprintf(stderr,
                     "SIM11: %s at $%04X and no handler: nothing loaded in its pseudo-vector "
                     "$%04X\n",
                     name.c_str(), stop.address, PseudoVectorOf(stop.vector));
      else if (monitor && chip.Peek16(stop.vector) == PseudoVectorOf(stop.vector))
        std::fprintf(stderr,
                     "SIM11: %s at $%04X and no handler: nothing at $%04X nor in its "
                     "pseudo-vector $%04X\n",
                     name.c_str(), stop.address, stop.vector, PseudoVectorOf(stop.vector));
      else
        std::fprintf(stderr, "SIM11: %s at $%04X and no handler at $%04X\n", name.c_str(),
                     stop.address, stop.vector);
      return 1;
    }
    case StopReason::kIllegalOpcode: {
      char where[64];
      if (bootloader && chip.VectorAddress(kVectorIllegal) != kVectorIllegal)
        std::snprintf(where, sizeof where, "nothing loaded in its pseudo-vector $%04X",
                      PseudoVectorOf(kVectorIllegal));
      else
        std::snprintf(where, sizeof where, "no vector at $FFF8");
      if (stop.prefix)
        std::fprintf(stderr, "SIM11: illegal opcode $%02X $%02X at $%04X and %s\n", stop.prefix,
                     stop.opcode, stop.address, where);
      else
        std::fprintf(stderr, "SIM11: illegal opcode $%02X at $%04X and %s\n", stop.opcode,
                     stop.address, where);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
