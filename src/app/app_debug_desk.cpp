#include "app/app_debug_desk.h"

#include "app/app.h"
#include "app/assemble_command.h"
#include "app/message_navigation.h"
#include "app/program_commands.h"
#include "app/settings_file.h"
#include "controls/message_box.h"
#include "editor/edit_window.h"
#include "screen/file_names.h"

namespace veltrane::app {

views::Group& AppDebugDesk::Desktop() { return app_.Desktop(); }

views::Window& AppDebugDesk::DialogOwner() { return app_; }

editor::EditorServices& AppDebugDesk::Services() { return app_.Services(); }

std::string AppDebugDesk::ProgramSource() { return AssemblySource(app_.Desktop()); }

bool AppDebugDesk::AssembleForRun(const std::string& source, const std::string& mapFile) {
  const std::string dir = screen::ProgramDir();
  if (!AssemblerPresent(dir)) {
    views::Event e;
    ShowBox(app_, "Run", AssemblerMissingText(dir), controls::mb::kOkButton, e);
    return false;
  }
  return AssembleFile(app_, source, {"-l", "-m", mapFile});
}

editor::EditWindow* AppDebugDesk::WindowOn(const std::string& file, bool open) {
  views::Group& desktop = app_.Desktop();
  if (editor::EditWindow* w = WindowOnFile(desktop, file)) return w;
  if (!open || !screen::FileExists(file)) return nullptr;
  return OpenEditWindow(desktop, app_.Services(), file);
}

void AppDebugDesk::RedrawAll() { app_.Draw(); }

void AppDebugDesk::KeepSettings() { SaveSettingsAfterOk(); }

}  // namespace veltrane::app
