// How the emulated PC reaches a person: a backend delivers input into the
// machine's devices and presents the frame. Machine::Poll calls it whenever
// the program asks a device for input.
#pragma once

namespace veltrane::platform {

class Machine;
class HostClipboard;

class Host {
 public:
  virtual ~Host() = default;
  // Deliver pending input and present the frame if it changed. `quietPolls`
  // counts the polls in a row that found no input: a host may block for a
  // short while once the program is plainly idle.
  virtual void Poll(Machine& machine, unsigned quietPolls) = 0;
  // The program leaves graphics for the text console (DOS shell) and back.
  virtual void TextModeChanged(Machine& /*machine*/, bool /*textMode*/) {}
  // The desktop's clipboard, when this host has a desktop.
  virtual HostClipboard* Clipboard() { return nullptr; }
};

}  // namespace veltrane::platform
