// The glyph store: the 16 x 16 GB2312 font file hzk16 (held whole in
// extended memory when there is room, else its symbol and level-1 rows in
// the heap and the rest read from the file on demand) and the ROM 8 x 16
// font for single bytes. One store per program.
#pragma once

#include <cstdint>
#include <string>

namespace veltrane::screen {

constexpr uint32_t kGlyphsPerFontRow = 94;
constexpr uint32_t kGlyphBytes = 32;
constexpr uint32_t kFontRowBytes = kGlyphsPerFontRow * kGlyphBytes;  // 3008
// Rows 1..55 (lead bytes A1h..D7h) are the ones kept in the heap.
constexpr int kCachedFontRows = 55;
constexpr int kFontRowSlots = 89;  // lead bytes A1h..F9h

// Forgets every earlier font state (without releasing it: this is program
// start) and fetches the ROM font. Called once before any drawing.
void InitTextOutput();
// Opens the font file for reading and remembers its name (at most 79 bytes
// used) for LoadFont. True when it opened; the file stays open.
bool OpenFontFile(const std::string& name);
// Fills the store: the whole file into extended memory when more than
// 300 KB are free there, else rows 1..55 into the heap as far as it goes.
void LoadFont();
// Releases the extended-memory block and every heap row. The font file, if
// still open, stays open, so glyphs keep coming from it.
void FreeFont();

// The 32-byte glyph of the pair (lead, trail): row r is bytes 2r (left 8
// pixels) and 2r+1 (right 8 pixels), bit 7 leftmost. Pairs whose glyph lies
// before the start or beyond the end of the font file give a blank glyph.
void GetGlyph(uint8_t lead, uint8_t trail, uint8_t glyph[32]);

// The 16 row bytes of the ROM font's glyph of a byte.
const uint8_t* RomGlyph(uint8_t c);

// What the store holds, for the Information box and tests.
uint16_t FontXmsHandle();     // 0 when the font is not in extended memory
bool FontRowLoaded(int row);  // row 1..89 held in the heap
bool FontFileOpen();

}  // namespace veltrane::screen
