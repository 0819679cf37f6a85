// The SCI: frames timed at the programmed bit rate, SCSR's flags and their
// clearing sequences, and the host terminal at the line's far end.
#include "sim11/sci.h"

#include <algorithm>

#include "sim11/register_block.h"

namespace sim11 {

namespace {

// SCCR1.
constexpr uint8_t kR8 = 0x80, kT8 = 0x40, kM = 0x10, kWake = 0x08;
// SCCR2.
constexpr uint8_t kTie = 0x80, kTcie = 0x40, kRie = 0x20, kIlie = 0x10;
constexpr uint8_t kTe = 0x08, kRe = 0x04, kRwu = 0x02, kSbk = 0x01;
// SCSR.
constexpr uint8_t kTdre = 0x80, kTc = 0x40, kRdrf = 0x20, kIdle = 0x10;
constexpr uint8_t kOr = 0x08, kNf = 0x04, kFe = 0x02;
constexpr uint8_t kReceiveFlags = kRdrf | kIdle | kOr | kNf | kFe;

constexpr uint64_t kPrescale[4] = {1, 3, 4, 13};  // SCP1:0

}  // namespace

Sci::Sci(Chip& chip) : chip_(chip) {
  chip.Attach(this);
  for (uint8_t o = reg::kBaud; o <= reg::kScdr; ++o) chip.Claim(o, this);
  Reset(chip.Clock());
}

uint64_t Sci::BitCycles() const { return (16 * kPrescale[(baud_ >> 4) & 3]) << (baud_ & 7); }

uint64_t Sci::FrameCycles() const { return BitCycles() * ((sccr1_ & kM) ? 11 : 10); }

void Sci::Reset(uint64_t c) {
  baud_ = sccr1_ = sccr2_ = 0;
  tdr_ = 0;
  tdrFull_ = false;
  tdre_ = tc_ = true;
  preamble_ = draining_ = false;
  shift_ = Shift::kIdle;
  rdr_ = 0;
  rdrf_ = idle_ = or_ = nf_ = fe_ = false;
  active_ = false;
  armed_ = 0;
  now_ = c;
  readySince_ = c;
  endPolls_ = 0;
  Update();
}

void Sci::Preset(uint8_t baud, uint8_t sccr1, uint8_t sccr2) {
  baud_ = static_cast<uint8_t>(baud & 0x37);
  sccr1_ = static_cast<uint8_t>(sccr1 & (kT8 | kM | kWake));
  sccr2_ = sccr2;
  readySince_ = now_;
  Update();
}

void Sci::SetHost(SciHost* host, SciPacing pacing, uint64_t c) {
  host_ = host;
  pacing_ = pacing;
  hostEnded_ = false;
  hostWaiting_ = false;
  readySince_ = std::max(readySince_, c);
  lineFree_ = std::max(lineFree_, c);
  Advance(c);
  Update();
}

void Sci::PollHost(uint64_t c) {
  if (!hostWaiting_) return;
  hostWaiting_ = false;
  notBefore_ = std::max(notBefore_, c);
  Look(c);
  Update();
}

void Sci::FinishSending() {
  uint64_t t = now_;
  while (shift_ != Shift::kIdle) {
    // While SBK is set the line stays in break: no frame ever follows.
    if (shift_ == Shift::kBreak && (sccr2_ & kSbk)) break;
    t = std::max(t, shiftEnd_);
    FrameSent(t);
  }
  now_ = std::max(now_, t);
  Update();
}

bool Sci::InputOver() const {
  if (!host_ || !hostEnded_ || rdrf_) return false;
  for (const Incoming& f : incoming_)
    if (f.fromHost) return false;
  return true;
}

bool Sci::Ready() const { return (sccr2_ & kRe) && !rdrf_; }

void Sci::Queue(uint16_t data, uint64_t start, bool noise, bool framingError, bool fromHost) {
  start = std::max(start, lineFree_);
  const uint64_t end = start + FrameCycles();
  lineFree_ = end;
  incoming_.push_back({start, end, data, noise, framingError, fromHost});
}

void Sci::Receive(uint16_t data, uint64_t start, bool noise, bool framingError) {
  Advance(std::max(start, now_));
  Queue(data, start, noise, framingError, false);
  Update();
}

void Sci::Fetch() {
  if (!host_ || hostEnded_ || hostWaiting_) return;
  for (const Incoming& f : incoming_)
    if (f.fromHost) return;  // one at a time
  if (pacing_ == SciPacing::kFlowControlled && !Ready()) return;
  const int b = host_->Next();
  if (b == SciHost::kEnd) {
    hostEnded_ = true;
    return;
  }
  if (b == SciHost::kNotYet) {
    hostWaiting_ = true;
    return;
  }
  // A byte typed only now starts now; one waiting in a pipe starts as soon
  // as the line and the receiver allow.
  uint64_t start = std::max(lineFree_, notBefore_);
  if (pacing_ == SciPacing::kFlowControlled) start = std::max(start, readySince_);
  Queue(static_cast<uint16_t>(b), start, false, false, true);
}

uint64_t Sci::IdleAt() const {
  const uint64_t at = lastEnd_ + FrameCycles();
  if (!incoming_.empty() && incoming_.front().start < at) return kForever;
  return at;
}

void Sci::Look(uint64_t c) {
  Advance(c);
  // With flow control the host's next byte is asked for only when the
  // program looks at the receiver: it starts where it would have started
  // had it been asked for at once, and input is not read before a program
  // wants it.
  if (pacing_ == SciPacing::kFlowControlled && host_) {
    Fetch();
    Advance(c);
  }
}

void Sci::Advance(uint64_t c) {
  if (c < now_) c = now_;
  if (pacing_ == SciPacing::kStream) Fetch();
  for (;;) {
    const uint64_t tx = shift_ != Shift::kIdle ? shiftEnd_ : kForever;
    const uint64_t rx = incoming_.empty() ? kForever : incoming_.front().end;
    const uint64_t idle = active_ && !idle_ && !(sccr2_ & kRwu) ? IdleAt() : kForever;
    const uint64_t t = std::min({tx, rx, idle});
    if (t > c) break;
    if (t == tx) {
      FrameSent(t);
    } else if (t == rx) {
      const Incoming f = incoming_.front();
      incoming_.pop_front();
      FrameReceived(f);
      if (pacing_ == SciPacing::kStream) Fetch();
    } else {
      idle_ = true;
      active_ = false;
    }
  }
  now_ = c;
}

void Sci::FrameSent(uint64_t t) {
  const Shift was = shift_;
  shift_ = Shift::kIdle;
  if (was == Shift::kData) {
    if (host_) host_->Sent(shiftData_, t);
    if (observer_) observer_(shiftData_, t);
  }
  if (was == Shift::kBreak && !(sccr2_ & kSbk)) {
    // A bit of mark after a break, so the next start bit shows.
    shift_ = Shift::kPreamble;
    shiftEnd_ = t + BitCycles();
    return;
  }
  StartNext(t);
  if (shift_ == Shift::kIdle) tc_ = true;
}

void Sci::StartNext(uint64_t t) {
  const bool te = sccr2_ & kTe;
  if (te && preamble_) {
    preamble_ = false;
    shift_ = Shift::kPreamble;
    shiftEnd_ = t + FrameCycles();
  } else if (te && (sccr2_ & kSbk)) {
    shift_ = Shift::kBreak;
    shiftEnd_ = t + FrameCycles();
  } else if ((te || draining_) && tdrFull_) {
    shiftData_ = static_cast<uint16_t>(((sccr1_ & kM) && (sccr1_ & kT8) ? 0x100 : 0) | (tdr_ & 0xFF));
    tdrFull_ = false;
    tdre_ = true;
    shift_ = Shift::kData;
    shiftEnd_ = t + FrameCycles();
  } else {
    draining_ = false;
  }
}

void Sci::FrameReceived(const Incoming& f) {
  const uint64_t gap = anyReceived_ ? f.start - std::min(f.start, lastEnd_) : kForever;
  lastEnd_ = f.end;
  anyReceived_ = true;
  if (!(sccr2_ & kRe)) return;
  active_ = true;
  const bool nine = sccr1_ & kM;
  if (sccr2_ & kRwu) {
    // Asleep: woken by an address mark (the frame's last data bit set) or
    // by a character time of idle line before the frame.
    const bool msb = nine ? (f.data >> 8) & 1 : (f.data >> 7) & 1;
    const bool wake = (sccr1_ & kWake) ? msb : gap >= FrameCycles();
    if (!wake) return;
    sccr2_ = static_cast<uint8_t>(sccr2_ & ~kRwu);
  }
  if (rdrf_) {
    or_ = true;  // the new character is lost; SCDR keeps the old one
    return;
  }
  rdr_ = static_cast<uint16_t>(f.data & (nine ? 0x1FF : 0xFF));
  rdrf_ = true;
  nf_ = f.noise;
  fe_ = f.framingError;
  sccr1_ = static_cast<uint8_t>((sccr1_ & ~kR8) | (nine && (f.data & 0x100) ? kR8 : 0));
}

uint8_t Sci::Status() const {
  return static_cast<uint8_t>((tdre_ ? kTdre : 0) | (tc_ ? kTc : 0) | (rdrf_ ? kRdrf : 0) |
                              (idle_ ? kIdle : 0) | (or_ ? kOr : 0) | (nf_ ? kNf : 0) |
                              (fe_ ? kFe : 0));
}

void Sci::Update() {
  const bool request = ((sccr2_ & kTie) && tdre_) || ((sccr2_ & kTcie) && tc_) ||
                       ((sccr2_ & kRie) && (rdrf_ || or_)) || ((sccr2_ & kIlie) && idle_);
  chip_.SetRequest(Source::kSci, request);
  uint64_t next = shift_ != Shift::kIdle ? shiftEnd_ : kForever;
  if (!incoming_.empty()) next = std::min(next, incoming_.front().end);
  if ((sccr2_ & kIlie) && active_ && !idle_ && !(sccr2_ & kRwu)) next = std::min(next, IdleAt());
  // A program waiting on the receiver's interrupt: fetch its input now.
  if ((sccr2_ & (kRie | kIlie)) && host_ && !hostEnded_ && !hostWaiting_ &&
      (pacing_ == SciPacing::kStream || Ready())) {
    bool pending = false;
    for (const Incoming& f : incoming_) pending = pending || f.fromHost;
    if (!pending) next = std::min(next, now_);
  }
  chip_.Schedule(this, next);
}

void Sci::Event(uint64_t c) {
  Look(c);
  Update();
}

uint8_t Sci::Read(uint8_t offset, uint64_t c) {
  if (offset == reg::kScsr || offset == reg::kScdr)
    Look(c);
  else
    Advance(c);
  uint8_t v = 0;
  switch (offset) {
    case reg::kBaud:
      v = baud_;
      break;
    case reg::kSccr1:
      v = sccr1_;
      break;
    case reg::kSccr2:
      v = sccr2_;
      break;
    case reg::kScsr: {
      v = Status();
      armed_ = v;
      const bool waiting =
          stopAtEnd_ && !timedPoll_ && InputOver() && shift_ == Shift::kIdle && !tdrFull_;
      endPolls_ = waiting ? endPolls_ + 1 : 0;
      if (endPolls_ >= 2) chip_.RequestStop(StopReason::kEndOfInput);
      break;
    }
    case reg::kScdr: {
      v = static_cast<uint8_t>(rdr_);
      const uint8_t clear = armed_ & kReceiveFlags;
      if (clear & kRdrf) {
        rdrf_ = false;
        readySince_ = c;
      }
      if (clear & kIdle) idle_ = false;
      if (clear & kOr) or_ = false;
      if (clear & kNf) nf_ = false;
      if (clear & kFe) fe_ = false;
      armed_ = static_cast<uint8_t>(armed_ & ~kReceiveFlags);
      break;
    }
    default:
      break;
  }
  Update();
  return v;
}

uint8_t Sci::ReadStatusWithTimeout(uint64_t c) {
  timedPoll_ = true;
  const uint8_t v = Read(reg::kScsr, c);
  timedPoll_ = false;
  return v;
}

bool Sci::SendingBreak(uint64_t c) {
  Advance(c);
  return shift_ == Shift::kBreak;
}

void Sci::Write(uint8_t offset, uint8_t v, uint64_t c) {
  Advance(c);
  switch (offset) {
    case reg::kBaud:
      // TCLR and RCKB are factory test bits; bit 6 reads 0.
      baud_ = static_cast<uint8_t>(chip_.SpecialMode() ? v & 0xBF : v & 0x37);
      break;
    case reg::kSccr1:
      sccr1_ = static_cast<uint8_t>((sccr1_ & kR8) | (v & (kT8 | kM | kWake)));
      break;
    case reg::kSccr2: {
      const uint8_t before = sccr2_;
      sccr2_ = v;
      const uint8_t on = static_cast<uint8_t>(~before & v), off = static_cast<uint8_t>(before & ~v);
      if (on & kTe) preamble_ = true;
      if (off & kTe) {
        preamble_ = false;
        draining_ = shift_ != Shift::kIdle || tdrFull_;
      }
      if (on & kRe) readySince_ = c;
      if (shift_ == Shift::kIdle) StartNext(c);
      break;
    }
    case reg::kScdr:
      tdr_ = v;
      tdrFull_ = true;
      if (armed_ & kTdre) tdre_ = false;
      if (armed_ & kTc) tc_ = false;
      armed_ = static_cast<uint8_t>(armed_ & ~(kTdre | kTc));
      endPolls_ = 0;
      if (shift_ == Shift::kIdle) StartNext(c);
      break;
    default:
      break;  // SCSR is read-only
  }
  Update();
}

}  // namespace sim11
