// Tools > Bootstrap Load: a program into a 68HC11 reset in bootstrap mode,
// as the chip's own serial loader takes it. The line runs at the loader's
// rate for the crystal (8N1), a $FF goes first for the loader to find the
// rate, then the RAM image (an A8 takes all 256 bytes, so the image is
// padded; an E9 takes up to 512 and starts the program once the line has
// been idle a few characters' time, so it gets the image alone). Each byte
// is checked against the loader's echo; a wrong echo or none ends the load
// with a message naming the address. Up to kWindow bytes are on their way
// unechoed at a time: enough to keep the line busy while the echoes make
// their way back (a USB adapter holds them up to 16 ms, the program looks
// at the line once a hundredth of a second when busy elsewhere), since an
// E9's loader takes a gap of four characters' time (5 ms at 7812 baud) for
// the end of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comm/transfer_window.h"

namespace veltrane::comm {

class BootstrapWindow : public TransferWindow {
 public:
  static constexpr uint8_t kSync = 0xFF;
  static constexpr size_t kWindow = 32;
  static constexpr uint64_t kEchoTimeoutMs = 1000;

  // `image` is what the chip's RAM gets from address 0, as sent.
  BootstrapWindow(const std::string& name, std::vector<uint8_t> image,
                  UartDriver& driver = TheUartDriver());

  void HandleEvent(views::Event& e) override;

  // The image as the chip's loader takes it: an A8's padded to its RAM.
  static std::vector<uint8_t> LoadedImage(std::vector<uint8_t> image, uint8_t chipChoice);
  // The line settings of the load: the port, the loader's rate, 8N1.
  static LineSettings BootLine();

  bool done = false;
  bool failed = false;
  size_t sent = 0;     // image bytes handed to the transmitter
  size_t echoed = 0;   // image bytes whose echo came back right

 private:
  void Fail(const std::string& why);
  void Pass();

  std::string name_;
  std::vector<uint8_t> image_;
  bool syncSent_ = false;
  uint64_t lastProgressMs_ = 0;
};

}  // namespace veltrane::comm
