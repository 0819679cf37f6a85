#include "app/start_files.h"

#include <iostream>

#include "app/app.h"
#include "app/file_commands.h"
#include "controls/message_box.h"
#include "editor/file_messages.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"

namespace veltrane::app {

namespace {

std::string Shown(const std::string& utf8) {
  const std::optional<std::string> gb = platform::Utf8ToGb2312(utf8);
  return gb ? *gb : utf8;
}

}  // namespace

void OpenStartFiles(App& app, const std::vector<std::string>& hostPaths) {
  if (!app.valid) return;
  auto& dos = platform::Machine::Current().dos;
  for (const std::string& path : hostPaths) {
    char mounted = 0;
    std::string why;
    const std::optional<std::string> name = dos.ReachHostFile(path, mounted, why);
    views::Event e{};
    if (!name) {
      std::cerr << "veltrane: " << path << ": " << why << "\n";
      ShowBox(app, editor::OpenTitle(),
              platform::Gb("打不开文件 ") + Shown(path) + "\r" + Shown(why),
              controls::mb::kOkButton, e);
      continue;
    }
    if (!OpenFileWindow(app, *name, e)) NewFileWindow(app, *name);
  }
}

}  // namespace veltrane::app
