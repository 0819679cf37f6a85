// The asynchronous serial interface: BAUD (SCP and SCR dividing the E
// clock), SCCR1, SCCR2, SCSR's flags with their clearing sequences (SCSR
// read with the flag set, then an SCDR access) and SCDR; frames of 10 or 11
// bits sent and received at the programmed bit rate, the preamble when TE
// turns on, breaks, the receiver's wake-up, and the SCI interrupt.
//
// The line's far end is either frames given with their start cycle
// (Receive) or a host terminal (SetHost) that gets every frame sent and
// supplies bytes when the receiver can take them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "sim11/chip.h"

namespace sim11 {

class SciHost {
 public:
  static constexpr int kNotYet = -1;  // nothing typed yet (a terminal)
  static constexpr int kEnd = -2;     // the input is over
  virtual ~SciHost() = default;
  // The transmitter finished the frame carrying `data` (bit 8: T8) at
  // clock `clock`.
  virtual void Sent(uint16_t data, uint64_t clock) = 0;
  // The byte the terminal sends next, kNotYet or kEnd. A pipe or a file
  // may make the run wait for it here.
  virtual int Next() = 0;
};

enum class SciPacing : uint8_t {
  // A line with flow control: a byte starts once the previous one has
  // ended and the receiver has been read, so nothing is overrun.
  kFlowControlled,
  // A raw line: bytes back to back at the bit rate, overrun and all.
  kStream,
};

class Sci : public Peripheral {
 public:
  explicit Sci(Chip& chip);

  // A frame whose start bit begins on RxD at clock `start`, at the bit
  // rate programmed then (a frame still on the line delays it). `noise`
  // and `framingError` are what the receiver's samples find in it.
  void Receive(uint16_t data, uint64_t start, bool noise = false, bool framingError = false);
  // The terminal on the far end (nullptr: none), from clock `clock` on.
  void SetHost(SciHost* host, SciPacing pacing, uint64_t clock);
  // A terminal's input may have arrived (a run paced to the wall clock).
  void PollHost(uint64_t clock);
  // With the host's input over, read and nothing left to send, a program
  // that keeps polling SCSR ends the run (StopReason::kEndOfInput).
  void SetStopAtEndOfInput(bool on) { stopAtEnd_ = on; }
  // The host's input is over and every byte of it was read.
  bool InputOver() const;
  // What is still on its way out (the frame being shifted, the byte
  // waiting in SCDR) goes to the host at once, as the line would send it in
  // the next frame times: for the end of a run. A break held by SBK is not
  // finished: it lasts as long as SBK stays set.
  void FinishSending();
  // The registers as a monitor leaves them, written long before.
  void Preset(uint8_t baud, uint8_t sccr1, uint8_t sccr2);
  // Told of each frame the transmitter finishes.
  using Observer = std::function<void(uint16_t data, uint64_t clock)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  // E cycles of one bit and of one frame at the programmed rate.
  uint64_t BitCycles() const;
  uint64_t FrameCycles() const;
  // SCSR as a CPU read at `cycle` gives it (the clearing sequences armed),
  // for a loop that gives up waiting on its own: its reads do not count as
  // a program waiting for input after the input is over.
  uint8_t ReadStatusWithTimeout(uint64_t cycle);
  // A break character is going out on TxD at `cycle`.
  bool SendingBreak(uint64_t cycle);

  void Reset(uint64_t cycle) override;
  uint8_t Read(uint8_t offset, uint64_t cycle) override;
  void Write(uint8_t offset, uint8_t value, uint64_t cycle) override;
  void Event(uint64_t cycle) override;

 private:
  enum class Shift : uint8_t { kIdle, kData, kPreamble, kBreak };
  struct Incoming {
    uint64_t start, end;
    uint16_t data;
    bool noise, framingError, fromHost;
  };

  void Advance(uint64_t c);
  void Look(uint64_t c);
  void StartNext(uint64_t t);
  void FrameSent(uint64_t t);
  void FrameReceived(const Incoming& f);
  void Fetch();
  void Queue(uint16_t data, uint64_t start, bool noise, bool framingError, bool fromHost);
  bool Ready() const;
  uint64_t IdleAt() const;
  uint8_t Status() const;
  void Update();

  Chip& chip_;
  uint8_t baud_ = 0, sccr1_ = 0, sccr2_ = 0;
  // Transmitter.
  uint16_t tdr_ = 0;
  bool tdrFull_ = false, tdre_ = true, tc_ = true;
  bool preamble_ = false, draining_ = false;
  Shift shift_ = Shift::kIdle;
  uint16_t shiftData_ = 0;
  uint64_t shiftEnd_ = 0;
  // Receiver.
  uint16_t rdr_ = 0;
  bool rdrf_ = false, idle_ = false, or_ = false, nf_ = false, fe_ = false;
  bool active_ = false;   // the line was active since IDLE was last set
  uint64_t lastEnd_ = 0;  // the end of the last frame received
  bool anyReceived_ = false;
  std::deque<Incoming> incoming_;
  uint64_t lineFree_ = 0;  // the end of the last frame put on the line
  // Flags read as set in SCSR, for the clearing sequences.
  uint8_t armed_ = 0;
  uint64_t now_ = 0;
  // The host.
  SciHost* host_ = nullptr;
  SciPacing pacing_ = SciPacing::kFlowControlled;
  bool hostEnded_ = false;
  bool hostWaiting_ = false;  // kNotYet: ask again
  uint64_t notBefore_ = 0;    // a byte typed later starts no earlier than this
  uint64_t readySince_ = 0;
  bool stopAtEnd_ = false;
  bool timedPoll_ = false;  // the SCSR read being made gives up on its own
  int endPolls_ = 0;
  Observer observer_;
};

}  // namespace sim11
