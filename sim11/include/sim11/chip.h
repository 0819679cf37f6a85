// A 68HC11 microcontroller: its CPU with exact results, flags and E-clock
// cycles, its memory map (a chip profile in expanded, single-chip or
// special bootstrap mode, with INIT's remapping), reset, the interrupt
// system, WAI and STOP, the event scheduler the on-chip peripherals run on,
// and the run loop with its stop conditions.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sim11/chip_profile.h"
#include "sim11/interrupts.h"
#include "sim11/peripheral.h"
#include "sim11/registers.h"

namespace sim11 {

constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();

// E cycles of a hardware interrupt or trap entry: the nine-byte stacking
// and the vector fetch (the same 14 as SWI). Entering from WAI, with the
// registers already stacked, takes the vector fetch alone.
constexpr int kInterruptEntryCycles = 14;
constexpr int kWakeFromWaitCycles = 2;
// The register writes protected after reset are taken only in the first
// 64 E cycles.
constexpr uint64_t kProtectedCycles = 64;
// The bootstrap ROM of a part reset in special bootstrap mode; its last 64
// bytes ($BFC0..$BFFF) are the vectors while the chip runs in a special
// mode.
constexpr uint16_t kBootRomFirst = 0xBF40;
constexpr uint16_t kBootRomLast = 0xBFFF;

enum class StopReason : uint8_t {
  kNone,
  kCycles,         // the cycle limit was reached
  kAddress,        // PC reached a stop address
  kAccess,         // an instruction read or wrote a watched address
  kIdle,           // WAI or STOP with nothing left that could wake it
  kMonitorReturn,  // SWI with no SWI vector loaded: the return to the monitor
  kIllegalOpcode,  // an illegal opcode with no vector loaded: no way on
  kRequested,      // RequestStop
  // An interrupt, trap or COP / clock monitor reset whose vector reaches no
  // routine of the program (only the monitor's default handler).
  kUnhandledInterrupt,
  kEndOfInput,     // the terminal's input ended and the program waits for more
};

struct Stop {
  StopReason reason = StopReason::kNone;
  uint16_t address = 0;  // PC, or the watched address accessed
  uint8_t prefix = 0;    // kIllegalOpcode: the page prefix (0 for page 1)
  uint8_t opcode = 0;    // kIllegalOpcode: the opcode
  uint16_t vector = 0;   // kUnhandledInterrupt: the vector taken
};

// Told of each step when tracing. The registers are those after the step.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // An instruction at `pc` (its bytes as fetched) completed.
  virtual void Instruction(uint16_t pc, std::span<const uint8_t> bytes, const Registers& r,
                           uint64_t cycles) = 0;
  // An illegal opcode at `pc`; its trap's entry follows as an Entry.
  virtual void Illegal(uint16_t pc, std::span<const uint8_t> bytes) = 0;
  // Into an interrupt or trap routine: "IRQ SCI", "XIRQ", "TRAP", "RESET" ...
  virtual void Entry(std::string_view name, uint16_t vector, const Registers& r,
                     uint64_t cycles) = 0;
  // A WAI or STOP instruction started waiting (`stopped`: STOP).
  virtual void WaitStart(bool stopped, const Registers& r, uint64_t cycles) = 0;
  // The wait of a WAI or STOP ended.
  virtual void WaitEnd(const Registers& r, uint64_t cycles) = 0;
  // A step of a firmware routine performed natively at `pc` (`name`: the
  // routine's).
  virtual void Native(uint16_t pc, std::string_view name, const Registers& r, uint64_t cycles) {
    (void)pc, (void)name, (void)r, (void)cycles;
  }
};

// CPU writes into EEPROM go to its programming logic (PPROG), which owns
// what the array holds; with none attached they change nothing.
class EepromPort {
 public:
  virtual ~EepromPort() = default;
  virtual void WriteEeprom(uint16_t address, uint8_t value, uint64_t cycle) = 0;
};

// Firmware performed natively instead of by its code (an evaluation
// board's monitor): opcode fetches in the addresses it was given are its
// steps, and it tells which vectors reach a routine of the program.
class Firmware {
 public:
  virtual ~Firmware() = default;
  // The CPU fetched an opcode at `pc`: the step there, with the registers,
  // memory, cycles (Chip::Spend) and stack of the routine it stands for.
  virtual void Step(uint16_t pc) = 0;
  // The routine `pc` belongs to, for a trace.
  virtual std::string_view NameAt(uint16_t pc) const = 0;
  // True when an interrupt or trap through `vector` reaches a routine of
  // the program rather than the firmware's default handler.
  virtual bool Handles(uint16_t vector) const = 0;
};

enum class MemoryKind : uint8_t { kNone, kRam, kRegisters, kEeprom, kRom, kExternal };

class Chip {
 public:
  Chip(const ChipProfile& profile, OperatingMode mode);
  ~Chip();
  Chip(const Chip&) = delete;
  Chip& operator=(const Chip&) = delete;

  const ChipProfile& Profile() const { return profile_; }
  OperatingMode Mode() const { return mode_; }

  // ---- memory, as a loader or a debugger sees it (no side effects) ----
  // What answers at `address` with the current map.
  MemoryKind KindAt(uint16_t address) const;
  // Stores a byte as a programmer or ROM image would: RAM, EEPROM, ROM and
  // external RAM take it, the register block and unmapped space do not
  // (false). The byte counts as loaded.
  bool Load(uint16_t address, uint8_t value);
  // True once loaded, or written by the program.
  bool IsDefined(uint16_t address) const;
  // The byte a read would give, without touching a peripheral (a
  // register reads as its latch).
  uint8_t Peek(uint16_t address) const;
  // The two bytes from `address` as a word, high byte first.
  uint16_t Peek16(uint16_t address) const {
    return static_cast<uint16_t>(Peek(address) << 8 | Peek(static_cast<uint16_t>(address + 1)));
  }
  // Stores a byte where the map has memory (ROM included) as part of the
  // firmware's image: it does not count as loaded.
  void Preset(uint16_t address, uint8_t value);
  // The register block's latches: where the chip and its peripherals keep
  // each register's plain value ($00..$3F).
  uint8_t& Latch(uint8_t offset) { return latch_[offset & 0x3F]; }
  uint8_t Latch(uint8_t offset) const { return latch_[offset & 0x3F]; }
  uint16_t RegisterBase() const { return regBase_; }
  uint16_t RamBase() const { return ramBase_; }

  // ---- reset and registers ----
  // A reset: the registers, the peripherals and the map as after power on,
  // PC from the reset vector when it is defined, else `Start()`; the cycle
  // counter goes on (0 at the first reset).
  void Reset();
  void ResetThrough(uint16_t vector);  // a COP or clock monitor reset
  void SetStart(uint16_t address) { start_ = address; }
  uint16_t Start() const { return start_; }
  Registers& Regs() { return r_; }
  const Registers& Regs() const { return r_; }
  uint64_t Cycles() const { return cycles_; }
  // E cycles the clocks ran: Cycles() without the time STOP held them. The
  // on-chip peripherals count in this time; an outside peripheral
  // (Attach's `outside`) counts in Cycles().
  uint64_t Clock() const { return cycles_ - stopped_; }
  // The clock at cycle `cycle` (not before the last STOP).
  uint64_t ClockAt(uint64_t cycle) const {
    return wait_ == Wait::kStop ? Clock() : cycle - stopped_;
  }
  // Cycles since the last reset: the time-protected writes look at it.
  uint64_t CyclesSinceReset() const { return cycles_ - resetCycle_; }
  // A register write happens in the last cycle of its instruction, the one
  // before the count the peripherals see: the write of an instruction that
  // ends at cycle 64 is still in the first 64.
  bool InProtectedWindow() const { return CyclesSinceReset() <= kProtectedCycles; }
  // Waiting in WAI or stopped by STOP.
  bool Waiting() const { return wait_ != Wait::kNone; }
  bool Stopped() const { return wait_ == Wait::kStop; }

  // ---- running ----
  // Runs until the first instruction boundary at or after cycle `until`
  // (absolute), or another stop condition.
  Stop Run(uint64_t until = kForever);
  void AddStopAddress(uint16_t address);
  void ClearStopAddresses();
  // Stops after the instruction that reads or writes [from, to].
  void AddWatch(uint16_t from, uint16_t to);
  void ClearWatches();
  // Ends Run at the next instruction boundary (from a peripheral or a
  // host callback), with `reason`.
  void RequestStop(StopReason reason = StopReason::kRequested);
  void SetTrace(TraceSink* sink) { trace_ = sink; }
  // SWI with no SWI vector defined ends the run (the return to an
  // evaluation board's monitor) instead of jumping through $FFF6.
  void SetMonitorReturn(bool on) { monitorReturn_ = on; }
  // The cycle of the next peripheral event, kForever when none is
  // scheduled (a WAI or STOP then has nothing of the chip's own to end it).
  uint64_t NextEventCycle() const { return nextEvent_; }
  // TEST is an instruction only in the test modes (where the protected
  // registers also take writes at any time).
  void SetTestMode(bool on) { testMode_ = on; }
  // A special mode: the test modes, or bootstrap mode while HPRIO's SMOD
  // is set (the program may clear it, never set it again). The
  // time-protected bits take writes at any time and the factory test bits
  // (TEST1, BAUD's, PPROG's) any writes.
  bool SpecialMode() const;
  // The bootstrap ROM answers at $BF40..$BFFF: bootstrap mode with HPRIO's
  // RBOOT and SMOD set (the reset state there).
  bool BootRomMapped() const;
  // Where the vector `vector` ($FFC0..$FFFF) is fetched from: $BFC0..$BFFF
  // in bootstrap mode while SMOD is set, else the address itself.
  uint16_t VectorAddress(uint16_t vector) const;
  // Opcode fetches in [first, last] are steps of `firmware` (nullptr: none).
  void SetFirmware(Firmware* firmware, uint16_t first, uint16_t last);

  // ---- the pins outside the chip drives ----
  // IRQ (level, or falling edges with OPTION's IRQE) and XIRQ, active low.
  void SetIrqPin(bool low);
  void SetXirqPin(bool low);

  // ---- CONFIG ----
  // The EEPROM cell behind CONFIG; the register takes it at each reset.
  uint8_t ConfigCell() const { return config_; }
  void SetConfigCell(uint8_t v) { config_ = v; }

  // ---- the peripherals' side ----
  // The peripheral takes part in reset and gets an event slot. An outside
  // one (the world around the chip) counts in Cycles() and its events come
  // also while STOP holds the clocks; the others count in Clock().
  void Attach(Peripheral* p, bool outside = false);
  // The peripheral answers the CPU's accesses to register `offset`.
  void Claim(uint8_t offset, Peripheral* p);
  // Calls p->Event(cycle) once its time reaches `cycle` (replacing the
  // event it had); kForever cancels it.
  void Schedule(Peripheral* p, uint64_t cycle);
  // A source whose request the chip withdraws when it takes its vector
  // (an edge latched outside the peripheral's flags).
  void SetEdgeTriggered(Source s, bool on);

  // ---- for a firmware step ----
  // The step took `cycles` E cycles.
  void Spend(uint64_t cycles) { cycles_ += cycles; }
  // The step waits for something to change (a flag it polls): `cycles`
  // pass, then time runs on to the next event, the run's limit or cycle
  // `until` (absolute: a wait that gives up then); with none of them, the
  // run stops as idle. PC stays, so the step comes again.
  void WaitForChange(uint64_t cycles, uint64_t until = kForever);
  // Requests or withdraws an interrupt source.
  void SetRequest(Source s, bool requested);
  bool Requested(Source s) const { return requests_ & (1u << static_cast<int>(s)); }
  void SetEepromPort(EepromPort* port) { eeprom_ = port; }
  // The maskable source HPRIO's PSEL promotes.
  Source Promoted() const;

  // ---- the CPU's bus (the peripherals see the accesses) ----
  uint8_t Read(uint16_t a) {
    return readDirect_[a >> 8] ? mem_[a] : ReadSlow(a);
  }
  void Write(uint16_t a, uint8_t v) {
    if (writeDirect_[a >> 8])
      mem_[a] = v;
    else
      WriteSlow(a, v);
  }

 private:
  enum class Wait : uint8_t { kNone, kWai, kStop };
  struct Slot {
    Peripheral* peripheral;
    uint64_t due;  // in the peripheral's time
    bool outside;
  };
  uint64_t DueCycle(const Slot& s) const {
    if (s.due == kForever) return kForever;
    if (s.outside) return s.due;
    return wait_ == Wait::kStop ? kForever : s.due + stopped_;
  }
  void NextEvent();

  uint8_t ReadSlow(uint16_t a);
  uint8_t FetchSlow(uint16_t a);
  void WriteSlow(uint16_t a, uint8_t v);
  uint8_t ReadRegister(uint8_t offset);
  void WriteRegister(uint8_t offset, uint8_t v);
  MemoryKind MemoryAt(uint16_t a) const;  // RAM, EEPROM, ROM, external, none
  // The expanded bus: expanded mode, or bootstrap mode with MDA written 1
  // (special test).
  bool Expanded() const;
  void Remap();
  void Touch(uint16_t a) { defined_[a >> 3] |= static_cast<uint8_t>(1u << (a & 7)); }

  template <bool kTraced>
  Stop Loop();
  bool Attend(Stop& stop);
  void RunDueEvents();
  void Recalc();
  void Rearm() { attention_ = 0; }
  bool EnterPendingInterrupt();
  bool Handled(uint16_t vector) const;
  void EnterStop();
  void UpdateIrq();
  void Enter(uint16_t vector, std::string_view name, int cycles, bool stack);
  void Push8(uint8_t v) { Write(r_.sp--, v); }
  void Push16(uint16_t v) {
    Push8(static_cast<uint8_t>(v));
    Push8(static_cast<uint8_t>(v >> 8));
  }
  uint8_t Pull8() { return Read(++r_.sp); }
  uint16_t Pull16() {
    const uint8_t h = Pull8();
    return static_cast<uint16_t>(h << 8 | Pull8());
  }
  void StackAll();
  uint16_t Vector(uint16_t vector) {
    const uint16_t at = VectorAddress(vector);
    return static_cast<uint16_t>(Read(at) << 8 | Read(static_cast<uint16_t>(at + 1)));
  }

  // cpu.cpp: one instruction.
  void Step();
  void Page2(uint8_t op);
  void Page3(uint8_t op);
  void Page4(uint8_t op);
  void Illegal(uint16_t at, uint8_t prefix, uint8_t op);
  uint8_t Fetch() { return fetchDirect_[r_.pc >> 8] ? mem_[r_.pc++] : FetchSlow(r_.pc++); }
  uint8_t FetchOpcode() { return fetchDirect_[r_.pc >> 8] ? mem_[r_.pc++] : FetchOpcodeSlow(); }
  uint8_t FetchOpcodeSlow();
  uint16_t Fetch16() {
    const uint8_t h = Fetch();
    return static_cast<uint16_t>(h << 8 | Fetch());
  }
  uint16_t Read16(uint16_t a) {
    const uint8_t h = Read(a);
    return static_cast<uint16_t>(h << 8 | Read(static_cast<uint16_t>(a + 1)));
  }
  void Write16(uint16_t a, uint16_t v) {
    Write(a, static_cast<uint8_t>(v >> 8));
    Write(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v));
  }
  void Branch(bool taken);
  void BitSet(uint16_t ea);
  void BitClear(uint16_t ea);
  void BranchIfSet(uint16_t ea);
  void BranchIfClear(uint16_t ea);
  void Tap(uint8_t v);

  const ChipProfile& profile_;
  OperatingMode mode_;
  Registers r_;
  uint64_t cycles_ = 0;
  uint64_t stopped_ = 0;  // cycles STOP held the clocks
  uint64_t resetCycle_ = 0;
  uint64_t attention_ = 0;  // Run looks beyond the next instruction at this cycle
  uint64_t limit_ = kForever;
  uint64_t nextEvent_ = kForever;
  uint16_t start_ = 0;
  uint16_t regBase_ = 0x1000;
  uint16_t ramBase_ = 0x0000;
  bool initWritten_ = false;
  bool optionWritten_ = false;
  uint8_t config_ = 0;
  uint32_t edgeSources_ = 0;
  bool pinsDriven_ = false;
  bool irqLow_ = false, irqEdge_ = false, xirqLow_ = false;
  Firmware* firmware_ = nullptr;
  uint16_t firmwareFirst_ = 0, firmwareLast_ = 0;
  bool firmwareStep_ = false;
  bool monitorReturn_ = false;
  bool testMode_ = false;
  bool stopRequested_ = false;
  StopReason requestedReason_ = StopReason::kRequested;
  bool watchHit_ = false;
  uint16_t watchAddress_ = 0;
  Wait wait_ = Wait::kNone;
  uint32_t requests_ = 0;
  Stop pendingStop_;  // a stop an instruction raised (illegal opcode, SWI)
  uint16_t lastStopPc_ = 0;
  bool resumeAtStop_ = false;
  TraceSink* trace_ = nullptr;
  bool illegalTraced_ = false;  // the step was an illegal opcode (traced as such)
  EepromPort* eeprom_ = nullptr;

  std::vector<uint8_t> mem_;                 // 64 KB: RAM, ROM, EEPROM, external
  std::array<uint8_t, 256> readDirect_{};    // 1: a read of the page is mem_ alone
  std::array<uint8_t, 256> writeDirect_{};   // 1: a write of the page is mem_ alone
  std::array<uint8_t, 256> fetchDirect_{};   // 1: an opcode fetch is mem_ alone
  std::vector<uint8_t> defined_;             // bit per address
  std::vector<uint8_t> stopAt_;              // byte per address
  int stopAddresses_ = 0;
  std::vector<uint8_t> watched_;             // byte per address
  bool watching_ = false;
  std::array<uint8_t, 64> latch_{};
  std::array<Peripheral*, 64> owner_{};
  std::vector<Peripheral*> peripherals_;
  std::vector<Slot> slots_;
};

}  // namespace sim11
