// The application object: a window covering the whole screen, never framed,
// whose group is the Desktop (menu bar, status line, clock and every window
// and dialog). It starts the machine's devices, runs the main loop with its
// idle work and shuts everything down again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_debug_desk.h"
#include "app/app_editor_services.h"
#include "debug/debugger.h"
#include "views/event.h"
#include "views/window.h"

namespace veltrane::controls {
class Clock;
}
namespace veltrane::input {
class InputBar;
}

namespace veltrane::app {

class App : public views::Window {
 public:
  // Construction: extended memory, graphics, desk limits, mouse and event
  // drivers, the Desktop with its system members, the font. `valid` is 0
  // when extended memory is short.
  App();
  // Shutdown: start directory back, font released, handlers removed, mouse
  // reset, the Desktop disposed, graphics closed, and the XMS message when
  // the run was refused.
  ~App() override;

  void GetEvent(views::Event& e) override;
  void HandleEvent(views::Event& e) override;
  void Draw() override;
  void Idle() override;
  void Execute(views::Event& e) override;  // the main loop
  void InitContents() override;            // the menu bar

  virtual void DrawBackground();
  // A command nobody cleared in the last pass of the main loop.
  virtual void HandleLeftover(views::Event& e);
  // Window > List: pick a window by its title and bring it to the front.
  virtual void WindowList();

  views::Group& Desktop() { return *group; }
  // What every editor view the App builds asks of it; lasts as long as
  // the App, past the clipboard and the windows.
  editor::EditorServices& Services() { return services_; }
  // The debugger of the Debug menu; lasts as long as the App.
  debug::Debugger& Debug() { return debugger_; }

  controls::Clock* clock = nullptr;
  std::string startDir;

 private:
  // An editor window that has come to the front since the last pass of the
  // main loop (from another window, or with the program's window given the
  // focus back by the desktop) looks whether its file changed meanwhile.
  void NoticeFocus();
  const views::View* focused_ = nullptr;
  uint32_t focusGains_ = 0;
  AppEditorServices services_{*this};
  AppDebugDesk debugDesk_{*this};
  debug::Debugger debugger_{debugDesk_};
};

extern App* TheApp;
extern views::Event MainEvent;
// The input-method bar, a member of the Desktop that sees every event first.
extern input::InputBar* TheInputBar;
// Where New and Open place a new editor window: left, top, text columns,
// text lines.
extern int16_t DefaultEditorPlacement[4];

// Runs a message box titled `title` on the App's desktop, its modal loop
// on `e`, as the App's commands tell the person something.
void ShowBox(App& app, const std::string& title, const std::string& text, uint16_t flags,
             views::Event& e);

// The program body: the settings from `settingsPath` (empty: none), font
// check, the App, its first draw, the files named on the command line (host
// paths) in editor windows, the main loop and shutdown. Returns the exit
// code: 0, or 1 when the start failed (no font file, too little extended
// memory).
int ProgramBody(const std::string& settingsPath, const std::vector<std::string>& files = {});

}  // namespace veltrane::app
