// A machine with graphics, mouse and event drivers for the view framework's
// tests; a host that plays input steps into it (each mouse step is seen by
// exactly one mouse read, each key step goes into the BIOS buffer once the
// previous key was taken, and a step's check runs when the program asks for
// that step, i.e. after the previous step's event was handled); and a probe
// view that writes what the framework does to it into a log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/xms.h"
#include "support/screen_snapshot.h"
#include "support/step_host.h"
#include "views/event_readers.h"
#include "views/mouse.h"
#include "views/shared_state.h"
#include "views/view.h"

namespace veltrane::views::testing {

using test_support::Key;
using test_support::Mouse;
using test_support::Step;
using test_support::StepHost;

using Log = std::vector<std::string>;

// Logs H (HandleEvent), D (Draw), A (AfterInsert), F (ToggleFocus),
// Q (QueryClose), S (SaveData), I (Idle), X (Execute) and ~ (disposed),
// each followed by the probe's name.
class Probe : public View {
 public:
  Probe(std::string name, Log* log, Rect r = {}, uint16_t opts = 0)
      : name(std::move(name)), log(log) {
    SetBounds(r);
    options = opts;
  }
  ~Probe() override { Note("~"); }

  void HandleEvent(Event& e) override {
    Note("H");
    if (claimClicks && e.what == evt::kMouseDown && RectContains(e.where, bounds)) ClearEvent(e);
    if (e.what == evt::kKeyDown && keyToCommand != 0 && e.keyCode == keyToCommand) {
      e.what = evt::kCommand;
      e.command = command;
      e.infoPtr = this;
    }
    if (onEvent) onEvent(e);
  }
  void Draw() override { Note("D"); }
  void AfterInsert() override { Note("A"); }
  void ToggleFocus() override {
    focused ^= 1;
    Note("F");
  }
  void QueryClose() override {
    Note("Q");
    if (vetoes > 0) {
      --vetoes;
      MayClose = 0;
    }
  }
  void SaveData() override { Note("S"); }
  void Idle() override { Note("I"); }
  void Execute(Event& e) override {
    Note("X");
    if (onExecute) onExecute(e);
  }

  std::string name;
  Log* log;
  bool claimClicks = false;
  uint16_t keyToCommand = 0;
  uint16_t command = 0;
  int vetoes = 0;
  std::function<void(Event&)> onEvent;
  std::function<void(Event&)> onExecute;

 private:
  void Note(const char* what) {
    if (log != nullptr) log->push_back(what + name);
  }
};

// Only the entries of a log that start with `kind`.
inline Log Only(const Log& log, char kind) {
  Log out;
  for (const auto& s : log)
    if (!s.empty() && s[0] == kind) out.push_back(s);
  return out;
}

inline platform::MachineConfig FrameworkConfig(uint32_t xmsKb = 16384, uint32_t heapKb = 400) {
  platform::MachineConfig cfg;
  cfg.virtualClock = true;
  cfg.xmsKb = xmsKb;
  cfg.heapKb = heapKb;
  return cfg;
}

class FrameworkFixture : public ::testing::Test {
 protected:
  explicit FrameworkFixture(const platform::MachineConfig& cfg = FrameworkConfig())
      : machine_(cfg) {
    screen::XmsPresent = screen::XmsDetect() ? 1 : 0;
    screen::InitTextOutput();
    screen::StartGraphics(9, 2);
    MouseInit();
    InitEventDrivers();
    RectAssign(DeskLimits, 0, 18, 639, 455);
    MayClose = 1;
    machine_.SetHost(&host_);
  }
  ~FrameworkFixture() override {
    machine_.SetHost(nullptr);
    DoneEventDrivers();
    screen::XmsPresent = 0;
  }

  int At(int x, int y) const { return machine_.video.Pixel(x, y); }
  std::vector<uint8_t> Snapshot() const { return test_support::Snapshot(machine_.video); }
  // Neighbouring pixels differ, so anything put back one pixel off shows.
  void Paint() { test_support::PaintPattern(machine_.video); }
  void Play(std::vector<Step> steps) { host_.Play(std::move(steps)); }

  platform::Machine machine_;
  StepHost host_;
};

}  // namespace veltrane::views::testing
