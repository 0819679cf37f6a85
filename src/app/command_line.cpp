#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <filesystem>

#include "debug/sim_serial_line.h"
#include "platform/serial_ports.h"

namespace veltrane::app {

namespace {

std::optional<uint32_t> Number(const std::string& text, uint32_t min, uint32_t max) {
  uint32_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty() || v < min || v > max) return std::nullopt;
  return v;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string UsageText() {
  return "Usage: veltrane [options] [FILE...]\n"
         "Each FILE opens in an editor window (the last one in front); a file outside\n"
         "every drive gets its directory mounted as the next free drive letter, and a\n"
         "file not there yet opens as a new text of that name.\n"
         "A value follows its option as --name VALUE or --name=VALUE.\n"
         "  --headless            run without a window (with --script)\n"
         "  --script FILE         drive the program from a script (implies --headless)\n"
         "  --drive X=DIR         mount host directory DIR as drive X: (repeatable)\n"
         "  --home DIR            the program's directory (drive Z:), default: the\n"
         "                        executable's directory, or ../share/veltrane\n"
         "  --com1..--com4 DEV    serial device for COM1..COM4 (default /dev/ttyS0..3);\n"
         "                        sim: the SCI of the program Debug > Run runs\n"
         "  --lpt1 FILE|'|cmd'    printer: a file, or a pipe to a command\n"
         "  --xms-kb N            extended memory in KB (0 = no XMS driver), default 16384\n"
         "  --heap-kb N           conventional heap in KB (16..640), default 400\n"
         "  --scale N             window scale factor (1..8), default: the largest that\n"
         "                        fits the screen\n"
         "  --smooth              scale the picture to fill the window, not by whole pixels\n"
         "  --fullscreen          full-screen window (Alt+Enter toggles it)\n"
         "  --no-settings         start with the default settings and write none\n"
         "  --help                this text\n"
         "  --version             the program's version\n"
         "While its window has the focus, Veltrane takes the whole keyboard, so Alt+F4,\n"
         "Alt+F7 and the other keys the desktop would keep reach it; Ctrl+Alt+G lets the\n"
         "keyboard go until the window is clicked or gets the focus again.\n";
}

std::string ComDevice(const ProgramOptions& o, int port) {
  const std::string& given = o.com[port - 1];
  return given.empty() ? platform::SerialPorts::DefaultDevice(port) : given;
}

std::string DeviceText(const ProgramOptions& o) {
  std::string text = "Devices:\n";
  for (int port = 1; port <= 4; ++port) {
    const std::string device = ComDevice(o, port);
    std::error_code ec;
    text += "  COM" + std::to_string(port) + "  " + device;
    const bool given = !o.com[port - 1].empty();
    if (device == debug::kSimulatedLineName) {
      text += " (the SCI of the program Debug > Run runs)\n";
      continue;
    }
    const bool there = std::filesystem::exists(device, ec);
    if (!given || !there)
      text += std::string(" (") + (given ? "" : "default") + (given || there ? "" : ", ") +
              (there ? "" : "not there") + ")";
    text += "\n";
  }
  text += "  LPT1  ";
  if (o.lpt1.empty())
    text += "no printer (--lpt1 FILE appends to a file, --lpt1 '|command' pipes into a command)";
  else if (o.lpt1[0] == '|')
    text += "pipes into the command " + o.lpt1.substr(1);
  else
    text += "appends to the file " + o.lpt1;
  return text + "\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ProgramOptions o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].empty()) return fail("an empty argument names no file");
    if (optionsEnd || args[i][0] != '-' || args[i] == "-") {
      o.files.push_back(args[i]);
      continue;
    }
    if (args[i] == "--") {
      optionsEnd = true;
      continue;
    }
    // "--name=value" (the GNU form) is the same as "--name value".
    std::string a = args[i];
    std::optional<std::string> attached;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      attached = a.substr(eq + 1);
      a.resize(eq);
    }
    bool attachedTaken = false;
    auto value = [&]() -> std::optional<std::string> {
      if (attached) {
        attachedTaken = true;
        return attached;
      }
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--smooth") {
      o.smooth = true;
    } else if (a == "--no-settings") {
      o.noSettings = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--script" || a == "--drive" || a == "--home" || a == "--lpt1" ||
               a == "--xms-kb" || a == "--heap-kb" || a == "--scale" ||
               (a.size() == 6 && a.rfind("--com", 0) == 0 && a[5] >= '1' && a[5] <= '4')) {
      const auto v = value();
      if (!v) return fail("option " + a + " needs a value");
      if (a == "--script") {
        o.script = *v;
        o.headless = true;
      } else if (a == "--drive") {
        if (v->size() < 3 || (*v)[1] != '=' || !std::isalpha(static_cast<unsigned char>((*v)[0])))
          return fail("--drive wants X=DIR, got '" + *v + "'");
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>((*v)[0])));
        const std::string dir = v->substr(2);
        if (!IsDirectory(dir)) return fail("--drive " + *v + ": '" + dir + "' is not a directory");
        o.drives.emplace_back(letter, dir);
      } else if (a == "--home") {
        if (!IsDirectory(*v)) return fail("--home: '" + *v + "' is not a directory");
        o.home = *v;
      } else if (a == "--lpt1") {
        if (v->empty()) return fail("--lpt1 wants a file or '|command'");
        o.lpt1 = *v;
      } else if (a == "--xms-kb") {
        const auto n = Number(*v, 0, 65535);
        if (!n) return fail("--xms-kb wants a number of KB from 0 to 65535, got '" + *v + "'");
        o.xmsKb = *n;
      } else if (a == "--heap-kb") {
        const auto n = Number(*v, 16, 640);
        if (!n) return fail("--heap-kb wants a number of KB from 16 to 640, got '" + *v + "'");
        o.heapKb = *n;
      } else if (a == "--scale") {
        const auto n = Number(*v, 1, 8);
        if (!n) return fail("--scale wants a number from 1 to 8, got '" + *v + "'");
        o.scale = static_cast<int>(*n);
      } else {
        if (v->empty()) return fail(a + " wants a device path");
        o.com[a[5] - '1'] = *v;
      }
    } else {
      return fail("unknown option '" + a + "'");
    }
    if (attached && !attachedTaken) return fail("option " + a + " takes no value");
  }
  return ParseResult{o, {}};
}

}  // namespace veltrane::app
