// The font generator's input parsers on arbitrary bytes: the first byte
// picks unifont's .hex text or a PSF1 font; every glyph parsed is then made
// into the cells the generator writes. Refusals are exceptions, never a
// read past the input.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "font_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  try {
    if (data[0] & 1) {
      const auto glyphs = veltrane::fonts::ParseUnifont(
          std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
      for (const auto& [cp, g] : glyphs) {
        veltrane::fonts::Narrow(g);
        veltrane::fonts::Cell16(g);
      }
    } else {
      const auto glyphs = veltrane::fonts::ParsePsf1(std::vector<uint8_t>(data + 1, data + size));
      for (const auto& [cp, rows] : glyphs) veltrane::fonts::Narrow(rows);
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
