#include "app/settings_file.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/gb2312_codec.h"
#include "screen/strings.h"

namespace veltrane::app {

std::string TheSettingsPath;

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxFileBytes = 64 * 1024;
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

}  // namespace

StoredSettings CurrentSettings() {
  return StoredSettings{editor::TheEditorSettings, comm::TheCommSettings,
                        print::ThePrinterSettings};
}

void UseSettings(const StoredSettings& s) {
  editor::TheEditorSettings = s.editor;
  comm::TheCommSettings = s.comm;
  comm::DeriveLineSettings(comm::TheCommSettings.port, comm::TheCommSettings.line);
  print::ThePrinterSettings = s.printer;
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
  return text;
}

std::string ParseSettingsText(std::string_view text, StoredSettings& out) {
  out = DefaultSettings();
  if (text.size() > kMaxFileBytes)
    return "larger than " + std::to_string(kMaxFileBytes / 1024) + " KB";
  StoredSettings read = out;
  std::string section;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    const std::string_view line = Trim(raw);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (HasControlBytes(line)) return where + "holds a control character";
    if (line.front() == '[') {
      if (line.back() != ']') return where + "a section name wants a closing ']'";
      section = std::string(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return where + "wants 'key = value'";
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (key.empty()) return where + "wants a key before '='";
    if (section.empty()) return where + "'" + std::string(key) + "' is outside any section";
    for (const Field& f : Fields()) {
      if (section != f.section || key != f.key) continue;
      if (const std::string why = f.read(value, read); !why.empty())
        return where + "'" + std::string(key) + "' " + why;
    }
  }
  comm::DeriveLineSettings(read.comm.port, read.comm.line);
  out = read;
  return {};
}

std::string SettingsPathFor(const char* xdgConfigHome, const char* home) {
  namespace fs = std::filesystem;
  if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute())
    return (fs::path(xdgConfigHome) / "veltrane" / "settings.ini").string();
  if (home != nullptr && fs::path(home).is_absolute())
    return (fs::path(home) / ".config" / "veltrane" / "settings.ini").string();
  return {};
}

std::string LoadSettings(const std::string& path) {
  StoredSettings s = DefaultSettings();
  UseSettings(s);
  if (path.empty()) return {};
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
  }
  if (!in && !in.eof()) return path + ": cannot be read; using the default settings";
  if (const std::string why = ParseSettingsText(text, s); !why.empty())
    return path + ": " + why + "; using the default settings";
  UseSettings(s);
  return {};
}

std::string SaveSettings(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return {};
  const fs::path target(path);
  const fs::path temporary = target.string() + ".new";
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return target.parent_path().string() + ": " + ec.message();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << SettingsText(CurrentSettings());
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return temporary.string() + ": cannot be written";
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    const std::string why = ec.message();
    fs::remove(temporary, ec);
    return path + ": " + why;
  }
  return {};
}

void LoadSettingsAtStart() {
  if (TheSettingsPath.empty()) return;
  if (const std::string warning = LoadSettings(TheSettingsPath); !warning.empty())
    std::cerr << "veltrane: " << warning << "\n";
}

void SaveSettingsAfterOk() {
  if (const std::string warning = SaveSettings(TheSettingsPath); !warning.empty())
    std::cerr << "veltrane: settings not kept: " << warning << "\n";
}

}  // namespace veltrane::app
