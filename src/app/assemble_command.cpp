#include "app/assemble_command.h"

#include "app/app.h"
#include "app/assembler_report.h"
#include "app/error_window.h"
#include "app/message_navigation.h"
#include "app/program_commands.h"
#include "editor/edit_window.h"
#include "editor/source_file.h"
#include "editor/text_editor.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "screen/strings.h"
#include "views/status_line.h"

namespace veltrane::app {

namespace {

// Enough of the error file for the 30000 lines the error window holds.
constexpr uint32_t kMaxErrorRead = 2 * 1024 * 1024;
constexpr uint8_t kFileAttrs = platform::dos_attr::kReadOnly | platform::dos_attr::kHidden |
                               platform::dos_attr::kSystem | platform::dos_attr::kArchive;

platform::Dos& Dos() { return platform::Machine::Current().dos; }

std::string FullPath(const std::string& name) {
  std::string full;
  if (Dos().Truename(name, full) != platform::dos_error::kOk) return name;
  return full;
}

// The start of the error file; empty when there is none.
std::string ReadErrorFile(const std::string& name) {
  platform::Dos& dos = Dos();
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != platform::dos_error::kOk) return {};
  std::string text(kMaxErrorRead, '\0');
  uint32_t got = 0;
  if (dos.Read(handle, text.data(), kMaxErrorRead, got) != platform::dos_error::kOk) got = 0;
  dos.Close(handle);
  text.resize(got);
  return text;
}

void Notice(const std::string& text) {
  if (views::TheStatusLine != nullptr) views::TheStatusLine->ShowNotice(text);
}

// Whether the error window's messages name `file` (and not as the program
// they are about).
bool NamesIncludedFile(const ErrorWindow& w, const std::string& file) {
  if (editor::SameFile(file, w.source)) return false;
  for (const AssemblerMessage& m : w.report.messages)
    if (editor::SameFile(m.file, file)) return true;
  return false;
}

// Saves the changed windows on `source` and, when the error window is about
// it, on the files its messages name. False when one of them stays unsaved.
bool SaveWindowsFor(views::Group& desktop, const std::string& source) {
  const ErrorWindow* errors = FindErrorWindow(desktop);
  const bool sameProgram = errors != nullptr && editor::SameFile(errors->source, source);
  for (views::Group::Node* n = desktop.first; n != nullptr; n = n->next) {
    auto* w = dynamic_cast<editor::EditWindow*>(n->view);
    if (w == nullptr || w->editor->Buffer().Modified() == 0 || w->editor->file.fileName.empty())
      continue;
    const std::string& file = w->editor->file.fileName;
    if ((editor::SameFile(file, source) || (sameProgram && NamesIncludedFile(*errors, file))) &&
        !w->SaveFile())
      return false;
  }
  return true;
}

// The S-record file the assembler writes beside the source, as the
// directory has it; false when there is none.
bool FindS19(const std::string& source, platform::FindData& found) {
  return Dos().FindFirst(screen::ChangeExt(source, "S19"), kFileAttrs, found) ==
         platform::dos_error::kOk;
}

std::string Count(int n, const char* what) {
  return screen::IntToStr(n) + platform::Gb(what);
}

// The report in the error window, which comes to the front (made when there
// is none).
void ShowReport(App& app, AssemblerReport report, const std::string& source,
                const std::string& errorFile) {
  views::Group& desktop = app.Desktop();
  if (ErrorWindow* shown = FindErrorWindow(desktop)) {
    shown->title = errorFile;
    shown->SetReport(std::move(report), source, false);
    if (desktop.Current() == shown)
      shown->Draw();
    else
      desktop.Select(shown);
    return;
  }
  auto* w = views::Window::Create<ErrorWindow>(app.Services(), DefaultEditorPlacement, errorFile);
  w->SetReport(std::move(report), source, false);
  desktop.InsertAndShow(w);
}

}  // namespace

std::string AssembledText(const std::string& s19Name, uint32_t bytes, int warnings) {
  std::string text = platform::Gb("汇编完成: ") + s19Name + " (" +
                     screen::IntToStr(static_cast<int32_t>(bytes)) + platform::Gb(" 字节)");
  if (warnings > 0) text += ", " + Count(warnings, " 个警告");
  return text;
}

std::string AssembledWithoutOutputText(int warnings) {
  std::string text = platform::Gb("汇编完成");
  if (warnings > 0) text += ", " + Count(warnings, " 个警告");
  return text;
}

std::string AssemblyFailedText(int errors, int warnings, int exitCode) {
  if (errors == 0 && warnings == 0)
    return "\x01" + platform::Gb("汇编失败: AS11 退出码 ") + screen::IntToStr(exitCode);
  return "\x01" + platform::Gb("汇编失败: ") + Count(errors, " 个错误") + ", " +
         Count(warnings, " 个警告");
}

std::string AssemblerNotRunText() { return "\x01" + platform::Gb("AS11 未能运行"); }

std::string AssemblySource(views::Group& desktop) {
  if (!desktop.HasWindows()) return {};
  views::View* current = desktop.Current();
  ErrorWindow* errors = FindErrorWindow(desktop);
  if (errors != nullptr && current == errors) return errors->source;
  auto* w = dynamic_cast<editor::EditWindow*>(current);
  if (w == nullptr) return {};
  if (w->editor->Buffer().Modified() != 0 && !w->SaveFile()) return {};
  const std::string file = w->SaveName();
  if (errors != nullptr && NamesIncludedFile(*errors, file) && screen::FileExists(errors->source))
    return errors->source;
  return file;
}

bool AssembleFile(App& app, const std::string& source, const std::vector<std::string>& options) {
  views::Group& desktop = app.Desktop();
  if (!SaveWindowsFor(desktop, source)) return false;
  const std::string sourceFull = FullPath(source);
  const std::string errorFile = FullPath(kAssemblerErrorFile);

  const platform::ExecResult r = RunCommand(AssembleCommand(screen::ProgramDir(), source, options));
  if (!r.Ran()) {
    Notice(AssemblerNotRunText());
    return false;
  }
  const std::string text = ReadErrorFile(errorFile);
  AssemblerReport report = ReadAssemblerReport(text, sourceFull);
  const bool failed = r.exitCode != 0 || report.errors > 0;
  const int errors = report.errors, warnings = report.warnings;
  platform::FindData s19;
  const bool haveS19 = !failed && FindS19(sourceFull, s19);
  const std::string done = haveS19 ? AssembledText(s19.name, s19.size, warnings)
                                   : AssembledWithoutOutputText(warnings);

  if (text.empty() && !failed) {
    // Nothing to show: the error window of an earlier run goes.
    if (ErrorWindow* old = FindErrorWindow(desktop)) {
      desktop.Delete(old);
      app.Draw();
    }
    Notice(done);
    return haveS19;
  }

  if (editor::EditWindow* w = WindowOnFile(desktop, sourceFull)) {
    for (const AssemblerMessage& m : report.messages) {
      if (!editor::SameFile(m.file, sourceFull)) continue;
      w->editor->ShowTextLine(m.line, desktop.Current() == w);
      break;
    }
  }
  ShowReport(app, std::move(report), sourceFull, errorFile);
  Notice(failed ? AssemblyFailedText(errors, warnings, r.exitCode) : done);
  return haveS19;
}

}  // namespace veltrane::app
