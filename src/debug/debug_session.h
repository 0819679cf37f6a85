// The program under the debugger: the simulated 68HC11 it is loaded into,
// its line map, the breakpoints, and the run that goes on in slices while
// the IDE stays live. Nothing here draws; the debugger's windows read the
// chip and the stop from here.
//
// A run goes until a breakpoint (its condition true and its hits to pass
// used up), the goal of a step, a stop the user asks for, an illegal opcode
// with no vector, an SWI with no vector (the return to the board's
// monitor), or a wait that nothing can end. It goes in real time (the E
// clock against the machine's device clock: the host's, or in a scripted
// run the virtual clock, so a script's waits are the chip's time) or at
// full speed; either way each Service call runs one slice and comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/breakpoint.h"
#include "debug/condition.h"
#include "debug/line_map.h"
#include "sim11/chip.h"
#include "sim11/mcu.h"
#include "sim11/bootloader.h"
#include "sim11/monitor.h"

namespace veltrane::debug {

struct ChipSetup {
  const sim11::ChipProfile* profile = nullptr;  // null: the E9
  sim11::OperatingMode mode = sim11::OperatingMode::kExpanded;
  uint32_t eclockHz = 2000000;

  bool operator==(const ChipSetup&) const = default;
};

enum class SessionState : uint8_t {
  kEmpty,    // nothing loaded
  kStopped,  // loaded, between runs: Run goes on from here
  kRunning,
  kEnded,    // the program cannot go on (illegal opcode, monitor return, idle): Run starts again
};

enum class StopCause : uint8_t {
  kNone,
  kLoaded,         // loaded and reset
  kReset,          // reset by the user
  kStep,           // a step into, over or out, or a run to the cursor, ended
  kBreakpoint,     // a breakpoint stopped it (StopInfo::breakpoint)
  kUser,           // the user stopped it
  kIllegal,        // an illegal opcode with no vector
  kMonitorReturn,  // SWI with no SWI vector
  kIdle,           // WAI or STOP with nothing that could end it
  kUnhandled,      // an interrupt, trap or reset whose vector reaches no routine of the program
};

struct StopInfo {
  StopCause cause = StopCause::kNone;
  int breakpoint = -1;   // kBreakpoint: its index in Breakpoints()
  uint16_t address = 0;  // the data address accessed, the illegal opcode's address
  uint8_t prefix = 0, opcode = 0;  // kIllegal
  uint16_t vector = 0;             // kUnhandled
};

class Session {
 public:
  // `micros` is the clock the chip keeps pace with; `fixedSlices` makes a
  // full-speed slice a fixed number of cycles (a scripted run is the same
  // everywhere) instead of a share of host time.
  Session(std::function<uint64_t()> micros, bool fixedSlices);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads the S19 text of the program assembled from `source` into a
  // new part of that setup (the chip, its peripherals and the evaluation
  // board's monitor: its start state, utility entries and the return to
  // it), resets it and stops: false with the reason when the text is not
  // an S19 or does not fit the chip's memory. The SCI is wired to the COM
  // port of the simulated line (sim_serial_line.h).
  bool Load(const ChipSetup& setup, std::string_view s19, std::optional<LineMap> map,
            const std::string& source, std::string& error);
  bool Loaded() const { return mcu_ != nullptr; }
  // Forgets the program.
  void Unload();
  sim11::Chip* Chip() { return chip_; }
  const sim11::Chip* Chip() const { return chip_; }
  sim11::Mcu* Part() { return mcu_.get(); }
  // The part's bootstrap loader, when it was reset in bootstrap mode.
  const sim11::Bootloader* Loader() const { return loader_.get(); }
  const LineMap* Map() const { return map_ ? &*map_ : nullptr; }
  LineMap* Map() { return map_ ? &*map_ : nullptr; }
  const std::string& Source() const { return source_; }
  const ChipSetup& Setup() const { return setup_; }
  // A value typed by the user: a number or one of the program's symbols.
  std::optional<uint32_t> Value(std::string_view text) const;
  // The program's symbols, for reading what the user types.
  SymbolLookup Symbols() const;

  // The breakpoints, of every program; a change is made known with
  // BreakpointsChanged (it takes effect at the next run or step).
  std::vector<Breakpoint>& Breakpoints() { return breakpoints_; }
  const std::vector<Breakpoint>& Breakpoints() const { return breakpoints_; }
  void BreakpointsChanged() { armed_ = false; }
  // Why a breakpoint cannot stop this program (its line placed no code, its
  // condition or address does not read), empty when it can; known after the
  // last run or step started.
  std::string Problem(size_t index) const;
  // Whether a breakpoint counts for the loaded program: a line breakpoint
  // in one of its files, any other kind given for its source.
  bool BelongsToProgram(const Breakpoint& b) const;
  // The address a line breakpoint stops at in the loaded program.
  std::optional<uint16_t> AddressOf(const Breakpoint& b) const;

  // Reset as the chip's RESET pin; the hit counts start again.
  void Reset();
  // Runs from where it stopped; an ended program is reset first.
  void Run();
  void StepInto();
  // A JSR or BSR runs until it has returned; anything else is a step into.
  void StepOver();
  // Runs until an RTS or RTI leaves the subroutine (or interrupt routine)
  // it is in.
  void StepOut();
  void RunTo(uint16_t address);
  void Stop();

  // Full speed, or the E clock against the device clock.
  void SetFullSpeed(bool on);
  bool FullSpeed() const { return fullSpeed_; }
  // While something outside may send the chip what ends its wait (a serial
  // line open on the SCI), a wait with nothing of the chip's own to end it
  // goes on.
  void SetOutsideWake(std::function<bool()> wake) { outsideWake_ = std::move(wake); }
  // Asked between the pieces of a full-speed slice timed by the host: true
  // (input came) ends the slice there, so keys reach the IDE at once.
  void SetYield(std::function<bool()> yield) { yield_ = std::move(yield); }

  // One slice of a run; true when the run stopped in it.
  bool Service();
  SessionState State() const { return state_; }
  const StopInfo& LastStop() const { return stop_; }
  // The registers when the run or step before the last stop began (what a
  // window marks as changed).
  const sim11::Registers& PreviousRegisters() const { return previous_; }
  // The stopwatch: E cycles since it was last reset (at load and reset, by
  // the user).
  uint64_t Stopwatch() const;
  void ResetStopwatch();

 private:
  enum class Goal : uint8_t { kRun, kStepOver, kStepOut, kRunTo, kWaitEnd };
  struct Armed {
    size_t index;
    uint16_t first, last;
    std::optional<Condition> condition;
    std::vector<uint8_t> seen;  // kChange: the bytes as last looked at
  };
  class Tracer;

  void Arm();
  void ArmChip(bool withStopAddresses);
  void Begin(Goal goal);
  void Finish(StopCause cause, int breakpoint = -1);
  // What the chip's stop means; true when the run is over.
  bool Handle(const sim11::Stop& stop);
  bool WaitsForever() const;
  void PrimeStep();

  std::function<uint64_t()> micros_;
  bool fixedSlices_;
  ChipSetup setup_;
  std::unique_ptr<sim11::Mcu> mcu_;
  std::unique_ptr<sim11::Monitor> monitor_;  // or, in bootstrap mode:
  std::unique_ptr<sim11::Bootloader> loader_;
  sim11::Chip* chip_ = nullptr;  // mcu_'s
  std::unique_ptr<Tracer> tracer_;
  std::optional<LineMap> map_;
  std::string source_;
  std::vector<Breakpoint> breakpoints_;
  std::vector<std::string> problems_;

  bool armed_ = false;
  std::vector<Armed> code_, data_, interrupts_;
  SessionState state_ = SessionState::kEmpty;
  StopInfo stop_;
  Goal goal_ = Goal::kRun;
  uint16_t goalAddress_ = 0;
  uint16_t goalSp_ = 0;
  bool userStop_ = false;
  bool fullSpeed_ = false;
  std::function<bool()> outsideWake_;
  std::function<bool()> yield_;
  uint64_t paceMicros_ = 0, paceCycles_ = 0;
  sim11::Registers previous_;
  uint64_t stopwatchBase_ = 0;
};

// What the status line says of a stop.
std::string StopText(const Session& s);

}  // namespace veltrane::debug
