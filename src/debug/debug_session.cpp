#include "debug/debug_session.h"

#include <algorithm>
#include <array>

#include "hc11/disassembler.h"
#include "platform/dos_path.h"
#include "platform/gb2312_codec.h"
#include "debug/hex_text.h"
#include "debug/sim_serial_line.h"
#include "sim11/s19.h"

namespace veltrane::debug {

namespace {

// A full-speed slice: a fixed number of cycles where runs must be the same
// everywhere, else as many chunks as fit in a share of host time.
constexpr uint64_t kFixedSliceCycles = 200000;
constexpr uint64_t kChunkCycles = 4000;
constexpr uint64_t kFullSpeedMicros = 15000;
// The most chip time one real-time slice catches up; a host that falls
// further behind drops the rest rather than stalling the IDE.
constexpr uint64_t kMaxLagDivisor = 10;  // a tenth of a second

constexpr uint8_t kRts = 0x39;
constexpr uint8_t kRti = 0x3B;

enum class Access : uint8_t { kRead, kWrite, kBoth };

// How the instruction whose bytes are given uses memory: only writes it
// (stores, pushes, calls), reads and writes it (read-modify-write), or
// reads it.
Access AccessOf(const std::array<uint8_t, 5>& bytes, uint16_t pc) {
  const hc11::Decoded d = hc11::Decode(bytes, pc);
  if (d.form == nullptr) return Access::kRead;
  const std::string_view m = d.form->mnemonic;
  static constexpr std::string_view kWriters[] = {"STAA", "STAB", "STD",  "STS",  "STX",
                                                  "STY",  "CLR",  "PSHA", "PSHB", "PSHX",
                                                  "PSHY", "JSR",  "BSR",  "SWI",  "WAI"};
  static constexpr std::string_view kModifiers[] = {"INC", "DEC", "NEG", "COM",  "ASL", "ASR",
                                                    "LSR", "ROL", "ROR", "BSET", "BCLR"};
  for (std::string_view w : kWriters)
    if (m == w) return Access::kWrite;
  for (std::string_view w : kModifiers)
    if (m == w) return Access::kBoth;
  return Access::kRead;
}

}  // namespace

// Told of each instruction and interrupt entry while a run needs to know
// them: the instruction that made a data access, a subroutine's return, an
// interrupt breakpoint's entry.
class Session::Tracer : public sim11::TraceSink {
 public:
  explicit Tracer(Session& s) : s_(s) {}
  void Instruction(uint16_t pc, std::span<const uint8_t> bytes, const sim11::Registers& r,
                   uint64_t) override {
    lastPc = pc;
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), last.size()), last.begin());
    entered = false;
    if (s_.goal_ == Goal::kStepOut && (bytes[0] == kRts || bytes[0] == kRti) && r.sp > s_.goalSp_) {
      returned = true;
      s_.chip_->RequestStop();
    }
  }
  void Illegal(uint16_t, std::span<const uint8_t>) override {}
  void Entry(std::string_view name, uint16_t, const sim11::Registers&, uint64_t) override {
    entered = true;
    for (size_t i = 0; i < s_.interrupts_.size(); ++i) {
      const Breakpoint& b = s_.breakpoints_[s_.interrupts_[i].index];
      if (sim11::InfoOf(b.source).name == name) {
        interrupt = static_cast<int>(i);
        s_.chip_->RequestStop();
      }
    }
  }
  void WaitStart(bool, const sim11::Registers&, uint64_t) override {}
  void WaitEnd(const sim11::Registers&, uint64_t) override {}

  uint16_t lastPc = 0;
  std::array<uint8_t, 5> last{};
  bool entered = false;   // an interrupt entry came after the last instruction
  bool returned = false;  // the subroutine stepped out of has returned
  int interrupt = -1;     // the interrupt breakpoint whose entry came

 private:
  Session& s_;
};

Session::Session(std::function<uint64_t()> micros, bool fixedSlices)
    : micros_(std::move(micros)), fixedSlices_(fixedSlices) {}

Session::~Session() { Unload(); }

SymbolLookup Session::Symbols() const {
  return [this](std::string_view name) -> std::optional<uint16_t> {
    return map_ ? map_->SymbolValue(name) : std::nullopt;
  };
}

std::optional<uint32_t> Session::Value(std::string_view text) const {
  return ParseValue(text, Symbols());
}

bool Session::Load(const ChipSetup& setup, std::string_view s19, std::optional<LineMap> map,
                   const std::string& source, std::string& error) {
  sim11::S19Error e;
  const std::optional<sim11::S19Image> image = sim11::ParseS19(s19, e);
  const auto say = [&](const sim11::S19Error& why) {
    error = why.line > 0 ? "line " + std::to_string(why.line) + ": " + why.message : why.message;
    return false;
  };
  if (!image) return say(e);
  ChipSetup s = setup;
  if (s.profile == nullptr) s.profile = &sim11::ProfileE9();
  auto mcu = std::make_unique<sim11::Mcu>(*s.profile, s.mode, s.eclockHz);
  // A part reset in bootstrap mode gets the program over its serial line
  // from its own loader; the S19 only has to fit the part's RAM.
  const bool bootstrap = s.mode == sim11::OperatingMode::kBootstrap;
  if (bootstrap) {
    for (const sim11::S19Record& r : image->data)
      for (size_t i = 0; i < r.bytes.size(); ++i)
        if (r.address + i >= s.profile->ramSize) {
          e.line = r.line;
          e.message = "$" + Hex4(static_cast<uint32_t>(r.address + i)) +
                      " is past the RAM the bootstrap loader fills";
          return say(e);
        }
  } else if (!sim11::LoadS19(mcu->chip, *image, e)) {
    return say(e);
  }
  Unload();
  setup_ = s;
  mcu_ = std::move(mcu);
  chip_ = &mcu_->chip;
  if (bootstrap) {
    loader_ = std::make_unique<sim11::Bootloader>(*mcu_);
    loader_->Install();
  } else {
    monitor_ = std::make_unique<sim11::Monitor>(*mcu_);
    monitor_->Install();
  }
  SciWire::The().Attach(mcu_.get());
  tracer_ = std::make_unique<Tracer>(*this);
  map_ = std::move(map);
  source_ = source;
  for (Breakpoint& b : breakpoints_) b.hits = 0;
  armed_ = false;
  state_ = SessionState::kStopped;
  stop_ = {StopCause::kLoaded};
  goal_ = Goal::kRun;
  previous_ = chip_->Regs();
  stopwatchBase_ = chip_->Cycles();
  return true;
}

void Session::Unload() {
  if (mcu_) SciWire::The().Attach(nullptr);
  monitor_.reset();
  loader_.reset();
  mcu_.reset();
  chip_ = nullptr;
  tracer_.reset();
  map_.reset();
  source_.clear();
  state_ = SessionState::kEmpty;
  stop_ = {};
  armed_ = false;
}

bool Session::BelongsToProgram(const Breakpoint& b) const {
  if (!Loaded()) return false;
  if (b.kind == BreakKind::kLine) return map_ && map_->HasFile(b.file);
  return platform::EqualNoCase(b.file, source_);
}

std::optional<uint16_t> Session::AddressOf(const Breakpoint& b) const {
  if (b.kind == BreakKind::kLine) return map_ ? map_->AddressOf(b.file, b.line) : std::nullopt;
  if (b.kind != BreakKind::kAddress) return std::nullopt;
  const std::optional<uint32_t> v = Value(b.where);
  if (!v || *v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

std::string Session::Problem(size_t index) const {
  return index < problems_.size() ? problems_[index] : std::string();
}

void Session::Arm() {
  code_.clear();
  data_.clear();
  interrupts_.clear();
  problems_.assign(breakpoints_.size(), std::string());
  for (size_t i = 0; i < breakpoints_.size(); ++i) {
    const Breakpoint& b = breakpoints_[i];
    if (!b.enabled || !BelongsToProgram(b)) continue;
    Armed a{i, 0, 0, std::nullopt, {}};
    if (!b.condition.empty()) {
      std::string why;
      a.condition = Condition::Parse(b.condition, Symbols(), why);
      // A condition that does not read stops every time rather than never.
      if (!a.condition) problems_[i] = why;
    }
    switch (b.kind) {
      case BreakKind::kLine:
      case BreakKind::kAddress: {
        const std::optional<uint16_t> at = AddressOf(b);
        if (!at) {
          problems_[i] = b.kind == BreakKind::kLine ? "no code on or below the line"
                                                    : "'" + b.where + "' is not an address";
          continue;
        }
        a.first = a.last = *at;
        code_.push_back(std::move(a));
        break;
      }
      case BreakKind::kRead:
      case BreakKind::kWrite:
      case BreakKind::kChange: {
        const size_t dash = b.where.find('-');
        const std::optional<uint32_t> from = Value(b.where.substr(0, dash));
        const std::optional<uint32_t> to =
            dash == std::string::npos ? from : Value(b.where.substr(dash + 1));
        if (!from || !to || *from > 0xFFFF || *to > 0xFFFF || *to < *from) {
          problems_[i] = "'" + b.where + "' is not an address range";
          continue;
        }
        a.first = static_cast<uint16_t>(*from);
        a.last = static_cast<uint16_t>(*to);
        for (uint32_t x = a.first; x <= a.last; ++x)
          a.seen.push_back(chip_->Peek(static_cast<uint16_t>(x)));
        data_.push_back(std::move(a));
        break;
      }
      case BreakKind::kInterrupt:
        interrupts_.push_back(std::move(a));
        break;
    }
  }
  armed_ = true;
}

void Session::ArmChip(bool withStopAddresses) {
  chip_->ClearStopAddresses();
  if (withStopAddresses) {
    for (const Armed& a : code_) chip_->AddStopAddress(a.first);
    if (goal_ == Goal::kStepOver || goal_ == Goal::kRunTo) chip_->AddStopAddress(goalAddress_);
  }
  chip_->ClearWatches();
  for (const Armed& a : data_) chip_->AddWatch(a.first, a.last);
  const bool traced = goal_ == Goal::kStepOut || !data_.empty() || !interrupts_.empty();
  tracer_->returned = false;
  tracer_->interrupt = -1;
  chip_->SetTrace(traced ? tracer_.get() : nullptr);
}

void Session::Begin(Goal goal) {
  previous_ = chip_->Regs();
  userStop_ = false;
  goal_ = goal;
  state_ = SessionState::kRunning;
  paceMicros_ = micros_();
  paceCycles_ = chip_->Cycles();
  if (!armed_) Arm();
}

void Session::Finish(StopCause cause, int breakpoint) {
  const bool ended = cause == StopCause::kIllegal || cause == StopCause::kMonitorReturn ||
                     cause == StopCause::kIdle || cause == StopCause::kUnhandled;
  state_ = ended ? SessionState::kEnded : SessionState::kStopped;
  stop_.cause = cause;
  stop_.breakpoint = breakpoint;
  goal_ = Goal::kRun;
  userStop_ = false;
  ArmChip(true);
}

void Session::PrimeStep() {
  chip_->ClearStopAddresses();
  const sim11::Stop s = chip_->Run(chip_->Cycles() + 1);
  if (!Handle(s)) ArmChip(true);
}

bool Session::Handle(const sim11::Stop& stop) {
  using sim11::StopReason;
  const sim11::Registers& r = chip_->Regs();
  const auto hit = [this](Armed& a) {
    Breakpoint& b = breakpoints_[a.index];
    if (a.condition && !a.condition->Holds(*chip_)) return false;
    ++b.hits;
    return b.hits > b.pass;
  };
  switch (stop.reason) {
    case StopReason::kNone:
    case StopReason::kCycles:
      return false;
    case StopReason::kAddress: {
      int stopping = -1;
      for (Armed& a : code_)
        if (a.first == stop.address && hit(a) && stopping < 0) stopping = static_cast<int>(a.index);
      if (stopping >= 0) {
        Finish(StopCause::kBreakpoint, stopping);
        return true;
      }
      if (goal_ == Goal::kRunTo && stop.address == goalAddress_) {
        Finish(StopCause::kStep);
        return true;
      }
      if (goal_ == Goal::kStepOver && stop.address == goalAddress_ && r.sp == goalSp_) {
        Finish(StopCause::kStep);
        return true;
      }
      return false;
    }
    case StopReason::kAccess: {
      const Access access =
          tracer_->entered ? Access::kWrite : AccessOf(tracer_->last, tracer_->lastPc);
      int stopping = -1;
      for (Armed& a : data_) {
        if (stop.address < a.first || stop.address > a.last) continue;
        const Breakpoint& b = breakpoints_[a.index];
        bool counts = false;
        if (b.kind == BreakKind::kChange) {
          for (uint32_t x = a.first; x <= a.last; ++x) {
            const uint8_t now = chip_->Peek(static_cast<uint16_t>(x));
            uint8_t& seen = a.seen[x - a.first];
            if (now != seen) counts = true;
            seen = now;
          }
        } else {
          counts = b.kind == BreakKind::kRead ? access != Access::kWrite : access != Access::kRead;
        }
        if (counts && hit(a) && stopping < 0) stopping = static_cast<int>(a.index);
      }
      if (stopping >= 0) {
        stop_.address = stop.address;
        Finish(StopCause::kBreakpoint, stopping);
        return true;
      }
      return false;
    }
    case StopReason::kRequested: {
      if (userStop_) {
        Finish(StopCause::kUser);
        return true;
      }
      if (tracer_->returned) {
        tracer_->returned = false;
        Finish(StopCause::kStep);
        return true;
      }
      if (tracer_->interrupt >= 0) {
        Armed& a = interrupts_[static_cast<size_t>(tracer_->interrupt)];
        tracer_->interrupt = -1;
        if (hit(a)) {
          Finish(StopCause::kBreakpoint, static_cast<int>(a.index));
          return true;
        }
      }
      return false;
    }
    case StopReason::kIdle:
      Finish(StopCause::kIdle);
      return true;
    case StopReason::kMonitorReturn:
      Finish(StopCause::kMonitorReturn);
      return true;
    case StopReason::kIllegalOpcode:
      stop_.address = stop.address;
      stop_.prefix = stop.prefix;
      stop_.opcode = stop.opcode;
      Finish(StopCause::kIllegal);
      return true;
    case StopReason::kUnhandledInterrupt:
      stop_.address = stop.address;
      stop_.vector = stop.vector;
      Finish(StopCause::kUnhandled);
      return true;
    case StopReason::kEndOfInput:
      Finish(StopCause::kIdle);
      return true;
  }
  return false;
}

void Session::Reset() {
  if (!Loaded()) return;
  chip_->Reset();
  // The board's monitor (or the part's bootstrap loader) comes first after
  // a reset, as after the load.
  if (monitor_) monitor_->Install();
  if (loader_) loader_->Install();
  for (Breakpoint& b : breakpoints_) b.hits = 0;
  armed_ = false;
  previous_ = chip_->Regs();
  goal_ = Goal::kRun;
  state_ = SessionState::kStopped;
  stop_ = {StopCause::kReset};
  stopwatchBase_ = chip_->Cycles();
  Arm();
  ArmChip(true);
}

void Session::Run() {
  if (!Loaded() || state_ == SessionState::kRunning) return;
  if (state_ == SessionState::kEnded) Reset();
  // From the place the program was loaded or reset at, a breakpoint there
  // stops it at once; from any other stop the instruction there runs first.
  const bool fresh = stop_.cause == StopCause::kLoaded || stop_.cause == StopCause::kReset;
  Begin(Goal::kRun);
  ArmChip(true);
  if (!fresh) PrimeStep();
}

void Session::StepInto() {
  if (!Loaded() || state_ == SessionState::kRunning) return;
  if (state_ == SessionState::kEnded) return;
  Begin(Goal::kWaitEnd);
  if (chip_->Waiting()) {
    // The wait goes on, in slices, until an interrupt ends it.
    ArmChip(false);
    return;
  }
  goal_ = Goal::kRun;
  ArmChip(false);
  const sim11::Stop s = chip_->Run(chip_->Cycles() + 1);
  if (!Handle(s)) Finish(StopCause::kStep);
}

void Session::StepOver() {
  if (!Loaded() || state_ != SessionState::kStopped) return;
  const sim11::Registers& r = chip_->Regs();
  std::array<uint8_t, 5> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = chip_->Peek(static_cast<uint16_t>(r.pc + i));
  const hc11::Decoded d = hc11::Decode(bytes, r.pc);
  if (d.form == nullptr || (d.form->mnemonic != "JSR" && d.form->mnemonic != "BSR")) {
    StepInto();
    return;
  }
  Begin(Goal::kStepOver);
  goalAddress_ = static_cast<uint16_t>(r.pc + d.length);
  goalSp_ = r.sp;
  ArmChip(true);
  PrimeStep();
}

void Session::StepOut() {
  if (!Loaded() || state_ != SessionState::kStopped) return;
  Begin(Goal::kStepOut);
  goalSp_ = chip_->Regs().sp;
  ArmChip(true);
  PrimeStep();
}

void Session::RunTo(uint16_t address) {
  if (!Loaded() || state_ == SessionState::kRunning) return;
  if (state_ == SessionState::kEnded) Reset();
  Begin(Goal::kRunTo);
  goalAddress_ = address;
  ArmChip(true);
  PrimeStep();
}

void Session::Stop() {
  if (state_ != SessionState::kRunning) return;
  Finish(StopCause::kUser);
}

void Session::SetFullSpeed(bool on) {
  fullSpeed_ = on;
  if (chip_) {
    paceMicros_ = micros_();
    paceCycles_ = chip_->Cycles();
  }
}

bool Session::WaitsForever() const {
  return chip_->Waiting() && chip_->NextEventCycle() == sim11::kForever &&
         !(outsideWake_ && outsideWake_());
}

bool Session::Service() {
  if (state_ != SessionState::kRunning) return false;
  if (!armed_) {
    Arm();
    ArmChip(true);
  }
  const uint32_t eclock = setup_.eclockHz;
  const uint64_t start = micros_();
  const auto chunk = [&](uint64_t limit) {
    while (chip_->Cycles() < limit) {
      const sim11::Stop s = chip_->Run(limit);
      if (Handle(s)) return true;
      if (s.reason == sim11::StopReason::kCycles) break;
    }
    if (goal_ == Goal::kWaitEnd && !chip_->Waiting()) {
      Finish(StopCause::kStep);
      return true;
    }
    if (WaitsForever()) {
      Finish(StopCause::kIdle);
      return true;
    }
    return false;
  };
  if (fullSpeed_) {
    if (fixedSlices_) return chunk(chip_->Cycles() + kFixedSliceCycles);
    do {
      if (chunk(chip_->Cycles() + kChunkCycles)) return true;
    } while (micros_() - start < kFullSpeedMicros && !(yield_ && yield_()));
    return false;
  }
  const uint64_t maxLag = std::max<uint64_t>(eclock / kMaxLagDivisor, 1);
  uint64_t target = paceCycles_ + (start - paceMicros_) * eclock / 1000000;
  if (target > chip_->Cycles() + maxLag) {
    paceMicros_ = start;
    paceCycles_ = chip_->Cycles() + maxLag;
    target = paceCycles_;
  }
  if (target <= chip_->Cycles()) return false;
  return chunk(target);
}

uint64_t Session::Stopwatch() const { return chip_ ? chip_->Cycles() - stopwatchBase_ : 0; }

void Session::ResetStopwatch() {
  if (chip_) stopwatchBase_ = chip_->Cycles();
}

std::string StopText(const Session& s) {
  using platform::Gb;
  const sim11::Chip* chip = s.Chip();
  if (chip == nullptr) return Gb("没有装入程序");
  const StopInfo& stop = s.LastStop();
  std::string why;
  switch (stop.cause) {
    case StopCause::kNone:
    case StopCause::kLoaded:
      why = Gb("已装入, 复位");
      break;
    case StopCause::kReset:
      why = Gb("复位");
      break;
    case StopCause::kStep:
      why = Gb("单步");
      break;
    case StopCause::kBreakpoint:
      why = Gb("断点 ") +
            (stop.breakpoint >= 0 &&
                     static_cast<size_t>(stop.breakpoint) < s.Breakpoints().size()
                 ? WhereText(s.Breakpoints()[static_cast<size_t>(stop.breakpoint)])
                 : std::string());
      break;
    case StopCause::kUser:
      why = Gb("已停止");
      break;
    case StopCause::kIllegal:
      why = Gb("非法操作码 ") + (stop.prefix ? "$" + Hex2(stop.prefix) + " " : "") +
            "$" + Hex2(stop.opcode) + Gb(" 在 $") + Hex4(stop.address);
      break;
    case StopCause::kMonitorReturn:
      why = Gb("程序结束 (SWI)");
      break;
    case StopCause::kIdle:
      why = Gb("程序等待, 无中断可唤醒");
      break;
    case StopCause::kUnhandled:
      why = std::string(sim11::VectorName(stop.vector)) + Gb(" 在 $") + Hex4(stop.address) +
            Gb(", 没有处理程序 ($") + Hex4(stop.vector) + ")";
      break;
  }
  return why + "  PC=" + Hex4(chip->Regs().pc) + "  E=" +
         std::to_string(chip->CyclesSinceReset());
}

}  // namespace veltrane::debug
