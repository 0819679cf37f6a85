// The main timer, its output compares, input captures, real-time interrupt
// and pulse accumulator, and port A, computed from the clock.
#include "sim11/timer.h"

#include <algorithm>

#include "sim11/register_block.h"

namespace sim11 {

namespace {

// TFLG2 / TMSK2.
constexpr uint8_t kTof = 0x80, kRtif = 0x40, kPaovf = 0x20, kPaif = 0x10;
constexpr uint8_t kPr = 0x03;
// PACTL.
constexpr uint8_t kDdra7 = 0x80, kPaen = 0x40, kPamod = 0x20, kPedge = 0x10;
constexpr uint8_t kDdra3 = 0x08, kI4o5 = 0x04, kRtr = 0x03;
// TFLG1 / TMSK1: OC1F..OC4F, I4/O5F, IC1F..IC3F.
constexpr uint8_t OcBit(int oc) { return static_cast<uint8_t>(0x80 >> oc); }
constexpr uint8_t IcBit(int ic) { return static_cast<uint8_t>(0x04 >> ic); }
constexpr uint8_t kI4o5f = 0x08;
// The RTI's period at RTR = 0: E / 2^13.
constexpr uint64_t kRtiBase = 8192;

constexpr int kShift[4] = {0, 2, 3, 4};  // PR1:0 -> divide by 1, 4, 8, 16

inline bool Bit(uint8_t v, int b) { return (v >> b) & 1; }

}  // namespace

Timer::Timer(Chip& chip) : chip_(chip), ic4_(chip.Profile().hasIc4AndBprot) {
  // The input captures keep what they held across a reset; at power on
  // they hold $FFFF.
  tic_.fill(0xFFFF);
  chip.Attach(this);
  chip.Claim(reg::kPorta, this);
  for (uint8_t o = reg::kCforc; o <= reg::kPacnt; ++o) chip.Claim(o, this);
  Reset(chip.Clock());
}

void Timer::SetPinObserver(PinObserver observer) {
  observer_ = std::move(observer);
  Reschedule();
}

void Timer::Reset(uint64_t c) {
  base_ = c;
  off_ = 0;
  sh_ = 0;
  pendingSh_ = -1;
  pendingAt_ = kForever;
  prWritten_ = false;
  pr_ = 0;
  now_ = c;
  toc_.fill(0xFFFF);
  tctl1_ = tctl2_ = tmsk1_ = tflg1_ = tmsk2_ = tflg2_ = 0;
  pactl_ = oc1m_ = oc1d_ = 0;
  // PA3..PA6 drive 0; PA7 is an input. PACNT keeps its count.
  latch_ = 0;
  paAt_ = c;
  Recompute(c);
  UpdateRequests();
  Reschedule();
}

bool Timer::IsInput(int bit) const {
  if (bit <= 2) return true;
  if (bit == 3) return ic4_ && !(pactl_ & kDdra3);
  if (bit == 7) return !(pactl_ & kDdra7);
  return false;
}

uint8_t Timer::PinLevels() const {
  uint8_t v = 0;
  for (int b = 0; b < 8; ++b)
    if (IsInput(b) ? Bit(pinsIn_, b) : Bit(latch_, b)) v |= static_cast<uint8_t>(1u << b);
  return v;
}

uint8_t Timer::Pins(uint64_t clock) {
  Advance(clock);
  return PinLevels();
}

uint16_t Timer::Count(uint64_t clock) {
  Advance(clock);
  return static_cast<uint16_t>(CountAt(std::max(clock, now_)));
}

// ---- the happenings in time order ----

void Timer::NextMatch(int oc, uint64_t c) {
  if (oc == 4 && ic4_ && (pactl_ & kI4o5)) {  // PA3 is IC4: no OC5
    nextOc_[4] = kForever;
    return;
  }
  const uint64_t n = CountAt(c);
  const uint64_t m = n + ((static_cast<uint64_t>(toc_[oc]) - n - 1) & 0xFFFF) + 1;
  nextOc_[oc] = CycleOfCount(m);
}

bool Timer::Gating() const {
  if ((pactl_ & (kPaen | kPamod)) != (kPaen | kPamod)) return false;
  // PEDGE clear: the count runs while PAI is high; set: while it is low.
  return Bit(PinLevels(), 7) == !(pactl_ & kPedge);
}

uint8_t Timer::PaCount(uint64_t c) const {
  if (!Gating() || c <= paAt_) return pacnt_;
  const uint64_t ticks = ((c - base_) >> 6) - ((paAt_ - base_) >> 6);
  return static_cast<uint8_t>(pacnt_ + ticks);
}

void Timer::PaSync(uint64_t c) {
  if (c <= paAt_) return;
  if (Gating()) {
    const uint64_t total = pacnt_ + ((c - base_) >> 6) - ((paAt_ - base_) >> 6);
    if (total >= 256) tflg2_ |= kPaovf;
    pacnt_ = static_cast<uint8_t>(total);
  }
  paAt_ = c;
}

void Timer::PaNextOverflow() {
  if (!Gating()) {
    nextPaov_ = kForever;
  } else {
    const uint64_t tick = (paAt_ - base_) >> 6;
    nextPaov_ = base_ + ((tick + (256 - pacnt_)) << 6);
  }
  nextAny_ = std::min(nextAny_, nextPaov_);
}

void Timer::PaEdge(bool rising, uint64_t t) {
  if (!(pactl_ & kPaen)) return;
  // The selected edge: counted in event mode, the end of the gate in gated
  // mode; either way it sets PAIF.
  if (rising != static_cast<bool>(pactl_ & kPedge)) return;
  tflg2_ |= kPaif;
  if (!(pactl_ & kPamod)) {
    PaSync(t);
    if (++pacnt_ == 0) tflg2_ |= kPaovf;
  }
}

void Timer::Recompute(uint64_t c) {
  for (int oc = 0; oc < 5; ++oc) NextMatch(oc, c);
  nextTof_ = CycleOfCount((CountAt(c) | 0xFFFF) + 1);
  const uint64_t period = kRtiBase << (pactl_ & kRtr);
  nextRti_ = base_ + ((c - base_) / period + 1) * period;
  nextAny_ = std::min({pendingAt_, nextOc_[0], nextOc_[1], nextOc_[2], nextOc_[3], nextOc_[4],
                       nextTof_, nextRti_});
  PaNextOverflow();
}

void Timer::Happen(uint64_t t) {
  if (pendingAt_ == t) {
    // The new prescale factor from the divide-by-16 boundary on.
    const uint64_t n = CountAt(t);
    sh_ = pendingSh_;
    off_ = n - ((t - base_) >> sh_);
    pendingAt_ = kForever;
    pendingSh_ = -1;
    for (int oc = 0; oc < 5; ++oc) NextMatch(oc, t);
    nextTof_ = CycleOfCount((n | 0xFFFF) + 1);
  }
  // OC2..OC5 first: OC1's pin action wins on a pin both change at once.
  for (int oc = 1; oc < 5; ++oc)
    if (nextOc_[oc] == t) {
      OutputCompare(oc, t);
      nextOc_[oc] = CycleOfCount(CountAt(t) + 0x10000);
    }
  if (nextOc_[0] == t) {
    OutputCompare(0, t);
    nextOc_[0] = CycleOfCount(CountAt(t) + 0x10000);
  }
  if (nextTof_ == t) {
    tflg2_ |= kTof;
    nextTof_ = CycleOfCount(CountAt(t) + 0x10000);
  }
  if (nextRti_ == t) {
    tflg2_ |= kRtif;
    nextRti_ = t + (kRtiBase << (pactl_ & kRtr));
  }
  if (nextPaov_ == t) {
    PaSync(t);
    nextPaov_ = kForever;
    PaNextOverflow();
  }
  nextAny_ = std::min({pendingAt_, nextOc_[0], nextOc_[1], nextOc_[2], nextOc_[3], nextOc_[4],
                       nextTof_, nextRti_, nextPaov_});
}

void Timer::Advance(uint64_t c) {
  if (c < nextAny_) {
    if (c > now_) now_ = c;
    return;
  }
  while (nextAny_ <= c) Happen(nextAny_);
  now_ = std::max(now_, c);
  UpdateRequests();
  Reschedule();
}

void Timer::Event(uint64_t c) {
  Advance(c);
  UpdateRequests();
  Reschedule();
}

void Timer::Reschedule() {
  uint64_t t = kForever;
  auto wants = [](uint8_t mask, uint8_t flags, uint8_t bit) { return (mask & bit) && !(flags & bit); };
  for (int oc = 0; oc < 5; ++oc) {
    bool needed = wants(tmsk1_, tflg1_, OcBit(oc));
    if (observer_) needed = needed || (oc == 0 ? oc1m_ != 0 : ((tctl1_ >> (2 * (4 - oc))) & 3) != 0);
    if (needed) t = std::min(t, nextOc_[oc]);
  }
  // OC1 driving PA7 into the pulse accumulator.
  if ((oc1m_ & 0x80) && (pactl_ & (kDdra7 | kPaen)) == (kDdra7 | kPaen) &&
      (wants(tmsk2_, tflg2_, kPaif) || (tmsk2_ & kPaovf)))
    t = std::min(t, nextOc_[0]);
  if (wants(tmsk2_, tflg2_, kTof)) t = std::min(t, nextTof_);
  if (wants(tmsk2_, tflg2_, kRtif)) t = std::min(t, nextRti_);
  if (wants(tmsk2_, tflg2_, kPaovf)) t = std::min(t, nextPaov_);
  // A prescaler change moves every time computed at the old rate.
  if (t != kForever) t = std::min(t, pendingAt_);
  chip_.Schedule(this, t);
}

void Timer::UpdateRequests() {
  const uint8_t on1 = tflg1_ & tmsk1_;
  chip_.SetRequest(Source::kOc1, on1 & 0x80);
  chip_.SetRequest(Source::kOc2, on1 & 0x40);
  chip_.SetRequest(Source::kOc3, on1 & 0x20);
  chip_.SetRequest(Source::kOc4, on1 & 0x10);
  chip_.SetRequest(Source::kIc4Oc5, on1 & 0x08);
  chip_.SetRequest(Source::kIc1, on1 & 0x04);
  chip_.SetRequest(Source::kIc2, on1 & 0x02);
  chip_.SetRequest(Source::kIc3, on1 & 0x01);
  const uint8_t on2 = tflg2_ & tmsk2_;
  chip_.SetRequest(Source::kTimerOverflow, on2 & kTof);
  chip_.SetRequest(Source::kRti, on2 & kRtif);
  chip_.SetRequest(Source::kPulseAccumulatorOverflow, on2 & kPaovf);
  chip_.SetRequest(Source::kPulseAccumulatorInput, on2 & kPaif);
}

// ---- pins ----

bool Timer::TimerOwns(int bit) const {
  if (bit >= 3 && (oc1m_ & (1u << bit))) return true;
  if (bit >= 3 && bit <= 6) {
    const int oc = 7 - bit;  // PA6 OC2 ... PA3 OC5
    if (oc == 4 && ic4_ && (pactl_ & kI4o5)) return false;
    return ((tctl1_ >> (2 * (4 - oc))) & 3) != 0;
  }
  return false;
}

void Timer::SetOutput(int bit, bool high, uint64_t t) {
  if (Bit(latch_, bit) == high) return;
  const bool pa7Before = Bit(PinLevels(), 7);
  if (bit == 7) PaSync(t);
  latch_ = static_cast<uint8_t>(high ? latch_ | (1u << bit) : latch_ & ~(1u << bit));
  if (IsInput(bit)) return;
  if (observer_) observer_(bit, high, t);
  if (bit == 7 && Bit(PinLevels(), 7) != pa7Before) {
    PaEdge(high, t);
    PaNextOverflow();
  }
}

void Timer::OutputCompare(int oc, uint64_t t) {
  tflg1_ |= OcBit(oc);
  if (oc == 0) return Oc1Action(t);
  const int bit = 7 - oc;
  switch ((tctl1_ >> (2 * (4 - oc))) & 3) {
    case 1:
      SetOutput(bit, !Bit(latch_, bit), t);
      break;
    case 2:
      SetOutput(bit, false, t);
      break;
    case 3:
      SetOutput(bit, true, t);
      break;
    default:
      break;
  }
}

void Timer::Oc1Action(uint64_t t) {
  for (int bit = 3; bit < 8; ++bit)
    if (oc1m_ & (1u << bit)) SetOutput(bit, Bit(oc1d_, bit), t);
}

void Timer::Capture(int ic, uint64_t t) {
  const uint16_t count = static_cast<uint16_t>(CountAt(t));
  if (ic == 3) {
    toc_[4] = count;
    tflg1_ |= kI4o5f;
  } else {
    tic_[ic] = count;
    tflg1_ |= IcBit(ic);
  }
}

void Timer::SetPin(int bit, bool high, uint64_t clock) {
  Advance(clock);
  const bool before = Bit(PinLevels(), bit);
  const bool input = IsInput(bit);
  const uint64_t t = std::max(clock, base_);
  if (bit == 7 && input) PaSync(std::max(t, paAt_));
  pinsIn_ = static_cast<uint8_t>(high ? pinsIn_ | (1u << bit) : pinsIn_ & ~(1u << bit));
  if (!input || before == high) return;
  auto edge = [&](int config) { return config == 3 || (config == 1 && high) || (config == 2 && !high); };
  if (bit <= 2) {
    const int ic = 2 - bit;  // PA2 IC1, PA1 IC2, PA0 IC3
    if (edge((tctl2_ >> (4 - 2 * ic)) & 3)) Capture(ic, t);
  } else if (bit == 3) {
    if ((pactl_ & kI4o5) && edge(tctl2_ >> 6)) Capture(3, t);
  } else if (bit == 7) {
    PaEdge(high, std::max(t, paAt_));
    PaNextOverflow();
  }
  UpdateRequests();
  Reschedule();
}

// ---- the CPU's accesses ----

uint8_t Timer::Read(uint8_t offset, uint64_t c) {
  Advance(c);
  switch (offset) {
    case reg::kPorta:
      return PinLevels();
    case reg::kOc1m:
      return oc1m_;
    case reg::kOc1d:
      return oc1d_;
    case reg::kTcnt:
      return static_cast<uint8_t>(CountAt(c) >> 8);
    case reg::kTcnt + 1:
      return static_cast<uint8_t>(CountAt(c));
    case reg::kTctl1:
      return tctl1_;
    case reg::kTctl2:
      return tctl2_;
    case reg::kTmsk1:
      return tmsk1_;
    case reg::kTflg1:
      return tflg1_;
    case reg::kTmsk2:
      return static_cast<uint8_t>(tmsk2_ | pr_);
    case reg::kTflg2:
      return tflg2_;
    case reg::kPactl:
      return pactl_;
    case reg::kPacnt:
      return PaCount(c);
    default:
      break;
  }
  if (offset >= reg::kTic1 && offset < reg::kToc1) {
    const uint16_t v = tic_[(offset - reg::kTic1) / 2];
    return static_cast<uint8_t>(offset & 1 ? v : v >> 8);
  }
  if (offset >= reg::kToc1 && offset <= reg::kTi4o5 + 1) {
    const uint16_t v = toc_[(offset - reg::kToc1) / 2];
    return static_cast<uint8_t>(offset & 1 ? v : v >> 8);
  }
  return 0;  // CFORC always reads 0
}

void Timer::Write(uint8_t offset, uint8_t v, uint64_t c) {
  Advance(c);
  switch (offset) {
    case reg::kPorta:
      // Bits 0..2 are inputs; a pin the timer drives ignores the write.
      for (int bit = 3; bit < 8; ++bit)
        if (!TimerOwns(bit)) SetOutput(bit, Bit(v, bit), c);
      break;
    case reg::kCforc:
      // A forced compare: the pin actions without the flags.
      for (int oc = 1; oc < 5; ++oc) {
        if (!(v & OcBit(oc))) continue;
        const uint8_t saved = tflg1_;
        OutputCompare(oc, c);
        tflg1_ = saved;
      }
      if (v & 0x80) Oc1Action(c);
      break;
    case reg::kOc1m:
      oc1m_ = static_cast<uint8_t>(v & 0xF8);
      break;
    case reg::kOc1d:
      oc1d_ = static_cast<uint8_t>(v & 0xF8);
      break;
    case reg::kTctl1:
      tctl1_ = v;
      break;
    case reg::kTctl2:
      tctl2_ = ic4_ ? v : static_cast<uint8_t>(v & 0x3F);
      break;
    case reg::kTmsk1:
      tmsk1_ = v;
      break;
    case reg::kTflg1:
      tflg1_ &= static_cast<uint8_t>(~v);
      break;
    case reg::kTmsk2: {
      tmsk2_ = static_cast<uint8_t>(v & 0xF0);
      // PR1:0 take one write in the first 64 cycles after reset.
      if (chip_.SpecialMode() || (!prWritten_ && chip_.InProtectedWindow())) {
        prWritten_ = true;
        pr_ = static_cast<uint8_t>(v & kPr);
        const int sh = kShift[pr_];
        pendingSh_ = sh;
        // From the next $F->$0 step of the divide-by-16 counter.
        pendingAt_ = base_ + ((((c - base_) >> 4) + 1) << 4);
        nextAny_ = std::min(nextAny_, pendingAt_);
      }
      break;
    }
    case reg::kTflg2:
      tflg2_ &= static_cast<uint8_t>(~(v & 0xF0));
      break;
    case reg::kPactl: {
      PaSync(c);
      const uint8_t before = pactl_;
      pactl_ = ic4_ ? v : static_cast<uint8_t>(v & 0xF3);
      // PA7 turned output or input: its level may change.
      if ((before ^ pactl_) & kDdra7) {
        pactl_ = before;
        const bool was = Bit(PinLevels(), 7);
        pactl_ = ic4_ ? v : static_cast<uint8_t>(v & 0xF3);
        const bool now = Bit(PinLevels(), 7);
        if (was != now) PaEdge(now, c);
      }
      nextPaov_ = kForever;
      Recompute(c);
      break;
    }
    case reg::kPacnt:
      PaSync(c);
      pacnt_ = v;
      paAt_ = c;
      nextPaov_ = kForever;
      Recompute(c);
      break;
    default:
      if (offset >= reg::kToc1 && offset <= reg::kTi4o5 + 1) {
        const int oc = (offset - reg::kToc1) / 2;
        uint16_t& r = toc_[oc];
        r = offset & 1 ? static_cast<uint16_t>((r & 0xFF00) | v)
                       : static_cast<uint16_t>((r & 0x00FF) | v << 8);
        if (oc == 4 && ic4_ && (pactl_ & kI4o5)) break;  // IC4's capture register
        NextMatch(oc, c);
        // Written while a prescaled count still equals it: a match again.
        if (CountAt(c + 1) == CountAt(c) && static_cast<uint16_t>(CountAt(c)) == r) {
          OutputCompare(oc, c);
        }
        nextAny_ = std::min(nextAny_, nextOc_[oc]);
      }
      // TCNT and TIC1..TIC3 are read-only.
      break;
  }
  UpdateRequests();
  Reschedule();
}

}  // namespace sim11
