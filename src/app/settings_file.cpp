#include "app/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "controls/message_box.h"
#include "debug/breakpoint.h"
#include "platform/gb2312_codec.h"
#include "platform/host_whole_file.h"
#include "screen/strings.h"

namespace veltrane::app {

namespace {

constexpr size_t kMaxFileNameBytes = 79;

// One key of the file: how its value is written from the settings and read
// back into them (an empty answer when the value was sound).
struct Field {
  const char* section;
  const char* key;
  std::function<std::string(const StoredSettings&)> write;
  std::function<std::string(std::string_view, StoredSettings&)> read;
};

std::optional<int64_t> ParseNumber(std::string_view v) {
  int base = 10;
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  int64_t n = 0;
  const char* end = v.data() + v.size();
  const auto [p, ec] = std::from_chars(v.data(), end, n, base);
  if (v.empty() || ec != std::errc() || p != end) return std::nullopt;
  return n;
}

std::string Hex2(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", v & 0xFF);
  return text;
}

// A whole number from `min` to `max`, kept in the settings as itself less
// `offset` (a 1-based choice, say).
template <typename Get>
Field NumberField(const char* section, const char* key, Get get, int64_t min, int64_t max,
                  int64_t offset = 0, bool hex = false) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  return Field{section, key,
               [get, offset, hex](const StoredSettings& s) {
                 const int64_t v = static_cast<int64_t>(get(s)) + offset;
                 return hex ? Hex2(static_cast<int>(v)) : std::to_string(v);
               },
               [get, min, max, offset, range](std::string_view v, StoredSettings& s) {
                 const auto n = ParseNumber(v);
                 if (!n || *n < min || *n > max) return "wants a number from " + range;
                 auto& field = get(s);
                 field = static_cast<std::remove_reference_t<decltype(field)>>(*n - offset);
                 return std::string();
               }};
}

template <typename Get>
Field FlagField(const char* section, const char* key, Get get) {
  return NumberField(section, key, get, 0, 1);
}

template <typename Get>
Field ColourField(const char* section, const char* key, Get get) {
  return NumberField(section, key, get, 0, 255, 0, true);
}

// One of a few names, kept as its 1-based place in `names`.
template <typename Get>
Field ChoiceField(const char* section, const char* key, Get get, std::vector<std::string> names) {
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  return Field{section, key,
               [get, names](const StoredSettings& s) {
                 const size_t i = static_cast<size_t>(get(s));
                 return i >= 1 && i <= names.size() ? names[i - 1] : names[0];
               },
               [get, names, list](std::string_view v, StoredSettings& s) {
                 for (size_t i = 0; i < names.size(); ++i) {
                   if (v == names[i]) {
                     get(s) = static_cast<uint8_t>(i + 1);
                     return std::string();
                   }
                 }
                 return "wants one of " + list;
               }};
}

// A page length or TAB width as the setup dialog keeps it: its text and
// the number after it.
template <typename Get>
Field PrinterNumberField(const char* key, Get get, int32_t min, int32_t max) {
  return Field{"printer", key,
               [get](const StoredSettings& s) { return std::to_string(screen::StrToLong(get(s))); },
               [get, min, max](std::string_view v, StoredSettings& s) {
                 const auto n = ParseNumber(v);
                 if (!n || *n < min || *n > max)
                   return "wants a number from " + std::to_string(min) + " to " +
                          std::to_string(max);
                 get(s) = std::to_string(*n);
                 print::ApplyPrinterTexts(s.printer);
                 return std::string();
               }};
}

// The print file's name is GB2312 in the program and UTF-8 in the file
// (where it converts; any other name is kept as its bytes).
Field OutputFileField() {
  return Field{
      "printer", "output_file",
      [](const StoredSettings& s) {
        return platform::Gb2312ToUtf8(s.printer.outFileName).value_or(s.printer.outFileName);
      },
      [](std::string_view v, StoredSettings& s) {
        std::string name = platform::Utf8ToGb2312(v).value_or(std::string(v));
        if (name.size() > kMaxFileNameBytes)
          return "is longer than " + std::to_string(kMaxFileNameBytes) + " bytes";
        s.printer.outFileName = std::move(name);
        return std::string();
      }};
}

// The prompt a text send waits for after each line: a few printable
// characters, kept as they are.
Field PromptField() {
  constexpr size_t kMaxPrompt = 16;
  return Field{"serial", "wait_prompt",
               [](const StoredSettings& s) { return s.comm.pacing.prompt; },
               [](std::string_view v, StoredSettings& s) {
                 if (v.size() > kMaxPrompt)
                   return "is longer than " + std::to_string(kMaxPrompt) + " bytes";
                 for (const char c : v)
                   if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                     return std::string("wants printable ASCII characters");
                 s.comm.pacing.prompt = std::string(v);
                 return std::string();
               }};
}

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      FlagField(
          "editor", "create_backup", [](auto& s) -> auto& { return s.editor.createBackup; }),
      FlagField(
          "editor", "auto_indent", [](auto& s) -> auto& { return s.editor.autoIndent; }),
      FlagField(
          "editor", "delete_trailing_spaces",
          [](auto& s) -> auto& { return s.editor.deleteTrailingSpaces; }),
      FlagField(
          "editor", "show_line_ends", [](auto& s) -> auto& { return s.editor.showEolMarks; }),
      FlagField(
          "editor", "generate_tabs", [](auto& s) -> auto& { return s.editor.generateTabs; }),
      ColourField(
          "editor", "normal_colour", [](auto& s) -> auto& { return s.editor.normalColour; }),
      ColourField(
          "editor", "block_colour", [](auto& s) -> auto& { return s.editor.blockColour; }),
      ColourField(
          "editor", "cursor_colour", [](auto& s) -> auto& { return s.editor.cursorColour; }),
      NumberField(
          "serial", "port", [](auto& s) -> auto& { return s.comm.port.portChoice; }, 1, 4),
      NumberField(
          "serial", "baud", [](auto& s) -> auto& { return s.comm.port.baudSetting; }, 100, 115200),
      NumberField(
          "serial", "data_bits", [](auto& s) -> auto& { return s.comm.port.dataBitsChoice; }, 5, 8,
          4),
      ChoiceField("serial", "parity", [](auto& s) -> auto& { return s.comm.port.parityChoice; },
                  {"none", "odd", "even"}),
      NumberField(
          "serial", "stop_bits", [](auto& s) -> auto& { return s.comm.port.stopBitsChoice; }, 1, 2),
      NumberField(
          "serial", "receive_buffer", [](auto& s) -> auto& { return s.comm.port.rxBufferSetting; },
          100, 60000),
      NumberField(
          "serial", "send_buffer", [](auto& s) -> auto& { return s.comm.port.txBufferSetting; },
          100, 20000),
      FlagField(
          "serial", "wait_for_answer",
          [](auto& s) -> auto& { return s.comm.protocol.waitForAnswer; }),
      FlagField(
          "serial", "use_crc", [](auto& s) -> auto& { return s.comm.protocol.useCrc; }),
      FlagField(
          "serial", "send_line_ends", [](auto& s) -> auto& { return s.comm.ascii.sendLineEnds; }),
      FlagField(
          "serial", "local_echo", [](auto& s) -> auto& { return s.comm.ascii.localEcho; }),
      FlagField(
          "serial", "add_line_feed", [](auto& s) -> auto& { return s.comm.ascii.addLineFeed; }),
      FlagField(
          "serial", "force_7_bit", [](auto& s) -> auto& { return s.comm.ascii.force7Bit; }),
      FlagField(
          "serial", "wrap_at_width", [](auto& s) -> auto& { return s.comm.ascii.wrapAtWidth; }),
      NumberField(
          "serial", "char_delay_ms", [](auto& s) -> auto& { return s.comm.pacing.charDelayMs; },
          0, 10000),
      NumberField(
          "serial", "line_delay_ms", [](auto& s) -> auto& { return s.comm.pacing.lineDelayMs; },
          0, 60000),
      FlagField(
          "serial", "wait_for_echo", [](auto& s) -> auto& { return s.comm.pacing.waitForEcho; }),
      NumberField(
          "serial", "echo_timeout_ms",
          [](auto& s) -> auto& { return s.comm.pacing.echoTimeoutMs; }, 10, 60000),
      PromptField(),
      ChoiceField("serial", "boot_chip", [](auto& s) -> auto& { return s.comm.boot.chipChoice; },
                  {"a8", "e9"}),
      NumberField(
          "serial", "boot_crystal_khz", [](auto& s) -> auto& { return s.comm.boot.crystalKhz; },
          1000, 20000),
      ChoiceField("printer", "type", [](auto& s) -> auto& { return s.printer.printerType; },
                  {"epson", "hp_laser", "plain_text", "postscript"}),
      PrinterNumberField(
          "lines_per_page", [](auto& s) -> auto& { return s.printer.linesPerPageText; }, 10, 100),
      PrinterNumberField(
          "tab_width", [](auto& s) -> auto& { return s.printer.tabWidthText; }, 1, 20),
      FlagField(
          "printer", "to_file", [](auto& s) -> auto& { return s.printer.toFile; }),
      OutputFileField(),
      NumberField(
          "printer", "print_option", [](auto& s) -> auto& { return s.printer.printOption; }, 1, 3),
      FlagField(
          "help", "quick_facts", [](auto& s) -> auto& { return s.help.quickFacts; }),
      ChoiceField("debug", "chip", [](auto& s) -> auto& { return s.debug.chipChoice; },
                  {"e9", "a8"}),
      ChoiceField("debug", "mode", [](auto& s) -> auto& { return s.debug.modeChoice; },
                  {"expanded", "single", "bootstrap"}),
      NumberField(
          "debug", "eclock_khz", [](auto& s) -> auto& { return s.debug.eclockKhz; }, 100, 10000),
      FlagField(
          "debug", "full_speed", [](auto& s) -> auto& { return s.debug.fullSpeed; }),
  };
  return fields;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool HasControlBytes(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
  return false;
}

// Breakpoints are lines of their own: a host path, "=", a breakpoint.
constexpr std::string_view kBreakpointSection = "breakpoints";

bool KnownSection(std::string_view name) {
  if (name == kBreakpointSection) return true;
  for (const Field& f : Fields())
    if (name == f.section) return true;
  return false;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string Plural(size_t n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

std::string KindText(platform::FileKind kind) {
  using K = platform::FileKind;
  switch (kind) {
    case K::kDirectory:
      return "a directory";
    case K::kFifo:
      return "a FIFO";
    case K::kCharDevice:
      return "a character device";
    case K::kBlockDevice:
      return "a block device";
    case K::kSocket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

// Why a file that cannot be used is refused, or empty when it can.
std::string RefusalOf(const platform::HostFileRead& r) {
  using O = platform::HostFileRead::Outcome;
  switch (r.outcome) {
    case O::kNotRegular:
      return "is " + KindText(r.kind) + ", not a settings file";
    case O::kTooLarge:
      return "is larger than " + std::to_string(SettingsFile::kMaxBytes / 1024) +
             " KB, too large for a settings file";
    case O::kFailed:
      return "cannot be read (" + r.error + ")";
    default:
      return {};
  }
}

}  // namespace

StoredSettings CurrentSettings() {
  return StoredSettings{editor::TheEditorSettings, comm::TheCommSettings,
                        print::ThePrinterSettings, help::TheHelpSettings,
                        debug::TheDebugSettings};
}

void UseSettings(const StoredSettings& s) {
  debug::TheDebugSettings = s.debug;
  editor::TheEditorSettings = s.editor;
  comm::TheCommSettings = s.comm;
  comm::DeriveLineSettings(comm::TheCommSettings.port, comm::TheCommSettings.line);
  print::ThePrinterSettings = s.printer;
  help::TheHelpSettings = s.help;
}

StoredSettings DefaultSettings() {
  StoredSettings s;
  comm::DeriveLineSettings(s.comm.port, s.comm.line);
  return s;
}

std::string SettingsText(const StoredSettings& s) {
  std::string text = "; Veltrane's settings, written each time a settings dialog ends with OK.\n";
  const char* section = "";
  for (const Field& f : Fields()) {
    if (std::string_view(section) != f.section) {
      section = f.section;
      text += std::string("\n[") + section + "]\n";
    }
    const std::string value = f.write(s);
    text += std::string(f.key) + (value.empty() ? " =" : " = " + value) + "\n";
  }
  if (!s.debug.breakpoints.empty()) {
    text += "\n[" + std::string(kBreakpointSection) + "]\n";
    for (const debug::StoredBreakpoint& b : s.debug.breakpoints)
      text += b.hostFile + " = " + b.value + "\n";
  }
  return text;
}

std::vector<SettingsProblem> ParseSettingsText(std::string_view text, StoredSettings& out) {
  out = DefaultSettings();
  std::vector<SettingsProblem> problems;
  std::string section;
  // After a section header that is damaged or unknown, the lines up to the
  // next header: passed over, told once with the header.
  bool skipping = false;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    const std::string_view line = Trim(raw);
    const auto problem = [&](std::string what) {
      problems.push_back({lineNumber, std::move(what)});
    };
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      skipping = true;
      if (HasControlBytes(line)) {
        problem("holds a control character; the lines under it are passed over");
      } else if (line.back() != ']') {
        problem("a section name wants a closing ']'; the lines under it are passed over");
      } else if (const std::string_view name = Trim(line.substr(1, line.size() - 2));
                 !KnownSection(name)) {
        problem("unknown section [" + std::string(name) + "]; the lines under it are passed over");
      } else {
        section = std::string(name);
        skipping = false;
      }
      continue;
    }
    if (skipping) continue;
    if (HasControlBytes(line)) {
      problem("holds a control character");
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem("wants 'key = value'");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (key.empty()) {
      problem("wants a key before '='");
      continue;
    }
    if (section.empty()) {
      problem(Quoted(key) + " is outside any section");
      continue;
    }
    if (section == kBreakpointSection) {
      std::string why;
      if (!std::string_view(key).starts_with("/"))
        problem(Quoted(key) + " is not the absolute path of a file");
      else if (debug::ParseBreakpointValue(value, std::string(key), why))
        out.debug.breakpoints.push_back({std::string(key), std::string(value)});
      else
        problem("the breakpoint " + Quoted(value) + ": " + why);
      continue;
    }
    const Field* field = nullptr;
    for (const Field& f : Fields())
      if (section == f.section && key == f.key) field = &f;
    if (field == nullptr) {
      problem("unknown key " + Quoted(key) + " in [" + section + "]");
      continue;
    }
    // A value that is not sound leaves the setting as it was.
    if (const std::string why = field->read(value, out); !why.empty())
      problem(Quoted(key) + " " + why);
  }
  comm::DeriveLineSettings(out.comm.port, out.comm.line);
  return problems;
}

std::string SettingsPathFor(const char* xdgConfigHome, const char* home) {
  namespace fs = std::filesystem;
  if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute())
    return (fs::path(xdgConfigHome) / "veltrane" / "settings.ini").string();
  if (home != nullptr && fs::path(home).is_absolute())
    return (fs::path(home) / ".config" / "veltrane" / "settings.ini").string();
  return {};
}

void SettingsFile::Load() {
  problems_.clear();
  refusal_.clear();
  damaged_.clear();
  StoredSettings s = DefaultSettings();
  UseSettings(s);
  if (path_.empty()) return;
  platform::HostFileRead r = platform::ReadHostFile(path_, kMaxBytes);
  if (r.outcome == platform::HostFileRead::Outcome::kMissing) return;
  refusal_ = RefusalOf(r);
  if (!refusal_.empty()) return;
  problems_ = ParseSettingsText(r.bytes, s);
  UseSettings(s);
  if (!problems_.empty()) damaged_ = std::move(r.bytes);
}

std::string SettingsFile::Save() {
  namespace fs = std::filesystem;
  if (path_.empty()) return {};
  if (!refusal_.empty()) return path_ + ": " + refusal_;
  std::error_code ec;
  const fs::path dir = fs::path(path_).parent_path();
  fs::create_directories(dir, ec);
  if (ec) return dir.string() + ": " + ec.message();
  // The damaged text first: until it is safe, the file keeps it.
  if (!damaged_.empty()) {
    if (const std::string why =
            platform::ReplaceHostFile(BadPath(), damaged_, platform::LinkUse::kReplace);
        !why.empty())
      return "the damaged " + path_ + " could not be kept: " + why;
    damaged_.clear();
  }
  return platform::ReplaceHostFile(path_, SettingsText(CurrentSettings()),
                                   platform::LinkUse::kWriteThrough);
}

std::vector<std::string> SettingsFile::Report() const {
  std::vector<std::string> lines;
  if (!refusal_.empty()) {
    lines.push_back(path_ + ": " + refusal_ +
                    "; the default settings are used and it is never written");
    return lines;
  }
  if (problems_.empty()) return lines;
  for (const SettingsProblem& p : problems_)
    lines.push_back(path_ + ":" + std::to_string(p.line) + ": " + p.what);
  lines.push_back(path_ + ": " + Plural(problems_.size(), "problem") +
                  "; the other settings are used, and the file is kept as " + BadPath() +
                  " before it is next written");
  return lines;
}

std::string SettingsFile::Notice() const {
  using controls::FitBoxLine;
  // File names and keys are the file's own bytes (UTF-8); the box shows
  // GB2312.
  const auto shown = [](const std::string& text) { return platform::Gb(text); };
  std::vector<std::string> lines;
  if (!refusal_.empty()) {
    lines = {"The settings file is not used:", FitBoxLine(shown(path_), true),
             FitBoxLine(shown(refusal_) + "."),
             "The default settings are used; it is never written."};
  } else if (!problems_.empty()) {
    const std::string name = shown(std::filesystem::path(path_).filename().string());
    lines.push_back(FitBoxLine(Plural(problems_.size(), "problem") + " in " + name +
                               "; its other settings are used:"));
    const size_t told = std::min<size_t>(problems_.size(), 2);
    for (size_t i = 0; i < told; ++i)
      lines.push_back(FitBoxLine(
          shown("  line " + std::to_string(problems_[i].line) + ": " + problems_[i].what)));
    if (problems_.size() > told)
      lines.push_back("  and " + std::to_string(problems_.size() - told) +
                      " more, all of them listed on standard error.");
    lines.push_back("Before it is next written, the file is kept as");
    lines.push_back(FitBoxLine(shown(BadPath()), true));
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r") + line;
  return text;
}

namespace {
// The settings file of this run, from LoadSettingsAtStart on (no name: none).
SettingsFile theRunFile{std::string()};
}  // namespace

void LoadSettingsAtStart(const std::string& path) {
  theRunFile = SettingsFile(path);
  theRunFile.Load();
  for (const std::string& line : theRunFile.Report()) std::cerr << "veltrane: " << line << "\n";
}

std::string SettingsNoticeAtStart() { return theRunFile.Notice(); }

void SaveSettingsAfterOk() {
  if (const std::string warning = theRunFile.Save(); !warning.empty())
    std::cerr << "veltrane: settings not kept: " << warning << "\n";
}

}  // namespace veltrane::app
