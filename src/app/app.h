// The application object: start-up checks and graphics, the screen that
// stays for the whole run, the main loop with its idle work, and shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "views/event.h"

namespace veltrane::app {

class App {
 public:
  // Construction: extended memory, graphics, desk limits, mouse and event
  // drivers, the font. `valid` is 0 when extended memory is short.
  App();
  // Shutdown: start directory back, font released, handlers removed, mouse
  // reset, graphics closed, the XMS message when the run was refused.
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool IsValid() const { return valid != 0; }

  void Draw();
  void DrawBackground();
  void Execute(views::Event& e);
  void GetEvent(views::Event& e);
  void HandleEvent(views::Event& e);
  void HandleLeftover(views::Event& e);
  void Idle();
  void QueryClose();
  void ClearEvent(views::Event& e);

  uint8_t valid = 1;
  std::string startDir;
};

extern App* TheApp;
extern views::Event MainEvent;
// Where New and Open place a new editor window: left, top, text columns,
// text lines.
extern int16_t DefaultEditorPlacement[4];

// The program body: font check, the App, its first draw, the main loop and
// shutdown. Returns the exit code.
int ProgramBody();

}  // namespace veltrane::app
