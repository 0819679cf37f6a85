// The simulated 68HC11's SCI as the far end of a COM port: `--com1 sim`
// (any of COM1..COM4) makes that port's line the wire to the SCI of the
// program the debugger runs. What the PC's UART model sends starts on the
// SCI's receive pin at the PC's bit rate in the chip's time, what the
// program sends arrives at the UART model; each side samples the other's
// frames at its own rate, so a baud mismatch gives framing errors and
// wrong bytes, as on a board. With no program loaded the line is open and
// silent, and what is sent to it is lost.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/serial_transport.h"

namespace sim11 {
class Mcu;
}

namespace veltrane::debug {

// The device name of the line.
inline constexpr const char* kSimulatedLineName = "sim";

// Makes "sim" a device name for the COM ports; before the machine is built.
void RegisterSimulatedLine();
// Whether COM port `com` (1..4) is wired to the simulated SCI.
bool IsSimulatedLine(int com);

// What a receiver that samples at `rxBit` E cycles a bit sees of a frame
// sent at `txBit` cycles a bit: `levels` are the frame's bits from its
// start bit on (the line is idle, high, after them); the receiver samples
// each bit in its middle. `dataBits` data bits follow the start bit, then
// (when `parity`) a parity bit, then the stop bit. `framingError`: the
// stop bit sampled low; `noise`: a sample fell on an edge of the sender's
// bits.
struct Sampled {
  uint16_t data = 0;
  bool framingError = false;
  bool noise = false;
};
Sampled SampleFrame(const std::vector<bool>& levels, double txBit, double rxBit, int dataBits,
                    bool parity);
// The levels of a frame: start bit, data LSB first, parity, stop bits.
std::vector<bool> FrameLevels(uint16_t data, int dataBits, platform::Parity parity, int stopBits);

// The wire between the line and the SCI of the part loaded now.
class SciWire {
 public:
  // What the PC side keeps of what the program sent while it is not read.
  static constexpr size_t kMaxWaiting = 64 * 1024;

  static SciWire& The();

  // The part whose SCI is on the wire (nullptr: none).
  void Attach(sim11::Mcu* mcu);
  // A COM port holds the line open: the program may get bytes from it.
  bool LineOpen() const { return open_; }

  // The PC side, for the line's transport.
  void Open() { open_ = true; }
  void Close();
  void Configure(const platform::LineFormat& format) { format_ = format; }
  // The wire takes every byte at once (the UART driver waits for room in a
  // busy loop the chip cannot run in): each starts where the one before it
  // ends, at the PC's rate in the chip's time.
  bool Writable() const { return true; }
  void Put(uint8_t byte);
  bool Readable() const { return !toPc_.empty(); }
  bool Take(uint8_t& byte);

 private:
  // E cycles of a bit at the PC's rate and at the SCI's.
  double PcBitCycles() const;
  double SciBitCycles() const;
  // The program set the SCI to frames of nine data bits.
  bool NineBitFrames() const;
  void Sent(uint16_t data);

  sim11::Mcu* mcu_ = nullptr;
  bool open_ = false;
  platform::LineFormat format_;
  uint64_t lineFree_ = 0;  // the chip's cycle where the PC's last frame ends
  std::deque<uint8_t> toPc_;
};

}  // namespace veltrane::debug
