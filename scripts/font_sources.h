// The font generator's input formats, parsed from bytes: unifont's .hex
// glyph lists and PSF1 console fonts with their Unicode table. Malformed
// input is refused with std::runtime_error, never read past its end.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace veltrane::fonts {

// Code point -> bitmap bytes: 16 for an 8-wide glyph, 32 for a 16-wide one.
using HexGlyphs = std::map<uint32_t, std::vector<uint8_t>>;
// Code point -> glyph rows (one byte a row).
using Psf1Glyphs = std::map<uint16_t, std::vector<uint8_t>>;

// "CODEPOINT:HEXBITMAP" lines; lines without a colon are passed over and
// code points above FFFF left out. A code point that is not hex, or a
// bitmap that is not 32 or 64 hex digits, is an error.
HexGlyphs ParseUnifont(std::string_view text);
// A PSF1 font (already unpacked) with a Unicode table; the first code
// point a glyph has wins, sequences are passed over.
Psf1Glyphs ParsePsf1(const std::vector<uint8_t>& data);

// A unifont glyph squeezed to 8 columns (each pair of columns ORed).
std::array<uint8_t, 16> Narrow(const std::vector<uint8_t>& glyph);
// A unifont glyph as a 16 x 16 cell of 32 bytes (an 8-wide one centred).
std::array<uint8_t, 32> Cell16(const std::vector<uint8_t>& glyph);

}  // namespace veltrane::fonts
