#include "app/file_commands.h"

#include "app/app.h"
#include "controls/file_dialog.h"
#include "screen/file_names.h"
#include "views/commands.h"

namespace veltrane::app {

namespace {
constexpr size_t kMaxTitle = 30;
}  // namespace

bool AskFileName(views::Group& desktop, std::string& name, const std::string& title,
                 const std::string& mask) {
  auto* dialog = new controls::FileDialog(mask, title.substr(0, kMaxTitle));
  desktop.InsertAndShow(dialog);
  views::Event e;
  dialog->Execute(e);
  const bool ok = e.what == views::evt::kCommand && e.command == cmd::kOk;
  // Read before the dialog goes: the event names one of its strings.
  if (ok) name = dialog->ChosenName(e);
  desktop.Delete(dialog);
  return ok;
}

bool AskFileName(App& app, std::string& name, const std::string& title, const std::string& mask) {
  return AskFileName(app.Desktop(), name, title, mask);
}

bool FileExists(const std::string& name) { return screen::FileExists(name); }

void EnterFileDir(const std::string& name) { screen::ChangeToDirOf(name); }

}  // namespace veltrane::app
