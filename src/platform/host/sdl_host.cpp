#include "platform/host/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/display_loss.h"
#include "platform/host/sdl_clipboard.h"
#include "platform/host/sdl_keymap.h"
#include "platform/host/window_module.h"
#include "platform/machine.h"

namespace veltrane::platform::host {

namespace {

constexpr uint16_t kAltX = 0x2D00;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Modifier bits the host owns in the shift-state byte; Scroll Lock and the
// Insert toggle are kept by the keyboard itself.
constexpr uint8_t kHeldBits = shift::kAnyShift | shift::kCtrl | shift::kAlt;
constexpr uint8_t kHostBits =
    shift::kAnyShift | shift::kCtrl | shift::kAlt | shift::kNumLock | shift::kCapsLock;

}  // namespace

bool SdlHost::CursorSnapshot::Same(const CursorSnapshot& o) const {
  if (visible != o.visible) return false;
  if (!visible) return true;
  return state.x == o.state.x && state.y == o.state.y && shape.screenMask == o.shape.screenMask &&
         shape.cursorMask == o.shape.cursorMask && shape.hotX == o.shape.hotX &&
         shape.hotY == o.shape.hotY;
}

SdlHost::SdlHost(const DisplayOptions& options) {
  // Without a desktop SDL may still find a way to "open" a window nobody
  // sees (a bare console); an explicit SDL_VIDEODRIVER is the person's choice.
  if (!Set("SDL_VIDEODRIVER")) {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
      NoWindow("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Only the desktop named: where its display cannot be reached SDL would
    // go on to a driver that shows nothing. (An empty SDL_VIDEODRIVER is no
    // choice, hence the override.)
    const char* drivers = !Set("DISPLAY")          ? "wayland"
                          : Set("WAYLAND_DISPLAY") ? "x11,wayland"
                                                   : "x11";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
  }
  // The DOS shell shares the terminal: an interrupt typed there must not
  // turn into a request to close the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A 640 x 480, 16-colour frame needs no GPU; the software renderer also
  // keeps an idle window cheap where OpenGL would be emulated on the CPU.
  // SDL_RENDER_DRIVER in the environment still wins.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  CatchDisplayLoss();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) NoWindow(SDL_GetError());
  try {
    display_ = std::make_unique<SdlDisplay>(options);
  } catch (const std::runtime_error& e) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    NoWindow(e.what());
  }
  clipboard_ = std::make_unique<SdlClipboard>();
  // Characters come from the layout's text for each key (and from the
  // desktop's input method, when one is running).
  SDL_StartTextInput();
  // The cursor is the mouse driver's, composed into the frame.
  SDL_ShowCursor(SDL_DISABLE);
}

SdlHost::~SdlHost() {
  DisplayClosing();
  clipboard_.reset();
  display_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HostClipboard* SdlHost::Clipboard() { return clipboard_.get(); }

void SdlHost::Poll(Machine& machine, unsigned quietPolls) {
  if (machine.video.Graphics() != shown_) Show(machine.video.Graphics());
  uint32_t now = SDL_GetTicks();
  SDL_Event event;
  // While the program waits on the host (a child, a pipe) it reads no
  // input, so input it has not taken yet does not keep the host awake.
  const bool onHost = machine.WaitingOnHost();
  if (quietPolls > kIdlePolls && (onHost || (backlog_.empty() && keys_.Empty()))) {
    const int budget = static_cast<int>(WaitBudget(now));
    // An open serial line and what the program waits on must wake the wait
    // too. SDL cannot wait on them, so the wait is on them and window
    // events are taken after it.
    const bool got = machine.serial.AnyOpen() || onHost
                         ? (machine.WaitForHost(budget), SDL_PollEvent(&event) != 0)
                         : SDL_WaitEventTimeout(&event, budget) != 0;
    if (got) backlog_.push_back(event);
    now = SDL_GetTicks();
    lastPumpMs_ = now - 1;
  }
  // A busy program polls far more often than events can come.
  if (now != lastPumpMs_) {
    lastPumpMs_ = now;
    while (SDL_PollEvent(&event)) backlog_.push_back(event);
  }
  if (shown_ && settling_) settling_ = display_->SettleOnDesktop(now - shownAtMs_ > kSettleMs);
  Drain(machine, now);
  if (keys_.Feed(machine.keyboard, machine.textInput)) machine.NoteActivity();
  PlaceCandidates(machine);
  UpdateShiftState(machine);
  Repeat(machine, now);
  Present(machine, now);
}

void SdlHost::Drain(Machine& machine, uint32_t now) {
  while (!backlog_.empty()) {
    if (awaitingMouseRead_) {
      if (machine.mouse.Reads() == readsAtButton_ && now - buttonAtMs_ < kButtonHoldMs) return;
      awaitingMouseRead_ = false;
    }
    const SDL_Event event = backlog_.front();
    // A press, release or wheel turn where the pointer has not been yet:
    // the move goes first, and the button only once the program has read
    // the pointer there. The mouse reader takes a press that comes with a
    // move for a move, so a quick move-and-click would otherwise be lost.
    if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
        MouseAt(event.button.x, event.button.y, machine)) {
      AwaitMouseRead(machine, now);
      return;
    }
    if (event.type == SDL_MOUSEWHEEL && MouseAt(event.wheel.mouseX, event.wheel.mouseY, machine)) {
      AwaitMouseRead(machine, now);
      return;
    }
    backlog_.pop_front();
    Handle(event, machine, now);
  }
}

void SdlHost::AwaitMouseRead(Machine& machine, uint32_t now) {
  awaitingMouseRead_ = true;
  readsAtButton_ = machine.mouse.Reads();
  buttonAtMs_ = now;
}

void SdlHost::TextModeChanged(Machine& /*machine*/, bool textMode) { Show(!textMode); }

uint32_t SdlHost::WaitBudget(uint32_t now) const {
  uint32_t budget = kIdleWaitMs;
  if (repeatCode_) budget = std::min(budget, nextRepeatMs_ > now ? nextRepeatMs_ - now : 0);
  return budget;
}

void SdlHost::Handle(const SDL_Event& event, Machine& machine, uint32_t now) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window asks the program to quit, as Alt+X does; it may
      // still ask about unsaved files.
      Type(kAltX, 0, machine);
      break;
    case SDL_KEYDOWN:
      KeyDown(event, machine);
      break;
    case SDL_KEYUP:
      if (repeatCode_ && event.key.keysym.scancode == repeatScancode_) repeatCode_ = 0;
      break;
    case SDL_TEXTINPUT:
      // Text without a key before it: the desktop's input method.
      TypeText(event.text.text, machine);
      break;
    case SDL_TEXTEDITING:
      // What the input method composes, shown by the program while it lasts.
      machine.textInput.SetComposition(event.edit.text);
      machine.NoteActivity();
      break;
    case SDL_MOUSEMOTION:
      if (MouseAt(event.motion.x, event.motion.y, machine)) AwaitMouseRead(machine, now);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.type == SDL_MOUSEBUTTONDOWN && keyboardLetGo_) {
        keyboardLetGo_ = false;
        UpdateKeyboardGrab();
      }
      uint16_t bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = 0x01;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = 0x02;
      if (!bit) break;
      MouseAt(event.button.x, event.button.y, machine);
      const uint16_t before = machine.mouse.Peek().buttons;
      const uint16_t after = static_cast<uint16_t>(
          event.type == SDL_MOUSEBUTTONDOWN ? (before | bit) : (before & ~bit));
      if (after == before) break;
      machine.mouse.HostButtons(after);
      machine.NoteActivity();
      AwaitMouseRead(machine, now);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the person as positive; the driver counts
      // towards them (down the text).
      int notches = -event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      machine.mouse.HostWheel(notches);
      machine.NoteActivity();
      AwaitMouseRead(machine, now);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        repeatCode_ = 0;
        machine.mouse.HostButtons(0);  // a release outside the window never comes
        focused_ = false;
        UpdateKeyboardGrab();
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        machine.FocusGained();
        focused_ = true;
        keyboardLetGo_ = false;
        UpdateKeyboardGrab();
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        redraw_ = true;
        placeCandidates_ = true;  // the cursor's place in the window moved
      }
      break;
    default:
      break;
  }
}

void SdlHost::Type(uint16_t code, uint8_t held, Machine& machine) {
  keys_.Push(code, held);
  machine.NoteActivity();
}

void SdlHost::TypeText(const char* text, Machine& machine) {
  SplitTypedText(
      text,
      [&](char c) {
        for (const KeyPress& press : KeysFromText(std::string(1, c).c_str()))
          if (const uint16_t code = BiosCode(press)) Type(code, press.mods.HeldBits(), machine);
      },
      [&](std::string wide) { keys_.PushText(std::move(wide)); });
  machine.NoteActivity();
}

void SdlHost::PlaceCandidates(Machine& machine) {
  const uint32_t changes = machine.textInput.CursorChanges();
  if (changes == cursorChanges_ && !placeCandidates_) return;
  cursorChanges_ = changes;
  placeCandidates_ = false;
  const ScreenRect& c = machine.textInput.Cursor();
  const Viewport r = display_->ToWindow(Viewport{c.x, c.y, c.w, c.h});
  SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_SetTextInputRect(&rect);
}

void SdlHost::KeyDown(const SDL_Event& event, Machine& machine) {
  // SDL puts the layout's text for a key right behind the key's event.
  const char* text = nullptr;
  SDL_Event textEvent;
  if (!backlog_.empty() && backlog_.front().type == SDL_TEXTINPUT) {
    textEvent = backlog_.front();
    backlog_.pop_front();
    text = textEvent.text.text;
  }
  if (event.key.repeat) return;
  const SDL_Keysym& sym = event.key.keysym;
  if (IsKeyboardRelease(sym)) {
    keyboardLetGo_ = true;
    UpdateKeyboardGrab();
    return;
  }
  if (IsAltEnter(sym)) {
    display_->ToggleFullscreen();
    redraw_ = true;
    return;
  }
  machine.NoteActivity();
  UpdateShiftState(machine);
  const std::vector<KeyPress> keys = KeysFromSdl(sym, text);
  // A key of no PC key's place that types characters beyond ASCII (a
  // desktop tool typing Chinese through a spare key): the text itself.
  if (keys.empty() && text != nullptr && static_cast<unsigned char>(text[0]) >= 0x80) {
    TypeText(text, machine);
    return;
  }
  for (const KeyPress& press : keys) {
    if (IsCtrlBreak(press)) {
      machine.CtrlBreak();
      continue;
    }
    if (press.key == Key::kScrollLock) {
      scrollLock_ ^= shift::kScrollLock;
      continue;
    }
    const uint16_t code = BiosCode(press);
    if (!code) continue;
    Type(code, press.mods.HeldBits(), machine);
    repeatCode_ = code;
    repeatScancode_ = sym.scancode;
    nextRepeatMs_ = SDL_GetTicks() + static_cast<uint32_t>(machine.keyboard.RepeatDelayMs());
  }
}

void SdlHost::Repeat(Machine& machine, uint32_t now) {
  if (!repeatCode_ || static_cast<int32_t>(now - nextRepeatMs_) < 0) return;
  const auto period =
      std::max<uint32_t>(1, static_cast<uint32_t>(1000.0 / machine.keyboard.RepeatPerSecond()));
  if (keys_.Empty() && !machine.keyboard.Full()) {
    machine.keyboard.Repeat(repeatCode_);
    machine.NoteActivity();
  }
  nextRepeatMs_ += period;
  // After a long busy stretch the keyboard goes on from now, not in a burst.
  if (static_cast<int32_t>(now - nextRepeatMs_) > 0) nextRepeatMs_ = now + period;
}

bool SdlHost::MouseAt(int x, int y, Machine& machine) {
  const FramePoint p = display_->ToFrame(x, y);
  const MouseState before = machine.mouse.Peek();
  machine.mouse.HostMove(p.x, p.y);
  const MouseState after = machine.mouse.Peek();
  const bool moved = after.x != before.x || after.y != before.y;
  if (moved) machine.NoteActivity();
  return moved;
}

void SdlHost::UpdateShiftState(Machine& machine) {
  const uint16_t mod = SDL_GetModState();
  uint8_t bits = ModifiersFromSdl(mod).flags;
  if (mod & KMOD_NUM) bits |= shift::kNumLock;
  // Typed keys still waiting to be read show the modifiers they came with.
  if (const std::optional<uint8_t> held = keys_.HeldBits(machine.keyboard))
    bits = static_cast<uint8_t>((bits & ~kHeldBits) | *held);
  uint8_t& flags = machine.keyboard.ShiftFlags();
  flags = static_cast<uint8_t>((flags & ~(kHostBits | shift::kScrollLock)) | (bits & kHostBits) |
                               scrollLock_);
}

void SdlHost::Present(Machine& machine, uint32_t now) {
  if (!shown_) return;
  CursorSnapshot cursor;
  cursor.visible = machine.mouse.CursorVisible();
  cursor.state = machine.mouse.Peek();
  cursor.shape = machine.mouse.Shape();
  const bool changed = redraw_ || machine.video.Generation() != presentedGeneration_ ||
                       !cursor.Same(presentedCursor_);
  if (!changed) return;
  // At most once a display refresh; a change held back here goes out at a
  // later poll.
  if (presents_ > 0 && now - lastPresentMs_ < display_->FrameMs()) return;
  // A drawing that left the pixels as they were is not presented again.
  if (display_->Present(machine.video, machine.mouse, redraw_)) {
    lastPresentMs_ = now;
    ++presents_;
  }
  presentedGeneration_ = machine.video.Generation();
  presentedCursor_ = cursor;
  redraw_ = false;
}

void SdlHost::UpdateKeyboardGrab() {
  const bool grab = shown_ && focused_ && !keyboardLetGo_;
  if (grab == keyboardGrabbed_) return;
  keyboardGrabbed_ = grab;
  display_->GrabKeyboard(grab);
}

void SdlHost::Show(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (!shown) UpdateKeyboardGrab();  // the shell's terminal gets the keys
  display_->Show(shown);
  if (shown) {
    shownAtMs_ = SDL_GetTicks();
    redraw_ = true;
  } else {
    repeatCode_ = 0;
  }
}

}  // namespace veltrane::platform::host
