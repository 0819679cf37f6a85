// What the serial-port tests share: a machine with an in-memory line
// behind COM1, and a pseudo-terminal pair for the tty line.
#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine.h"
#include "platform/memory_serial_line.h"

namespace veltrane::platform::serial_testing {

constexpr uint16_t kCom1 = 0x3F8;

class Com1LineTest : public ::testing::Test {
 protected:
  Com1LineTest() : machine_(MachineConfig{}) {
    auto line = std::make_unique<MemorySerialLine>("line1");
    line_ = line.get();
    machine_.serial.Attach(1, std::move(line));
  }
  bool Open() {
    std::string error;
    return machine_.serial.OpenHostLine(1, error);
  }

  Machine machine_;
  MemorySerialLine* line_ = nullptr;
};

// Both ends stay open until the pair goes; a test that closes the master
// (the far end going away) sets it to -1.
class PtyPair {
 public:
  PtyPair() {
    char name[128] = {};
    opened = openpty(&master, &slave, name, nullptr, nullptr) == 0;
    device = name;
  }
  ~PtyPair() {
    if (master >= 0) close(master);
    close(slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool opened = false;
  int master = -1, slave = -1;
  std::string device;
};

}  // namespace veltrane::platform::serial_testing
