// Mixed Chinese/ASCII text on the graphics screen. Strings are GB2312 bytes
// (at most 255); every byte is one 8-pixel column and all text is 16 pixels
// high. Two families of output:
//  - transparent, through the graphics kernel, at any pixel position: set
//    glyph bits are drawn in a colour, clear bits leave the screen alone;
//  - opaque, straight into the VGA planes at byte columns 0..79: every pixel
//    of each 8 x 16 cell becomes the foreground or the background colour of
//    an attribute byte (low nibble foreground, high nibble background).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrane::screen {

// The attribute array of PutTextSlice has one byte per string position 1..121.
constexpr int kSliceAttributes = 121;

// True when bytes i and i+1 (0-based) of s form one two-byte character: a
// lead byte A1h..F9h and, inside the string, a trail byte A0h..FEh.
bool IsDoubleByte(const std::string& s, size_t i);

// Transparent output.
void PutAsciiChar(int x, int y, uint8_t c);  // in the kernel's current colour
void OutText(int x, int y, const std::string& text, int colour);
void OutTextShadow(int x, int y, const std::string& text, int shadowColour, int faceColour);
void OutTextBold(int x, int y, const std::string& text, int face, int edge);
// Parts between "~" marks are drawn again in the hot colour; the marks take
// no room.
void OutHotText(int x, int y, const std::string& text, int colour, int hotColour);

// Opaque output. Cells outside the screen (columns outside 0..79, rows
// outside 0..479) are left out.
void PutCell(int column, int y, const uint8_t rows[16], uint8_t attribute);
void PutText(int column, int y, const std::string& text, uint8_t attribute);
// Shows byte positions first .. first+count-1 (1-based) of the text in cells
// column .. column+count-1, position q with attribute attributes[q-1]. A
// two-byte character cut by either edge shows its visible half; positions
// past the end of the text are blanks. Positions past 121 are not drawn.
void PutTextSlice(int column, int y, int first, int count, const std::string& text,
                  const uint8_t* attributes);

}  // namespace veltrane::screen
