#include "app/file_commands.h"

#include "app/app.h"
#include "app/message_navigation.h"
#include "app/text_rescue.h"
#include "controls/file_dialog.h"
#include "controls/message_box.h"
#include "editor/edit_window.h"
#include "editor/file_messages.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "views/commands.h"

namespace veltrane::app {

bool AskFileName(views::Group& desktop, std::string& name, const std::string& title,
                 const std::string& mask) {
  return controls::AskFileName(desktop, name, title, mask);
}

bool AskFileName(App& app, std::string& name, const std::string& title, const std::string& mask) {
  return AskFileName(app.Desktop(), name, title, mask);
}

bool FileExists(const std::string& name) { return screen::FileExists(name); }

bool OpenFileWindow(App& app, std::string name, views::Event& e) {
  if (!FileExists(name)) return false;
  // A typed name may be relative to the directory that is about to
  // change: load it by its full path.
  std::string full;
  if (platform::Machine::Current().dos.Truename(name, full) == 0) name = full;
  EnterFileDir(name);
  OpenEditWindow(app.Desktop(), app.Services(), name);
  const std::string copy = NewerRescueOf(name);
  if (!copy.empty())
    ShowBox(app, editor::OpenTitle(), RescueNotice(name, copy), controls::mb::kOkButton, e);
  return true;
}

void NewFileWindow(App& app, const std::string& name) {
  EnterFileDir(name);
  auto* w = editor::EditWindow::Make(app.Services(), DefaultEditorPlacement, "");
  app.Desktop().InsertAndShow(w);
  w->OpenNewFile(name);
}

void EnterFileDir(const std::string& name) { screen::ChangeToDirOf(name); }

}  // namespace veltrane::app
