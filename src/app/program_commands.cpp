#include "app/program_commands.h"

#include "app/app.h"
#include "controls/message_box.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "screen/graphics_kernel.h"
#include "views/event_readers.h"
#include "views/mouse.h"

namespace veltrane::app {

namespace {

constexpr size_t kMaxCommand = 79;

platform::ProgramExec& Exec() { return platform::Machine::Current().exec; }

// The child runs with the system's handlers and the program's memory block
// at its smallest, as a DOS program hands over the machine.
template <typename Command>
platform::ExecResult RunChild(const Command& command) {
  platform::ProgramExec& exec = Exec();
  exec.ShrinkMemory();
  exec.SwapVectors();
  const platform::ExecResult r = exec.Execute(command);
  exec.SwapVectors();
  exec.GrowMemory();
  return r;
}

}  // namespace

std::vector<std::string> AssembleCommand(const std::string& programDir, const std::string& fileName,
                                         const std::vector<std::string>& options) {
  std::string full;
  if (platform::Machine::Current().dos.Truename(fileName, full) != platform::dos_error::kOk)
    full = fileName;
  std::vector<std::string> words = {programDir + "AS11", full};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(">VELT$$$$.ERR");
  return words;
}

bool AssemblerPresent(const std::string& programDir) {
  return screen::FileExists(programDir + "AS11");
}

std::string AssemblerMissingText(const std::string& programDir) {
  std::string text = "AS11 not found in ";
  text.append(programDir).append("\rNothing was assembled; VELT$$$$.ERR is unchanged.");
  return text;
}

void RunCommand(const std::string& command) {
  RunChild(std::string_view(command).substr(0, kMaxCommand));
}

platform::ExecResult RunCommand(const std::vector<std::string>& words) { return RunChild(words); }

void DosShell(App& app) {
  platform::Machine& machine = platform::Machine::Current();
  platform::ProgramExec& exec = machine.exec;
  using Place = platform::ProgramExec::ShellPlace;
  const Place place = exec.WhereShellRuns();
  views::Event e;
  if (place == Place::kNowhere) {
    // Started without a terminal (from the desktop) and none to open.
    ShowBox(app, "Dos shell", NoTerminalText(), controls::mb::kOkButton, e);
    return;
  }

  views::DoneEventDrivers();
  views::MouseReset();
  const int mode = screen::kernel::GetGraphMode();
  screen::kernel::RestoreCrtMode();
  exec.ShrinkMemory();
  const std::string banner = "Type EXIT to return...";
  machine.console.WriteLine(banner);
  exec.SwapVectors();
  const platform::ExecResult result = exec.Shell(banner);
  exec.SwapVectors();
  exec.GrowMemory();

  screen::kernel::SetGraphMode(mode);
  views::MouseInit();
  views::InitEventDrivers();
  app.Draw();
  if (place == Place::kEmulator && result.error == platform::ExecError::kNotStarted)
    ShowBox(app, "Dos shell",
            EmulatorFailedText(platform::ProgramExec::TerminalEmulator().value_or("")),
            controls::mb::kOkButton, e);
}

std::string NoTerminalText() {
  return platform::Gb("没有终端可以运行DOS外壳:") + "\r" +
         platform::Gb("请从终端启动Veltrane,或安装") + "\r" +
         platform::Gb("x-terminal-emulator (或设置TERMINAL).");
}

std::string EmulatorFailedText(const std::string& emulator) {
  return platform::Gb("终端程序不能启动:") + "\r" + controls::FitBoxLine(emulator, true);
}

}  // namespace veltrane::app
