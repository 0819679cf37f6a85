#include "app/program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/settings_file.h"
#include "debug/sim_serial_line.h"
#include "platform/host/host_factory.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "platform/stop_request.h"

namespace veltrane::app {

namespace {

std::string ExecutableDir(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path().string();
}

}  // namespace

std::string DataDirFor(const std::string& exeDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(fs::path(exeDir) / "hzk16", ec)) return exeDir;
  const fs::path shared = fs::path(exeDir).parent_path() / "share" / "veltrane";
  if (fs::exists(shared / "hzk16", ec)) return shared.lexically_normal().string();
  return exeDir;
}

int RunProgram(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(args);
  if (!parsed.options) {
    std::cerr << "veltrane: " << parsed.error << "\nTry 'veltrane --help'.\n";
    return 2;
  }
  const ProgramOptions& o = *parsed.options;
  if (o.help) {
    std::cout << UsageText() << DeviceText(o);
    return 0;
  }
  if (o.version) {
    std::cout << "Veltrane 1.0\n";
    return 0;
  }

  // SIGTERM and SIGHUP are acted on at the machine's next poll.
  platform::CatchStopSignals();
  const std::string settingsPath =
      o.noSettings ? std::string()
                   : SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // "sim" names the simulated chip's SCI as a COM port's device; the
  // machine makes its ports' lines as it is built.
  debug::RegisterSimulatedLine();
  platform::MachineConfig cfg;
  cfg.xmsKb = o.xmsKb;
  cfg.heapKb = o.heapKb;
  cfg.virtualClock = o.headless;
  std::error_code ec;
  cfg.dos.startDir = std::filesystem::current_path(ec).string();
  cfg.dos.homeDir = o.home.empty() ? DataDirFor(ExecutableDir(argv[0])) : o.home;
  cfg.dos.drives = o.drives;
  for (int i = 0; i < 4; ++i) cfg.comDevices[i] = o.com[i];
  cfg.dos.printer = o.lpt1;

  try {
    platform::Machine machine(cfg);
    platform::host::HostOptions hostOptions;
    hostOptions.headless = o.headless;
    hostOptions.script = o.script;
    hostOptions.scale = o.scale;
    hostOptions.fullscreen = o.fullscreen;
    hostOptions.smooth = o.smooth;
    std::unique_ptr<platform::Host> host = platform::host::MakeHost(hostOptions);
    machine.SetHost(host.get());
    const int code = ProgramBody(settingsPath, o.files);
    machine.SetHost(nullptr);
    return code;
  } catch (const platform::ProgramExit& e) {
    return e.Code();
  } catch (const std::exception& e) {
    std::cerr << "veltrane: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace veltrane::app
