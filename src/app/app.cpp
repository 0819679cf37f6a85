#include "app/app.h"

#include <memory>

#include "app/help_commands.h"
#include "app/ide_commands.h"
#include "app/insert_indicator.h"
#include "app/menu_tree.h"
#include "app/settings_file.h"
#include "app/start_files.h"
#include "app/text_rescue.h"
#include "comm/comm_settings.h"
#include "comm/terminal_window.h"
#include "controls/clock.h"
#include "controls/message_box.h"
#include "controls/window_list_dialog.h"
#include "editor/edit_window.h"
#include "editor/text_viewer.h"
#include "input/input_bar.h"
#include "input/syllable_table.h"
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
#include "views/keys.h"
#include "views/mouse.h"
#include "views/shared_state.h"
#include "views/status_line.h"

namespace veltrane::app {

App* TheApp = nullptr;
views::Event MainEvent;
input::InputBar* TheInputBar = nullptr;
int16_t DefaultEditorPlacement[4] = {70, 100, 60, 15};

namespace {
using key::kAltX;
constexpr uint16_t kMinXmsKb = 1000;
// A start that cannot go on ends with this code, so that whoever started
// the program (a script, a desktop launcher) sees the failure.
constexpr int kStartFailed = 1;

platform::Dos& DosServices() { return platform::Machine::Current().dos; }

std::string CurrentDirectory() {
  auto& dos = DosServices();
  std::string dir;
  dos.GetCurrentDir(0, dir);
  std::string full(1, static_cast<char>('A' + dos.CurrentDrive()));
  full += ":\\" + dir;
  return full.substr(0, 79);
}

// What has to happen before the window itself exists: extended memory,
// graphics, the desk limits, the mouse and the event drivers. Gives the
// whole screen as the window's bounds.
views::Rect StartDevices() {
  screen::XmsPresent = screen::XmsDetect() ? 1 : 0;
  screen::RegisterScreenDriver();
  screen::StartGraphics(screen::kernel::kDriverVga, screen::kernel::kModeVgaHi);
  const int maxX = screen::kernel::MaxX();
  const int maxY = screen::kernel::MaxY();
  views::RectAssign(views::DeskLimits, 0, 18, maxX, maxY - 24);
  screen::SetDeskBottom(views::DeskLimits.y2);
  views::MouseInit();
  views::InitEventDrivers();
  views::Rect whole;
  views::RectAssign(whole, 0, 0, maxX, maxY);
  return whole;
}
// What was wrong with the settings file, told once the desktop is there
// (stderr is not where a person at the desktop looks).
void ShowSettingsNotice(App& app) {
  if (!app.valid) return;
  const std::string notice = SettingsNoticeAtStart();
  if (notice.empty()) return;
  ShowBox(app, "Settings", notice, controls::mb::kOkButton, MainEvent);
}
}  // namespace

App::App() : Window(StartDevices(), "", false) {
  // The menu bar must be the Desktop's first member (system members see
  // events in ring order), so it is built here rather than after
  // construction.
  InitContents();
  options |= views::opt::kNotClosable;
  options &= static_cast<uint16_t>(~(views::opt::kMovable | views::opt::kShadow));
  const int maxX = screen::kernel::MaxX();
  const int maxY = screen::kernel::MaxY();

  auto* status =
      new views::StatusLine(views::Rect{0, static_cast<int16_t>(maxY - 22),
                                        static_cast<int16_t>(maxX), static_cast<int16_t>(maxY)},
                            7, "");
  status->options |= views::opt::kSystem;
  views::SetTheStatusLine(status);
  group->Insert(status);

  if (!screen::XmsPresent || screen::XmsLargestFree() < kMinXmsKb) valid = 0;
  screen::LoadFont();
  // The input-method bar, over the left part of the status line.
  TheInputBar =
      new input::InputBar(views::Rect{0, static_cast<int16_t>(maxY - 22),
                                      static_cast<int16_t>(maxX - 50), static_cast<int16_t>(maxY)},
                          input::bar_flags::kPanel | input::bar_flags::kSaveUnder);
  group->Insert(TheInputBar);
  TheInsertIndicator = new InsertIndicator();
  clock = new controls::Clock(575, 1, 112);
  clock->options |= views::opt::kSystem;
  group->Insert(clock);
  startDir = CurrentDirectory();
  debugger_.ShowFullSpeed();
}

App::~App() {
  auto& dos = DosServices();
  if (startDir.size() >= 2 && startDir[1] == ':')
    dos.SetCurrentDrive(static_cast<uint8_t>(startDir[0] - 'A'));
  dos.ChangeDir(startDir);
  delete TheInsertIndicator;
  TheInsertIndicator = nullptr;
  editor::DisposeClipboard();
  screen::FreeFont();
  views::DoneEventDrivers();
  views::MouseReset();
  // Everything on the Desktop goes while graphics are still up (windows put
  // back what they covered); the Window destructor then finds it empty.
  group->Clear();
  clock = nullptr;
  TheInputBar = nullptr;
  views::SetTheStatusLine(nullptr);
  screen::kernel::CloseGraph();
  if (!valid)
    platform::Machine::Current().console.WriteLine("Found some error,perhaps XMS not enough.");
}

void App::InitContents() { group->Insert(BuildMenuBar(screen::kernel::MaxX()).release()); }

void App::Draw() {
  if (!valid) return;
  DrawBackground();
  group->DrawAll();
}

void App::DrawBackground() {
  views::HideMouse();
  screen::FillBox(0, 0, screen::kernel::MaxX(), screen::kernel::MaxY(), 7);
  static const std::string title = "Veltrane Ver 1.0";
  screen::OutTextShadow(30, 50, title, 0, 15);
  if (TheInsertIndicator) TheInsertIndicator->Draw();
  if (clock) clock->ForceClock();
}

void App::GetEvent(views::Event& e) {
  views::ReadDevices(e);
  // A notice on the status line lasts until the next key or click, which
  // then goes on as usual (to the input-method bar first, which ignores
  // everything while the line shows). Ctrl-Break's code 0 is no key: the
  // notice of what it stopped stays.
  if (((e.what == views::evt::kKeyDown && e.keyCode != 0) || e.what == views::evt::kMouseDown) &&
      views::TheStatusLine)
    views::TheStatusLine->EndNotice();
  if (e.what == views::evt::kKeyDown && e.keyCode == kAltX) {
    e.what = views::evt::kCommand;
    e.command = cmd::kQuit;
    e.infoPtr = nullptr;
  }
  if (e.what == views::evt::kNothing) Idle();
  // The input-method bar sees every event here, before anybody else.
  if (TheInputBar) TheInputBar->HandleEvent(e);
}

void App::Idle() {
  group->Idle();
  comm::DrainTerminal();
  debugger_.Idle();
  if (clock) clock->UpdateClock();
  // With an editor window current, the insert indicator (and the editor's
  // typing mode) follow the Ins key.
  if (TheInsertIndicator && group->HasWindows() &&
      dynamic_cast<editor::EditWindow*>(group->Current()) != nullptr) {
    TheInsertIndicator->CheckInsert();
    editor::ReadInsertMode();
  }
  ShowQuickFacts(*this);
}

void App::HandleEvent(views::Event& e) {
  group->RouteEvent(e);
  if (e.what == views::evt::kCommand &&
      (e.command == cmd::kPrevWindow || e.command == cmd::kNextWindow)) {
    if (e.command == cmd::kPrevWindow)
      group->PrevMember();
    else
      group->NextMember();
    group->Draw();
    ClearEvent(e);
  }
  if (e.what == views::evt::kCommand && HandleIdeCommand(*this, e)) ClearEvent(e);
}

void App::HandleLeftover(views::Event& e) {
  if (e.what != views::evt::kCommand) return;
  if (e.command == cmd::kClose || e.command == cmd::kCloseBox) {
    views::View* current = group->Current();
    if (current && !current->Has(views::opt::kSystem)) {
      views::MayClose = 1;
      current->QueryClose();
      if (views::MayClose) group->Delete(current);
    }
    Draw();
  } else if (e.command == cmd::kLowMemory) {
    HandleLowMemory(*this, e);
  }
}

void App::WindowList() {
  auto* dialog = Window::Create<controls::WindowListDialog>(group->WindowCount());
  dialog->FillFrom(*group);
  ExecView(dialog, MainEvent);
  if (MainEvent.what == views::evt::kCommand && MainEvent.command == cmd::kOk) {
    group->SelectByIndex(controls::ListViewer::ChosenItem(MainEvent));
    group->Draw();
  }
}

void App::Execute(views::Event& e) {
  if (!valid) return;
  for (;;) {
    ClearEvent(e);
    do {
      if (e.what != views::evt::kNothing) HandleLeftover(e);
      ClearEvent(e);
      GetEvent(e);
      HandleEvent(e);
      if (e.what == views::evt::kNothing) NoticeFocus();
      // A click inside a window leaves it in infoPtr: bring it to the front.
      // (infoPtr may hold a command's argument: look it up before reading it.)
      views::View* claimed = group->MemberAt(e.infoPtr);
      if (claimed && group->Current() && claimed != group->Current() &&
          !claimed->Has(views::opt::kNotFocusable))
        group->Select(claimed);
    } while (!(e.what == views::evt::kCommand && e.command == cmd::kQuit));
    views::MayClose = 1;
    QueryClose();
    if (views::MayClose) return;
  }
}

void App::NoticeFocus() {
  const views::View* current = group->Current();
  const uint32_t gains = platform::Machine::Current().FocusGains();
  const bool back = current != focused_ || gains != focusGains_;
  focused_ = current;
  focusGains_ = gains;
  if (!back) return;
  if (auto* w = dynamic_cast<editor::EditWindow*>(group->Current())) w->OfferReload();
}

void ShowBox(App& app, const std::string& title, const std::string& text, uint16_t flags,
             views::Event& e) {
  app.ExecView(views::Window::Create<controls::MessageBox>(title, text, flags), e);
}

int ProgramBody(const std::string& settingsPath, const std::vector<std::string>& files) {
  // Start-up of the subsystems: glyph store, input methods, then the serial
  // line's defaults and the settings file over every default.
  screen::InitTextOutput();
  input::InitInputTables();
  comm::InitCommSettings();
  LoadSettingsAtStart(settingsPath);
  DefaultEditorPlacement[0] = 70;
  DefaultEditorPlacement[1] = 100;
  DefaultEditorPlacement[2] = 60;
  DefaultEditorPlacement[3] = 15;
  screen::SetTypematic(0, 0);
  const std::string fontFile = screen::ProgramDir() + "hzk16";
  if (!screen::OpenFontFile(fontFile)) {
    platform::Machine::Current().console.WriteLine("not find hzk16!");
    return kStartFailed;
  }
  struct Clear {
    ~Clear() { TheApp = nullptr; }
  } clearOnExit;
  auto app = std::make_unique<App>();
  TheApp = app.get();
  TheApp->Draw();
  const bool started = TheApp->valid != 0;
  {
    // Told to stop without being able to ask, the program leaves a copy of
    // every changed text.
    const TextRescue rescue(TheApp->Desktop());
    ShowSettingsNotice(*TheApp);
    OpenStartFiles(*TheApp, files);
    TheApp->Execute(MainEvent);
    if (started) TheApp->Debug().KeepAtEnd();
  }
  app.reset();
  // Too little extended memory: the App was built, drew nothing and said
  // why as it went.
  return started ? 0 : kStartFailed;
}

}  // namespace veltrane::app
