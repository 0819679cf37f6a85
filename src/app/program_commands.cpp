#include "app/program_commands.h"

#include "app/app.h"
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

std::vector<std::string> AssembleCommand(const std::string& programDir,
                                         const std::string& fileName) {
  std::string full;
  if (platform::Machine::Current().dos.Truename(fileName, full) != platform::dos_error::kOk)
    full = fileName;
  return {programDir + "AS11", full, "-no", ">VELT$$$$.ERR"};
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

  views::DoneEventDrivers();
  views::MouseReset();
  const int mode = screen::kernel::GetGraphMode();
  screen::kernel::RestoreCrtMode();
  exec.ShrinkMemory();
  machine.console.WriteLine("Type EXIT to return...");
  exec.SwapVectors();
  exec.Shell();
  exec.SwapVectors();
  exec.GrowMemory();

  screen::kernel::SetGraphMode(mode);
  views::MouseInit();
  views::InitEventDrivers();
  app.Draw();
}

}  // namespace veltrane::app
