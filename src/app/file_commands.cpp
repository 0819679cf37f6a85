#include "app/file_commands.h"

#include "app/app.h"
#include "controls/file_dialog.h"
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

void EnterFileDir(const std::string& name) { screen::ChangeToDirOf(name); }

}  // namespace veltrane::app
