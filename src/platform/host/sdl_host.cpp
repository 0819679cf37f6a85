#include "platform/host/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/host/display_loss.h"
#include "platform/host/frame.h"
#include "platform/host/sdl_keymap.h"
#include "platform/host/viewport.h"
#include "platform/machine.h"

namespace veltrane::platform::host {

namespace {

constexpr uint16_t kAltX = 0x2D00;

[[noreturn]] void Fail(const std::string& what) {
  const std::string message = what + ": " + SDL_GetError();
  throw std::runtime_error(message);
}

// Modifier bits the host owns in the shift-state byte; Scroll Lock and the
// Insert toggle are kept by the keyboard itself.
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

SdlHost::SdlHost(int scale, bool fullscreen) {
  // The DOS shell shares the terminal: an interrupt typed there must not
  // turn into a request to close the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A 640 x 480, 16-colour frame scaled by whole pixels needs no GPU; the
  // software renderer also keeps an idle window cheap where OpenGL would be
  // emulated on the CPU. SDL_RENDER_DRIVER in the environment still wins.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  CatchDisplayLoss();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot open a display");
  scale = std::max(scale, 1);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Veltrane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             Video::kWidth * scale, Video::kHeight * scale, flags);
  if (!window_) {
    const std::string message = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(message);
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 Video::kWidth, Video::kHeight);
  if (!texture_) {
    const std::string message = std::string("cannot draw into the window: ") + SDL_GetError();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(message);
  }
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    frameMs_ = static_cast<uint32_t>(1000 / mode.refresh_rate);
  // The desktop's input method would take keys meant for Veltrane's own
  // input-method bar; characters come from the key table instead.
  SDL_StopTextInput();
  // The cursor is the mouse driver's, composed into the frame.
  SDL_ShowCursor(SDL_DISABLE);
}

SdlHost::~SdlHost() {
  DisplayClosing();
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlHost::Poll(Machine& machine, unsigned quietPolls) {
  if (machine.video.Graphics() != shown_) Show(machine.video.Graphics());
  uint32_t now = SDL_GetTicks();
  SDL_Event event;
  if (quietPolls > kIdlePolls && backlog_.empty()) {
    if (SDL_WaitEventTimeout(&event, static_cast<int>(WaitBudget(now)))) backlog_.push_back(event);
    now = SDL_GetTicks();
    lastPumpMs_ = now - 1;
  }
  // A busy program polls far more often than events can come.
  if (now != lastPumpMs_) {
    lastPumpMs_ = now;
    while (SDL_PollEvent(&event)) backlog_.push_back(event);
  }
  Drain(machine, now);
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
    // A press or release where the pointer has not been yet: the move goes
    // first, and the button only once the program has read the pointer
    // there. The mouse reader takes a press that comes with a move for a
    // move, so a quick move-and-click would otherwise be lost.
    if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
        MouseAt(event.button.x, event.button.y, machine)) {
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
  if (repeatKey_) budget = std::min(budget, nextRepeatMs_ > now ? nextRepeatMs_ - now : 0);
  return budget;
}

void SdlHost::Handle(const SDL_Event& event, Machine& machine, uint32_t now) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window asks the program to quit, as Alt+X does; it may
      // still ask about unsaved files.
      machine.keyboard.Press(kAltX);
      machine.NoteActivity();
      break;
    case SDL_KEYDOWN:
      KeyDown(event, machine);
      break;
    case SDL_KEYUP:
      if (repeatKey_ && event.key.keysym.scancode == repeatScancode_) repeatKey_.reset();
      break;
    case SDL_MOUSEMOTION:
      if (MouseAt(event.motion.x, event.motion.y, machine)) AwaitMouseRead(machine, now);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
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
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        repeatKey_.reset();
        machine.mouse.HostButtons(0);  // a release outside the window never comes
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redraw_ = true;
      break;
    default:
      break;
  }
}

void SdlHost::KeyDown(const SDL_Event& event, Machine& machine) {
  if (event.key.repeat) return;
  const std::optional<KeyPress> press = KeyFromSdl(event.key.keysym);
  if (!press) return;
  machine.NoteActivity();
  UpdateShiftState(machine);
  if (IsCtrlBreak(*press)) {
    machine.CtrlBreak();
    return;
  }
  if (press->key == Key::kScrollLock) {
    scrollLock_ ^= shift::kScrollLock;
    return;
  }
  const uint16_t code = BiosCode(*press);
  if (!code) return;
  machine.keyboard.Press(code);
  repeatKey_ = press;
  repeatScancode_ = event.key.keysym.scancode;
  nextRepeatMs_ = SDL_GetTicks() + static_cast<uint32_t>(machine.keyboard.RepeatDelayMs());
}

void SdlHost::Repeat(Machine& machine, uint32_t now) {
  if (!repeatKey_ || static_cast<int32_t>(now - nextRepeatMs_) < 0) return;
  const auto period =
      std::max<uint32_t>(1, static_cast<uint32_t>(1000.0 / machine.keyboard.RepeatPerSecond()));
  machine.keyboard.Press(BiosCode(*repeatKey_));
  machine.NoteActivity();
  nextRepeatMs_ += period;
  // After a long busy stretch the keyboard goes on from now, not in a burst.
  if (static_cast<int32_t>(now - nextRepeatMs_) > 0) nextRepeatMs_ = now + period;
}

bool SdlHost::MouseAt(int x, int y, Machine& machine) {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  if (winW <= 0 || winH <= 0) return false;
  const double sx = static_cast<double>(outW) / winW;
  const double sy = static_cast<double>(outH) / winH;
  const FramePoint p = ToFrame(FitFrame(outW, outH), x * sx, y * sy);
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
  if (presents_ > 0 && now - lastPresentMs_ < frameMs_) return;
  ToXrgb(ComposeFrame(machine.video, machine.mouse), pixels_);
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), Video::kWidth * 4);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const Viewport v = FitFrame(outW, outH);
  const SDL_Rect dst{v.x, v.y, v.w, v.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  presentedGeneration_ = machine.video.Generation();
  presentedCursor_ = cursor;
  lastPresentMs_ = now;
  redraw_ = false;
  ++presents_;
}

void SdlHost::Show(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (shown) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    redraw_ = true;
  } else {
    SDL_HideWindow(window_);
    repeatKey_.reset();
  }
}

}  // namespace veltrane::platform::host
