// The headless script reader on arbitrary text: it either gives commands or
// refuses with a message that names the line and shows no control byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto script = veltrane::platform::host::ParseScript(text, "fuzz.vsc");
    for (const auto& c : script.commands)
      if (c.line < 1) abort();
  } catch (const veltrane::platform::host::ScriptError& e) {
    if (e.Line() < 1) abort();
    for (const char c : std::string_view(e.what())) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F) abort();
    }
  }
  return 0;
}
