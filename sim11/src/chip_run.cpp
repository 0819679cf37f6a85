// Reset, the run loop with its stop conditions, the event scheduler and
// the interrupt system.
#include <algorithm>

#include "hc11/instruction_set.h"
#include "sim11/chip.h"
#include "sim11/register_block.h"

namespace sim11 {

void ResetLatches(std::array<uint8_t, 64>& latch, OperatingMode mode, uint8_t config);

namespace {

constexpr uint32_t kXirqBit = 1u << static_cast<int>(Source::kXirq);
constexpr uint32_t kMaskableBits = (1u << kMaskableCount) - 1;
constexpr uint32_t kIrqPinBit = 1u << static_cast<int>(Source::kIrqPin);
// Requests that come from outside the chip and outlive a reset.
constexpr uint32_t kPinBits = kXirqBit | kIrqPinBit;

}  // namespace

void Chip::Reset() { ResetThrough(kVectorReset); }

void Chip::ResetThrough(uint16_t vector) {
  const uint16_t from = r_.pc;
  wait_ = Wait::kNone;
  resetCycle_ = cycles_;
  initWritten_ = false;
  optionWritten_ = false;
  ResetLatches(latch_, mode_, config_);
  Remap();
  r_ = Registers{};
  r_.ccr = 0xD0;  // S, X and I set
  r_.sp = static_cast<uint16_t>(ramBase_ + profile_.ramSize - 1);
  requests_ &= kPinBits;
  irqEdge_ = false;
  UpdateIrq();
  NextEvent();
  for (Peripheral* p : peripherals_) p->Reset(Clock());
  pendingStop_ = {};
  auto defined = [&](uint16_t v) { return IsDefined(v) && IsDefined(static_cast<uint16_t>(v + 1)); };
  if (vector != kVectorReset && firmware_) {
    // Through the vector the firmware set up, when it reaches the program.
    r_.pc = Vector(vector);
    if (!firmware_->Handles(vector)) {
      pendingStop_ = {StopReason::kUnhandledInterrupt, from, 0, 0, vector};
      Rearm();
      return;
    }
  } else if (BootRomMapped()) {
    // The bootstrap ROM's vectors, whatever was loaded.
    r_.pc = Vector(vector);
  } else {
    const uint16_t v = defined(vector) ? vector : kVectorReset;
    r_.pc = defined(v) ? Read16(v) : start_;
  }
  if (trace_ && vector != kVectorReset) trace_->Entry(VectorName(vector), vector, r_, cycles_);
  Rearm();
}

void Chip::Attach(Peripheral* p, bool outside) {
  peripherals_.push_back(p);
  slots_.push_back({p, kForever, outside});
}

void Chip::NextEvent() {
  nextEvent_ = kForever;
  for (const Slot& s : slots_) nextEvent_ = std::min(nextEvent_, DueCycle(s));
  attention_ = std::min(attention_, nextEvent_);
}

void Chip::Schedule(Peripheral* p, uint64_t cycle) {
  for (Slot& s : slots_)
    if (s.peripheral == p) s.due = cycle;
  NextEvent();
}

void Chip::RunDueEvents() {
  while (nextEvent_ <= cycles_) {
    Slot* first = nullptr;
    uint64_t firstDue = kForever;
    for (Slot& s : slots_) {
      const uint64_t d = DueCycle(s);
      if (!first || d < firstDue) first = &s, firstDue = d;
    }
    const uint64_t due = first->due;
    first->due = kForever;
    NextEvent();
    first->peripheral->Event(due);
  }
}

void Chip::SetEdgeTriggered(Source s, bool on) {
  const uint32_t bit = 1u << static_cast<int>(s);
  edgeSources_ = on ? edgeSources_ | bit : edgeSources_ & ~bit;
}

void Chip::UpdateIrq() {
  if (!pinsDriven_) return;
  const bool edge = latch_[reg::kOption] & reg::kOptionIrqe;
  if (!edge) irqEdge_ = false;
  SetRequest(Source::kIrqPin, edge ? irqEdge_ : irqLow_);
  SetRequest(Source::kXirq, xirqLow_);
}

void Chip::SetIrqPin(bool low) {
  pinsDriven_ = true;
  if (low && !irqLow_) irqEdge_ = true;  // a falling edge
  irqLow_ = low;
  UpdateIrq();
}

void Chip::SetXirqPin(bool low) {
  pinsDriven_ = true;
  xirqLow_ = low;
  UpdateIrq();
}

void Chip::WaitForChange(uint64_t cycles, uint64_t until) {
  cycles_ += cycles;
  const uint64_t next = std::min({nextEvent_, limit_, until});
  if (next == kForever) {
    pendingStop_ = {StopReason::kIdle, r_.pc, 0, 0};
    Rearm();
    return;
  }
  cycles_ = std::max(cycles_, next);
}

bool Chip::Handled(uint16_t vector) const {
  if (firmware_) return firmware_->Handles(vector);
  const uint16_t at = VectorAddress(vector);
  return IsDefined(at) && IsDefined(static_cast<uint16_t>(at + 1));
}

void Chip::EnterStop() {
  if ((latch_[reg::kOption] & reg::kOptionCme) && !(latch_[reg::kTest1] & reg::kTest1Disr)) {
    // The clock monitor sees the clocks stop and resets the chip (unless
    // TEST1's DISR holds its reset off).
    ResetThrough(kVectorClockMonitor);
    return;
  }
  wait_ = Wait::kStop;
  NextEvent();
  Rearm();
}

void Chip::SetRequest(Source s, bool requested) {
  const uint32_t bit = 1u << static_cast<int>(s);
  const uint32_t before = requests_;
  requests_ = requested ? requests_ | bit : requests_ & ~bit;
  if (requests_ != before) Rearm();
}

Source Chip::Promoted() const {
  const uint8_t psel = latch_[reg::kHprio] & reg::kHprioPsel;
  for (int i = 0; i < kMaskableCount; ++i)
    if (InfoOf(static_cast<Source>(i)).psel == psel) return static_cast<Source>(i);
  return Source::kIrqPin;  // the reserved code selects IRQ
}

void Chip::RequestStop(StopReason reason) {
  stopRequested_ = true;
  requestedReason_ = reason;
  Rearm();
}

void Chip::Recalc() {
  attention_ = std::min(nextEvent_, limit_);
  if (wait_ != Wait::kNone || stopRequested_ || watchHit_ ||
      pendingStop_.reason != StopReason::kNone)
    attention_ = 0;
  if (((requests_ & kXirqBit) && !(r_.ccr & hc11::kCcrX)) ||
      ((requests_ & kMaskableBits) && !(r_.ccr & hc11::kCcrI)))
    attention_ = 0;
}

void Chip::StackAll() {
  Push16(r_.pc);
  Push16(r_.y);
  Push16(r_.x);
  Push8(r_.a);
  Push8(r_.b);
  Push8(r_.ccr);
}

void Chip::Enter(uint16_t vector, std::string_view name, int cycles, bool stack) {
  if (stack) StackAll();
  cycles_ += static_cast<uint64_t>(cycles);
  r_.ccr |= hc11::kCcrI;
  r_.pc = Vector(vector);
  if (trace_) trace_->Entry(name, vector, r_, cycles_);
}

bool Chip::EnterPendingInterrupt() {
  const bool xirq = (requests_ & kXirqBit) && !(r_.ccr & hc11::kCcrX);
  const bool irq = (requests_ & kMaskableBits) && !(r_.ccr & hc11::kCcrI);
  if (wait_ == Wait::kStop) {
    // The clocks start again on XIRQ (masked or not) or an unmasked IRQ,
    // after the oscillator start-up delay OPTION's DLY asks for.
    const bool wake = xirq || irq || (requests_ & kXirqBit);
    if (!wake) return false;
    wait_ = Wait::kNone;
    // The oscillator's start-up: the clocks still stand.
    const uint64_t delay = (latch_[reg::kOption] & reg::kOptionDly) ? 4064 : 4;
    cycles_ += delay;
    stopped_ += delay;
    NextEvent();
    if (trace_) trace_->WaitEnd(r_, cycles_);
    if (!xirq && !irq) return true;  // XIRQ masked: on with the next instruction
  }
  if (!xirq && !irq) return false;
  const bool stacked = wait_ == Wait::kWai;
  if (stacked) {
    wait_ = Wait::kNone;
    if (trace_) trace_->WaitEnd(r_, cycles_);
  }
  const int cycles = stacked ? kWakeFromWaitCycles : kInterruptEntryCycles;
  Source s = Source::kXirq;
  if (!xirq) {
    s = Promoted();
    if (!(requests_ & (1u << static_cast<int>(s)))) {
      const uint32_t maskable = requests_ & kMaskableBits;
      s = static_cast<Source>(__builtin_ctz(maskable));
    }
  }
  if (firmware_ && !firmware_->Handles(InfoOf(s).vector)) {
    pendingStop_ = {StopReason::kUnhandledInterrupt, r_.pc, 0, 0, InfoOf(s).vector};
    Rearm();
    return false;
  }
  const uint32_t bit = 1u << static_cast<int>(s);
  if (edgeSources_ & bit) SetRequest(s, false);
  if (s == Source::kIrqPin && irqEdge_) {
    irqEdge_ = false;
    UpdateIrq();
  }
  if (xirq) {
    if (!stacked) StackAll();
    r_.ccr |= hc11::kCcrX;
    Enter(InfoOf(Source::kXirq).vector, InfoOf(Source::kXirq).name, cycles, false);
    return true;
  }
  Enter(InfoOf(s).vector, InfoOf(s).name, cycles, !stacked);
  return true;
}

bool Chip::Attend(Stop& stop) {
  for (;;) {
    if (nextEvent_ <= cycles_) RunDueEvents();
    if (pendingStop_.reason != StopReason::kNone) {
      stop = pendingStop_;
      pendingStop_ = {};
      return true;
    }
    if (watchHit_) {
      watchHit_ = false;
      stop = {StopReason::kAccess, watchAddress_, 0, 0};
      return true;
    }
    if (stopRequested_) {
      stopRequested_ = false;
      stop = {requestedReason_, r_.pc, 0, 0};
      return true;
    }
    // The limit comes first: an interrupt due at the boundary where the run
    // stops is entered by the next run.
    if (cycles_ >= limit_) {
      stop = {StopReason::kCycles, r_.pc, 0, 0};
      return true;
    }
    if (EnterPendingInterrupt()) continue;
    if (pendingStop_.reason != StopReason::kNone) continue;
    if (wait_ != Wait::kNone) {
      const uint64_t next = std::min(nextEvent_, limit_);
      if (next == kForever) {
        stop = {StopReason::kIdle, r_.pc, 0, 0};
        return true;
      }
      if (next > cycles_) {
        if (wait_ == Wait::kStop) stopped_ += next - cycles_;
        cycles_ = next;
      }
      continue;
    }
    Recalc();
    return false;
  }
}

template <bool kTraced>
Stop Chip::Loop() {
  Stop stop;
  bool skipStopAddress = resumeAtStop_ && r_.pc == lastStopPc_;
  resumeAtStop_ = false;
  for (;;) {
    if (cycles_ >= attention_) {
      if (Attend(stop)) break;
    }
    if (stopAddresses_ && stopAt_[r_.pc] && !skipStopAddress) {
      stop = {StopReason::kAddress, r_.pc, 0, 0};
      resumeAtStop_ = true;
      lastStopPc_ = r_.pc;
      break;
    }
    skipStopAddress = false;
    if constexpr (kTraced) {
      const uint16_t at = r_.pc;
      uint8_t bytes[5];
      for (int i = 0; i < 5; ++i) bytes[i] = Peek(static_cast<uint16_t>(at + i));
      illegalTraced_ = false;
      Step();
      if (!illegalTraced_) trace_->Instruction(at, bytes, r_, cycles_);
      if (wait_ != Wait::kNone) trace_->WaitStart(wait_ == Wait::kStop, r_, cycles_);
    } else {
      Step();
    }
  }
  Recalc();
  return stop;
}

Stop Chip::Run(uint64_t until) {
  limit_ = until;
  Recalc();
  return trace_ ? Loop<true>() : Loop<false>();
}

}  // namespace sim11
