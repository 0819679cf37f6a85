// Fuzz target for the settings file reader: any bytes either read as a
// sound file, whose settings then write out and read back to the same
// text, or are refused with a reason and leave every setting at its
// default; the page length and TAB width stay inside the setup dialog's
// ranges and the print file name inside its 79 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veltrane::app;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoredSettings read;
  const std::string why = ParseSettingsText(text, read);
  if (!why.empty()) {
    if (SettingsText(read) != SettingsText(DefaultSettings())) __builtin_trap();
    return 0;
  }
  const auto& p = read.printer;
  if (p.linesPerPage < 10 || p.linesPerPage > 100 || p.tabWidth < 1 || p.tabWidth > 20)
    __builtin_trap();
  if (p.outFileName.size() > 79 || p.printerType < 1 || p.printerType > 4) __builtin_trap();
  const auto& port = read.comm.port;
  if (port.portChoice < 1 || port.portChoice > 4 || read.comm.line.lineDataBits < 5 ||
      read.comm.line.lineDataBits > 8)
    __builtin_trap();
  const std::string written = SettingsText(read);
  StoredSettings again;
  if (!ParseSettingsText(written, again).empty() || SettingsText(again) != written)
    __builtin_trap();
  return 0;
}
