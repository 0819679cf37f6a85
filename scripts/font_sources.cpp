/*
 * Turns font file bytes into maps from code point to bitmap, and reshapes single bitmaps to fixed
 * cell sizes. The two parsers check sizes before they read and throw on the faults they detect.
 * Narrow and Cell16 never throw: they tell an 8-wide glyph (16 bytes) from a 16-wide one (32
 * bytes) by length alone, and any other length gives a blank cell.
 */
#include "font_sources.h"

#include <stdexcept>
#include <string>

namespace veltrane::fonts {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void Bad(const std::string& what, int line) {
  throw std::runtime_error("unifont line " + std::to_string(line) + ": " + what);
}

}  // namespace

HexGlyphs ParseUnifont(std::string_view text) {
  HexGlyphs glyphs;
  int lineNo = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view cpText = line.substr(0, colon);
    const std::string_view hex = line.substr(colon + 1);
    // Eight hex digits are the most that fit in the 32-bit cp, so the shifts below cannot lose
    // any.
    if (cpText.empty() || cpText.size() > 8) Bad("bad code point", lineNo);
    uint32_t cp = 0;
    for (const char c : cpText) {
      const int d = HexDigit(c);
      if (d < 0) Bad("bad code point", lineNo);
      cp = cp << 4 | static_cast<uint32_t>(d);
    }
    if (hex.size() != 32 && hex.size() != 64) Bad("a glyph has 32 or 64 hex digits", lineNo);
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) Bad("bad hex digit in a glyph", lineNo);
      bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    // Dropped only after the bitmap is checked, so a malformed glyph above FFFF still throws. A
    // repeated code point keeps its last bitmap.
    if (cp > 0xFFFF) continue;
    glyphs[cp] = std::move(bytes);
  }
  return glyphs;
}

Psf1Glyphs ParsePsf1(const std::vector<uint8_t>& d) {
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) throw std::runtime_error("not a PSF1 font");
  const int mode = d[2];
  const size_t height = d[3];
  const size_t count = (mode & 1) ? 512 : 256;
  if (!(mode & 2)) throw std::runtime_error("PSF1 font without a Unicode table");
  size_t table = 4 + count * height;
  if (table > d.size()) throw std::runtime_error("PSF1 font shorter than its glyphs");
  Psf1Glyphs out;
  // table runs on from glyph to glyph, as each list starts where the previous one ended. Data that
  // stops early ends the loop without an error.
  for (size_t g = 0; g < count && table + 1 < d.size(); ++g) {
    const auto first = d.begin() + static_cast<std::ptrdiff_t>(4 + g * height);
    const std::vector<uint8_t> rows(first, first + static_cast<std::ptrdiff_t>(height));
    bool inSequence = false;
    while (table + 1 < d.size()) {
      const uint16_t u = static_cast<uint16_t>(d[table] | (d[table + 1] << 8));
      table += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) {
        inSequence = true;
        continue;
      }
      // After FFFE the rest of this glyph's list is skipped up to FFFF. The first glyph to list a
      // code point keeps it.
      if (!inSequence && !out.count(u)) out[u] = rows;
    }
  }
  return out;
}

std::array<uint8_t, 16> Narrow(const std::vector<uint8_t>& g) {
  std::array<uint8_t, 16> out{};
  if (g.size() == 16) {
    for (size_t r = 0; r < 16; ++r) out[r] = g[r];
    return out;
  }
  if (g.size() != 32) return out;
  for (size_t r = 0; r < 16; ++r) {
    // Row bytes 40 01 make 0x4001: the masks for c = 0 (C000) and c = 7 (0003) hit, giving 0x81.
    const unsigned wide = static_cast<unsigned>(g[2 * r] << 8 | g[2 * r + 1]);
    uint8_t b = 0;
    for (int c = 0; c < 8; ++c)
      if (wide & (0xC000u >> (2 * c))) b |= static_cast<uint8_t>(0x80 >> c);
    out[r] = b;
  }
  return out;
}

std::array<uint8_t, 32> Cell16(const std::vector<uint8_t>& g) {
  std::array<uint8_t, 32> out{};
  for (size_t r = 0; r < 16; ++r) {
    if (g.size() == 32) {
      out[2 * r] = g[2 * r];
      out[2 * r + 1] = g[2 * r + 1];
    } else if (g.size() == 16) {
      // A row of FF becomes 0F F0, leaving four blank columns on each side.
      out[2 * r] = static_cast<uint8_t>(g[r] >> 4);
      out[2 * r + 1] = static_cast<uint8_t>(g[r] << 4);
    }
  }
  return out;
}

}  // namespace veltrane::fonts
