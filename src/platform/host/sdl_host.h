// The machine in an SDL2 window: the frame scaled by a whole factor, shown
// only while the program is in graphics mode and presented only when it
// changed; host keys and the mouse become BIOS keys and mouse-driver state.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/host/keys.h"
#include "platform/mouse_driver.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace veltrane::platform::host {

class SdlHost final : public Host {
 public:
  // Polls in a row without input after which a poll may wait for host
  // events, so an idle program leaves the processor alone.
  static constexpr unsigned kIdlePolls = 200;
  static constexpr uint32_t kIdleWaitMs = 10;
  // After a button change the events behind it wait until the program has
  // read the mouse, so a quick click is never folded into no change; at most
  // this long, for a program that is not reading the mouse.
  static constexpr uint32_t kButtonHoldMs = 50;

  // Throws std::runtime_error when no display can be opened.
  SdlHost(int scale, bool fullscreen);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void Poll(Machine& machine, unsigned quietPolls) override;
  void TextModeChanged(Machine& machine, bool textMode) override;

  bool WindowShown() const { return shown_; }
  uint64_t Presents() const { return presents_; }

 private:
  struct CursorSnapshot {
    bool visible = false;
    MouseState state;
    CursorShape shape;
    bool Same(const CursorSnapshot& o) const;
  };

  void Drain(Machine& machine, uint32_t now);
  void Handle(const SDL_Event& event, Machine& machine, uint32_t now);
  void KeyDown(const SDL_Event& event, Machine& machine);
  // Moves the pointer to a window position; true when it moved.
  bool MouseAt(int x, int y, Machine& machine);
  // Holds further events until the program has read the mouse.
  void AwaitMouseRead(Machine& machine, uint32_t now);
  void UpdateShiftState(Machine& machine);
  void Repeat(Machine& machine, uint32_t now);
  void Present(Machine& machine, uint32_t now);
  void Show(bool shown);
  uint32_t WaitBudget(uint32_t now) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> pixels_;
  bool shown_ = false;
  bool redraw_ = true;  // exposed, resized or just shown
  uint64_t presentedGeneration_ = 0;
  CursorSnapshot presentedCursor_;
  uint32_t frameMs_ = 16;
  uint32_t lastPresentMs_ = 0;
  uint64_t presents_ = 0;
  uint32_t lastPumpMs_ = 0;
  uint8_t scrollLock_ = 0;
  std::deque<SDL_Event> backlog_;
  bool awaitingMouseRead_ = false;
  uint64_t readsAtButton_ = 0;
  uint32_t buttonAtMs_ = 0;

  // Held-key repeat, done here at the rate the program set: the host's own
  // repeat events are ignored.
  std::optional<KeyPress> repeatKey_;
  int repeatScancode_ = 0;
  uint32_t nextRepeatMs_ = 0;
};

}  // namespace veltrane::platform::host
