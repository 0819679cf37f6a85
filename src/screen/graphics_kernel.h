// The graphics kernel: a BGI-kind drawing library over the machine's
// framebuffer, used in one mode only (VGA, 640 x 480, 16 colours). Colour
// numbers 0..15 are stored and combined (copy or XOR) as numbers. Drawing
// state (colour, fill, line style, write mode) is global, as callers expect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane::screen::kernel {

// Graphics results. 0 is success; the others are this kernel's own.
enum Result : int {
  kOk = 0,
  kNotInitialised = -1,
  kNotDetected = -2,
  kInvalidDriver = -4,
  kInvalidMode = -10,
  kError = -11,  // e.g. an image block larger than 64 KB
};

constexpr int kDriverVga = 9;
constexpr int kModeVgaHi = 2;  // 640 x 480, 16 colours

enum LineStyle : int { kSolidLine = 0, kUserLine = 4 };
enum FillPattern : int { kEmptyFill = 0, kSolidFill = 1 };
enum WriteMode : int { kCopyPut = 0, kXorPut = 1 };

struct Point {
  int x;
  int y;
};

// Start-up and mode.
int RegisterDriver();  // >= 0 on success
void InitGraph(int& driver, int& mode, std::string_view driverPath);
int GraphResult();  // the last result; reading it resets it to kOk
std::string GraphErrorMsg(int code);
int MaxX();
int MaxY();
int GetGraphMode();
void SetGraphMode(int mode);  // re-enters graphics (after the DOS shell)
void RestoreCrtMode();        // back to the text mode of start-up
void CloseGraph();

// State.
void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);
void SetLineStyle(int style, uint16_t pattern, int thickness);
void SetWriteMode(int mode);

// Drawing.
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);
void Bar(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Arc(int x, int y, int startAngle, int endAngle, int radius);
void FillEllipse(int x, int y, int xRadius, int yRadius);
void FillPoly(int count, const Point* points);
void SetTextStyle(int font, int direction, int size);  // only the default font, size 1
void OutTextXY(int x, int y, std::string_view text);   // 8 x 8 glyphs, top-left at (x, y)

// Image blocks: 6 + height * 4 * ceil(width / 8) bytes, at most 64 KB.
// ImageSize sets kError (and returns 0) for a rectangle too large.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* block);
void PutImage(int x, int y, const void* block, int op);

}  // namespace veltrane::screen::kernel
