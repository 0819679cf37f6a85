#include "platform/host/headless_host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/host/frame.h"
#include "platform/machine.h"
#include "platform/program_exit.h"

namespace veltrane::platform::host {

namespace {
constexpr uint8_t kHeldBits = shift::kAnyShift | shift::kCtrl | shift::kAlt;
// A drag moves the pointer at most this many pixels between two moves.
constexpr int kDragStep = 8;
}  // namespace

HeadlessHost::HeadlessHost(const Script& script) : source_(script.source) {
  for (const Command& c : script.commands) Expand(c);
}

void HeadlessHost::Expand(const Command& c) {
  using K = Step::Kind;
  auto add = [&](K kind) -> Step& {
    Step s;
    s.kind = kind;
    s.line = c.line;
    steps_.push_back(s);
    return steps_.back();
  };
  auto move = [&](int x, int y) {
    Step& s = add(K::kMove);
    s.x = x;
    s.y = y;
  };
  auto button = [&](bool down) {
    Step& s = add(K::kButton);
    s.button = c.button;
    s.down = down;
  };
  switch (c.kind) {
    case Command::Kind::kKey:
    case Command::Kind::kType:
      for (const KeyPress& k : c.keys) add(IsCtrlBreak(k) ? K::kCtrlBreak : K::kKey).key = k;
      break;
    case Command::Kind::kCtrlBreak:
      add(K::kCtrlBreak).key = KeyPress{Key::kPause, {shift::kCtrl}};
      break;
    case Command::Kind::kFocus:
      add(K::kFocus);
      break;
    case Command::Kind::kCommit: {
      // As the window gets it.
      SplitTypedText(
          c.text,
          [&](char ch) {
            if (const std::optional<KeyPress> press = KeyForChar(ch)) add(K::kKey).key = *press;
          },
          [&](std::string wide) { add(K::kCommit).text = std::move(wide); });
      break;
    }
    case Command::Kind::kCompose:
      add(K::kCompose).text = c.text;
      break;
    case Command::Kind::kHold:
      add(K::kHold).modifiers = c.modifiers;
      break;
    case Command::Kind::kRelease:
      add(K::kRelease).modifiers = c.modifiers;
      break;
    case Command::Kind::kMove:
      move(c.x, c.y);
      break;
    case Command::Kind::kPress:
      button(true);
      break;
    case Command::Kind::kUp:
      button(false);
      break;
    case Command::Kind::kClick:
    case Command::Kind::kDoubleClick:
      move(c.x, c.y);
      for (int i = 0; i < (c.kind == Command::Kind::kClick ? 1 : 2); ++i) {
        button(true);
        button(false);
      }
      break;
    case Command::Kind::kDrag: {
      move(c.x, c.y);
      button(true);
      const int dx = c.x2 - c.x;
      const int dy = c.y2 - c.y;
      const int n = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + kDragStep - 1) / kDragStep);
      for (int i = 1; i <= n; ++i) move(c.x + dx * i / n, c.y + dy * i / n);
      button(false);
      break;
    }
    case Command::Kind::kWheel:
      add(K::kWheel).notches = c.notches;
      break;
    case Command::Kind::kWait:
      if (c.count > 0) add(K::kWait).count = c.count;
      break;
    case Command::Kind::kTime:
      add(K::kTime).time = c.time;
      break;
    case Command::Kind::kScreenshot: {
      // Fixed now, so that the program changing directories cannot move it.
      std::error_code ec;
      const std::filesystem::path p = std::filesystem::absolute(c.text, ec);
      add(K::kShot).path = ec ? c.text : p.string();
      break;
    }
  }
}

void HeadlessHost::Poll(Machine& machine, unsigned quietPolls) {
  if (machine.mouse.Reads() != lastReads_) {
    lastReads_ = machine.mouse.Reads();
    pollsSinceRead_ = 0;
  } else {
    ++pollsSinceRead_;
  }
  if (HoldForHost(machine)) {
    ApplyShiftState(machine);
    return;
  }
  if (quitPressed_) {
    if (++pollsAfterQuit_ > kQuitGrace) Fail(3, "script ended but Veltrane did not quit");
    if (machine.keyboard.Pending() == 0) transient_ = 0;
    ApplyShiftState(machine);
    return;
  }
  if (!TakenUp(machine)) {
    if ((await_ == Await::kKeyboard || await_ == Await::kText) && ++stalledPolls_ > kStallPolls)
      Fail(3, source_ + ":" + std::to_string(line_) + ": Veltrane did not read the key");
    ApplyShiftState(machine);
    return;
  }
  stalledPolls_ = 0;
  transient_ = 0;
  await_ = Await::kNothing;
  // Steps that need no answer from the program (time, screenshot) run in
  // the same poll as the next one.
  while (await_ == Await::kNothing && next_ < steps_.size()) {
    // A screenshot waits until the program has settled: it has asked for
    // input several times in a row and found none, so a dialog that is
    // closing or a button that is flashing has finished drawing.
    if (steps_[next_].kind == Step::Kind::kShot && quietPolls < kSettlePolls) break;
    Run(steps_[next_++], machine);
  }
  if (await_ == Await::kNothing && next_ == steps_.size()) {
    transient_ = shift::kAlt;
    machine.keyboard.Press(0x2D00);
    machine.NoteActivity();
    quitPressed_ = true;
  }
  ApplyShiftState(machine);
}

// While the program waits on the host (the assembler runs, the printer
// command has not ended yet) the next step waits too, as a person waits
// until the program is back; only a program stuck there for a while gets
// the steps that follow (Esc on a print job whose command reads no more).
bool HeadlessHost::HoldForHost(Machine& machine) {
  if (!machine.WaitingOnHost()) {
    holdingSince_.reset();
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!holdingSince_) holdingSince_ = now;
  if (now - *holdingSince_ >= std::chrono::milliseconds(kHostHoldMs)) return false;
  machine.WaitForHost(kHostSliceMs);
  return true;
}

bool HeadlessHost::TakenUp(Machine& machine) {
  switch (await_) {
    case Await::kNothing:
      return true;
    case Await::kKeyboard:
      // The key was read, and the program has since asked for input once
      // and found none: a person does not type the next key in the same
      // instant, and a loop that takes one event after a key (a button's
      // press flash) must not swallow the next key of the script.
      if (machine.keyboard.Pending() != 0) {
        emptyPolls_ = 0;
        return false;
      }
      return ++emptyPolls_ >= 2;
    case Await::kText:
      // All of it taken, and the program back for more, as after a key.
      if (machine.textInput.Pending()) {
        emptyPolls_ = 0;
        return false;
      }
      return ++emptyPolls_ >= 2;
    case Await::kMouse:
      // Twice, so that the read in which the program's event reader saw the
      // change is over and the program is back for more.
      return machine.mouse.Reads() >= readsAtChange_ + 2 || pollsSinceRead_ >= kMouseIgnoredPolls;
    case Await::kWait:
      if (waitLeft_ == 0) return true;
      // A hundredth with a serial line open and quiet lasts until a byte
      // comes, up to a millisecond: the peer at the other end runs in real
      // time. A busy line does not wait.
      if (machine.serial.AnyOpen() && !machine.serial.Busy()) machine.WaitForHost(kLineWaitMs);
      if (VirtualClock* clock = machine.Virtual()) clock->Advance(1);
      --waitLeft_;
      return false;
  }
  return true;
}

void HeadlessHost::Run(const Step& step, Machine& machine) {
  using K = Step::Kind;
  line_ = step.line;
  switch (step.kind) {
    case K::kKey:
      transient_ = step.key.mods.HeldBits();
      ApplyShiftState(machine);
      machine.keyboard.Press(BiosCode(step.key));
      machine.NoteActivity();
      await_ = Await::kKeyboard;
      emptyPolls_ = 0;
      break;
    case K::kCtrlBreak:
      transient_ = step.key.mods.HeldBits();
      ApplyShiftState(machine);
      machine.CtrlBreak();
      machine.NoteActivity();
      await_ = Await::kKeyboard;
      emptyPolls_ = 0;
      break;
    case K::kHold:
      held_ |= step.modifiers;
      MouseChanged(machine);
      break;
    case K::kRelease:
      held_ &= static_cast<uint8_t>(~step.modifiers);
      MouseChanged(machine);
      break;
    case K::kMove:
      machine.mouse.HostMove(step.x, step.y);
      MouseChanged(machine);
      break;
    case K::kButton: {
      uint16_t buttons = machine.mouse.Peek().buttons;
      buttons = step.down ? (buttons | step.button) : (buttons & ~step.button);
      machine.mouse.HostButtons(buttons);
      MouseChanged(machine);
      break;
    }
    case K::kWheel:
      machine.mouse.HostWheel(step.notches);
      MouseChanged(machine);
      break;
    case K::kFocus:
      // Taken up, like a mouse change, once the program's event loop has
      // come round for more.
      machine.FocusGained();
      MouseChanged(machine);
      break;
    case K::kCommit:
      machine.textInput.Commit(step.text);
      machine.NoteActivity();
      await_ = Await::kText;
      emptyPolls_ = 0;
      break;
    case K::kCompose:
      // Seen once the program's event loop has come round, as a mouse change.
      machine.textInput.SetComposition(step.text);
      MouseChanged(machine);
      break;
    case K::kWait:
      if (VirtualClock* clock = machine.Virtual()) clock->Advance(1);
      waitLeft_ = step.count - 1;
      await_ = Await::kWait;
      break;
    case K::kTime:
      if (VirtualClock* clock = machine.Virtual()) clock->Set(step.time);
      break;
    case K::kShot: {
      std::string error;
      if (!WriteScreenshot(step.path, machine.video, machine.mouse, &error))
        Fail(3, source_ + ":" + std::to_string(step.line) + ": cannot write " + step.path + ": " +
                    error);
      break;
    }
  }
}

// Modifier changes wait like mouse changes: the program notices them in its
// event loop, which reads the mouse every pass.
void HeadlessHost::MouseChanged(Machine& machine) {
  ApplyShiftState(machine);
  readsAtChange_ = machine.mouse.Reads();
  pollsSinceRead_ = 0;
  machine.NoteActivity();
  await_ = Await::kMouse;
}

void HeadlessHost::ApplyShiftState(Machine& machine) const {
  uint8_t& flags = machine.keyboard.ShiftFlags();
  flags = static_cast<uint8_t>((flags & ~kHeldBits) | held_ | transient_);
}

void HeadlessHost::Fail(int code, const std::string& message) const {
  std::cerr << "veltrane: " << message << "\n";
  throw ProgramExit(code, message);
}

}  // namespace veltrane::platform::host
