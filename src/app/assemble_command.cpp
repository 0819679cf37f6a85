#include "app/assemble_command.h"

#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "app/program_commands.h"
#include "editor/edit_window.h"
#include "editor/source_file.h"
#include "editor/text_editor.h"
#include "platform/machine.h"
#include "screen/file_names.h"

namespace veltrane::app {

namespace {

// Enough of the error file to find the first line and to tell it from
// an empty one.
constexpr uint32_t kMaxErrorRead = 64 * 1024;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

// The start of the error file; empty when there is none.
std::string ReadErrorFile(const std::string& name) {
  platform::Dos& dos = platform::Machine::Current().dos;
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != platform::dos_error::kOk) return {};
  std::string text(kMaxErrorRead, '\0');
  uint32_t got = 0;
  if (dos.Read(handle, text.data(), kMaxErrorRead, got) != platform::dos_error::kOk) got = 0;
  dos.Close(handle);
  text.resize(got);
  return text;
}

editor::EditWindow* WindowOnFile(views::Group& desktop, const std::string& name) {
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next)
    if (auto* w = dynamic_cast<editor::EditWindow*>(n->view))
      if (!w->editor->fileName.empty() && editor::SameFile(w->editor->fileName, name)) return w;
  return nullptr;
}

// The cursor at the start of text line n (from 1), the text scrolled only
// when the line is not in view: to the top of the window, or near the end
// of the text as far as it goes.
void PutCursorOnLine(editor::TextViewer& v, int n) {
  n = std::clamp(n, 1, std::max({1, v.totalLines, v.windowStart + v.lineCount}));
  auto row = [&] { return n - v.windowStart - v.topLine; };
  if (v.leftCol != 0) v.ScrollTo(false, true, 0, v.topLine);
  if ((row() < 1 || row() > v.rows) && !v.ScrollTo(false, true, 0, n - v.windowStart - 1))
    v.ScrollTo(false, true, 0, std::max(0, n - v.windowStart - v.rows));
  if (row() >= 1 && row() <= v.rows) v.SetCursor(false, 1, row());
}

}  // namespace

int FirstErrorLine(const std::string& errorText, const std::string& source) {
  const std::string want = BaseName(source);
  size_t start = 0;
  while (start < errorText.size()) {
    size_t end = errorText.find('\n', start);
    if (end == std::string::npos) end = errorText.size();
    const std::string line = errorText.substr(start, end - start);
    start = end + 1;
    // "FILE:LINE:": the first colon followed by digits and a colon.
    for (size_t colon = line.find(':'); colon != std::string::npos;
         colon = line.find(':', colon + 1)) {
      size_t d = colon + 1;
      int number = 0;
      while (d < line.size() && std::isdigit(static_cast<unsigned char>(line[d])) &&
             number < 100000)
        number = number * 10 + (line[d++] - '0');
      if (d == colon + 1 || d >= line.size() || line[d] != ':') continue;
      if (number > 0 && BaseName(line.substr(0, colon)) == want) return number;
      break;
    }
  }
  return 0;
}

void AssembleWindow(App& app, editor::EditWindow& w) {
  if (w.editor->modified != 0 && !w.SaveFile()) return;
  const std::string source = w.SaveName();
  std::string errorFile;
  if (platform::Machine::Current().dos.Truename(kAssemblerErrorFile, errorFile) !=
      platform::dos_error::kOk)
    errorFile = kAssemblerErrorFile;

  const platform::ExecResult r = RunCommand(AssembleCommand(screen::ProgramDir(), source));
  if (!r.Ran()) return;
  const std::string errors = ReadErrorFile(errorFile);
  if (errors.empty() && r.exitCode == 0) return;

  if (const int line = FirstErrorLine(errors, source); line > 0) PutCursorOnLine(*w.editor, line);
  views::Group& desktop = app.Desktop();
  if (editor::EditWindow* shown = WindowOnFile(desktop, errorFile)) {
    shown->OpenFile(errorFile);
    desktop.Select(shown);
    return;
  }
  auto* e = editor::EditWindow::Make(DefaultEditorPlacement, "");
  desktop.InsertAndShow(e);
  e->OpenFile(errorFile);
}

}  // namespace veltrane::app
