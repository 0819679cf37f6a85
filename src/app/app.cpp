#include "app/app.h"

#include <memory>

#include "platform/machine.h"
#include "screen/drawing.h"
#include "screen/file_names.h"
#include "screen/glyph_store.h"
#include "screen/graphics_kernel.h"
#include "screen/keyboard_helpers.h"
#include "screen/text_output.h"
#include "screen/xms.h"
#include "views/commands.h"
#include "views/event_readers.h"
#include "views/mouse.h"
#include "views/shared_state.h"

namespace veltrane::app {

App* TheApp = nullptr;
views::Event MainEvent;
int16_t DefaultEditorPlacement[4] = {70, 100, 60, 15};

namespace {
constexpr uint16_t kAltX = 0x2D00;
constexpr uint16_t kMinXmsKb = 1000;

platform::Dos& DosServices() { return platform::Machine::Current().dos; }

std::string CurrentDirectory() {
  auto& dos = DosServices();
  std::string dir;
  dos.GetCurrentDir(0, dir);
  std::string full(1, static_cast<char>('A' + dos.CurrentDrive()));
  full += ":\\" + dir;
  return full.substr(0, 79);
}
}  // namespace

App::App() {
  screen::XmsPresent = screen::XmsDetect() ? 1 : 0;
  screen::RegisterScreenDriver();
  screen::StartGraphics(screen::kernel::kDriverVga, screen::kernel::kModeVgaHi);
  const int maxX = screen::kernel::MaxX();
  const int maxY = screen::kernel::MaxY();
  views::RectAssign(views::DeskLimits, 0, 18, maxX, maxY - 24);
  screen::SetDeskBottom(views::DeskLimits.y2);
  views::MouseInit();
  views::InitEventDrivers();
  if (!screen::XmsPresent || screen::XmsLargestFree() < kMinXmsKb) valid = 0;
  screen::LoadFont();
  startDir = CurrentDirectory();
}

App::~App() {
  auto& dos = DosServices();
  if (startDir.size() >= 2 && startDir[1] == ':')
    dos.SetCurrentDrive(static_cast<uint8_t>(startDir[0] - 'A'));
  dos.ChangeDir(startDir);
  screen::FreeFont();
  views::DoneEventDrivers();
  views::MouseReset();
  screen::kernel::CloseGraph();
  if (!valid)
    platform::Machine::Current().console.WriteLine("Found some error,perhaps XMS not enough.");
}

void App::ClearEvent(views::Event& e) {
  e.what = views::evt::kNothing;
  e.infoPtr = this;
}

void App::Draw() {
  if (!valid) return;
  DrawBackground();
  // The members of the desktop draw here, each showing the mouse when done.
  views::ShowMouse();
}

void App::DrawBackground() {
  views::HideMouse();
  screen::FillBox(0, 0, screen::kernel::MaxX(), screen::kernel::MaxY(), 7);
  static const std::string title = "Veltrane Ver 1.0";
  screen::OutTextShadow(30, 50, title, 0, 15);
}

void App::GetEvent(views::Event& e) {
  views::ReadDevices(e);
  if (e.what == views::evt::kKeyDown && e.keyCode == kAltX) {
    e.what = views::evt::kCommand;
    e.command = cmd::kQuit;
    e.infoPtr = nullptr;
  }
  if (e.what == views::evt::kNothing) Idle();
}

void App::HandleEvent(views::Event&) {}

void App::HandleLeftover(views::Event&) {}

void App::Idle() {}

void App::QueryClose() {}

void App::Execute(views::Event& e) {
  if (!valid) return;
  for (;;) {
    ClearEvent(e);
    do {
      if (e.what != views::evt::kNothing) HandleLeftover(e);
      ClearEvent(e);
      GetEvent(e);
      HandleEvent(e);
    } while (!(e.what == views::evt::kCommand && e.command == cmd::kQuit));
    views::MayClose = 1;
    QueryClose();
    if (views::MayClose) return;
  }
}

int ProgramBody() {
  screen::InitTextOutput();
  DefaultEditorPlacement[0] = 70;
  DefaultEditorPlacement[1] = 100;
  DefaultEditorPlacement[2] = 60;
  DefaultEditorPlacement[3] = 15;
  screen::SetTypematic(0, 0);
  const std::string fontFile = screen::ProgramDir() + "hzk16";
  if (!screen::OpenFontFile(fontFile)) {
    platform::Machine::Current().console.WriteLine("not find hzk16!");
    return 0;
  }
  struct Clear {
    ~Clear() { TheApp = nullptr; }
  } clearOnExit;
  auto app = std::make_unique<App>();
  TheApp = app.get();
  TheApp->Draw();
  TheApp->Execute(MainEvent);
  app.reset();
  return 0;
}

}  // namespace veltrane::app
