#include "options.h"

#include <cctype>
#include <initializer_list>
#include <string>

namespace sim11::tool {

const char kUsage[] =
    "usage: SIM11 [OPTIONS] FILE.S19\n"
    "       SIM11 --mode bootstrap [OPTIONS] [FILE.S19]\n"
    "Loads the S-records into a simulated 68HC11, resets it and runs it.\n"
    "  --chip e9|a8              the part (default e9)\n"
    "  --mode expanded|single|bootstrap\n"
    "                            expanded (default: external RAM wherever the chip\n"
    "                            has nothing), single-chip, or special bootstrap:\n"
    "                            reset into the boot ROM's serial loader, which\n"
    "                            takes $FF and then the program for RAM from the\n"
    "                            SCI input (echoing it) and jumps to $0000; a $00\n"
    "                            first jumps to EEPROM at $B600. FILE.S19 is then\n"
    "                            optional: what RAM and EEPROM held before\n"
    "  --cycles N                stop after N E cycles\n"
    "  --until ADDR              stop when PC reaches ADDR (hex)\n"
    "  --set REG=VALUE           set A, B, D, X, Y, SP, PC or CCR (hex; CCR also as\n"
    "                            eight binary digits SXHINZVC) after the reset\n"
    "  --regs                    print the registers at the end\n"
    "  --trace                   one line per instruction on standard error\n"
    "  --realtime                run at the pace of the E clock\n"
    "  --eclock HZ               the E clock (default 2000000; 2M and 2000k too)\n"
    "  --no-monitor              bare silicon: no monitor entries at $FFA0..$FFD2,\n"
    "                            no pseudo-vectors, the SCI off, an SWI through its\n"
    "                            vector even when none was loaded\n"
    "  --sci-in FILE             the SCI receives FILE instead of standard input\n"
    "  --sci-stream              input back to back at the bit rate (overruns and\n"
    "                            all) instead of a byte once the last was read\n"
    "  --adc CH=VOLTS            the voltage on A/D channel CH (0-7; default 0 V)\n"
    "  --config HEX              the CONFIG EEPROM cell (default 0D, single-chip 0F:\n"
    "                            COP off); 09 turns the COP on\n"
    "  --help                    this text\n"
    "The SCI is the terminal: what the program sends goes to standard output,\n"
    "standard input reaches its receiver at the programmed bit rate; the end of\n"
    "the input with the program waiting for more ends the run (unless --cycles).\n"
    "In bootstrap mode the input is what the host sends the loader, and the\n"
    "output its echoes, then what the loaded program sends.\n"
    "Exit status: 0 stopped as asked, 1 load error or program fault, 2 bad usage.\n";

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "E000", "$E000", "0xE000".
std::optional<uint32_t> ParseHex(std::string s, uint32_t max) {
  if (!s.empty() && s[0] == '$') s.erase(0, 1);
  else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.erase(0, 2);
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  if (v > max) return std::nullopt;
  return v;
}

std::optional<uint64_t> ParseDecimal(const std::string& s) {
  if (s.empty() || s.size() > 19) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

// "2000000", "2M", "2.4576M", "500k".
std::optional<uint64_t> ParseFrequency(std::string s) {
  double scale = 1;
  if (!s.empty() && (s.back() == 'M' || s.back() == 'm')) scale = 1e6, s.pop_back();
  else if (!s.empty() && (s.back() == 'k' || s.back() == 'K')) scale = 1e3, s.pop_back();
  if (s.empty() || s.size() > 12) return std::nullopt;
  int dots = 0;
  for (char c : s) {
    if (c == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (dots > 1 || s == ".") return std::nullopt;
  const double hz = std::stod(s) * scale;
  if (hz < 1 || hz > 1e9) return std::nullopt;
  return static_cast<uint64_t>(hz + 0.5);
}

// "CH=VOLTS": a channel 0 to 7 and a voltage 0 to 100.
std::optional<std::pair<int, double>> ParseAdc(const std::string& s) {
  const size_t eq = s.find('=');
  if (eq == std::string::npos) return std::nullopt;
  const std::string ch = s.substr(0, eq);
  const std::string volts = s.substr(eq + 1);
  if (ch.size() != 1 || ch[0] < '0' || ch[0] > '7' || volts.empty()) return std::nullopt;
  size_t used = 0;
  double value = -1;
  try {
    value = std::stod(volts, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != volts.size() || !(value >= 0 && value <= 100)) return std::nullopt;
  return std::pair{ch[0] - '0', value};
}

// The bits of a register --set may name (upper case), 0 for another name.
int RegisterWidth(const std::string& reg) {
  if (reg == "A" || reg == "B" || reg == "CCR") return 8;
  if (reg == "D" || reg == "X" || reg == "Y" || reg == "SP" || reg == "PC") return 16;
  return 0;
}

bool TakesValue(const std::string& option) {
  for (const char* o : {"--config", "--sci-in", "--adc", "--chip", "--mode", "--cycles",
                        "--until", "--set", "--eclock"})
    if (option == o) return true;
  return false;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  auto fail = [&](const std::string& message) {
    error = message;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--regs") {
      o.regs = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--no-monitor") {
      o.monitor = false;
    } else if (a == "--sci-stream") {
      o.sciStream = true;
    } else if (TakesValue(a)) {
      if (i + 1 >= args.size()) return fail("option " + a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--config") {
        const auto n = ParseHex(v, 0xFF);
        if (!n) return fail("--config takes a hex byte, not \"" + v + "\"");
        o.config = static_cast<uint8_t>(*n);
      } else if (a == "--sci-in") {
        o.sciIn = v;
      } else if (a == "--adc") {
        const auto input = ParseAdc(v);
        if (!input) return fail("--adc takes CH=VOLTS with CH 0 to 7, not \"" + v + "\"");
        o.adc.push_back(*input);
      } else if (a == "--chip") {
        o.chip = FindProfile(v);
        if (!o.chip) return fail("unknown chip \"" + v + "\" (e9 or a8)");
      } else if (a == "--mode") {
        if (v == "expanded") o.mode = OperatingMode::kExpanded;
        else if (v == "single") o.mode = OperatingMode::kSingleChip;
        else if (v == "bootstrap") o.mode = OperatingMode::kBootstrap;
        else return fail("unknown mode \"" + v + "\" (expanded, single or bootstrap)");
      } else if (a == "--cycles") {
        const auto n = ParseDecimal(v);
        if (!n) return fail("--cycles takes a decimal number, not \"" + v + "\"");
        o.cycles = *n;
      } else if (a == "--until") {
        const auto n = ParseHex(v, 0xFFFF);
        if (!n) return fail("--until takes a hex address $0000 to $FFFF, not \"" + v + "\"");
        o.until.push_back(static_cast<uint16_t>(*n));
      } else if (a == "--eclock") {
        const auto n = ParseFrequency(v);
        if (!n) return fail("--eclock takes a frequency in Hz, not \"" + v + "\"");
        o.eclock = *n;
      } else {  // --set
        const size_t eq = v.find('=');
        if (eq == std::string::npos) return fail("--set takes REG=VALUE, not \"" + v + "\"");
        const std::string reg = Upper(v.substr(0, eq));
        const std::string text = v.substr(eq + 1);
        const int width = RegisterWidth(reg);
        if (!width)
          return fail("--set: unknown register \"" + v.substr(0, eq) +
                      "\" (A, B, D, X, Y, SP, PC or CCR)");
        std::optional<uint32_t> n;
        if (reg == "CCR" && text.size() == 8 && text.find_first_not_of("01") == std::string::npos)
          n = static_cast<uint32_t>(std::stoul(text, nullptr, 2));
        else
          n = ParseHex(text, width == 8 ? 0xFF : 0xFFFF);
        if (!n) return fail("--set: bad value \"" + text + "\" for " + reg);
        o.set.emplace_back(reg, static_cast<uint16_t>(*n));
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return fail("unknown option " + a);
    } else {
      if (!o.file.empty()) return fail("more than one file: " + o.file + " and " + a);
      o.file = a;
    }
  }
  if (!o.chip) o.chip = &ProfileE9();
  if (!o.help && o.file.empty() && o.mode != OperatingMode::kBootstrap)
    return fail("no S19 file given");
  return o;
}

}  // namespace sim11::tool
