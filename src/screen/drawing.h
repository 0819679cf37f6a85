// Graphics start-up and the drawing primitives every view is built from:
// solid boxes, bevelled panels, etched frames and lines, the checkered drop
// shadow, and saving screen rectangles in the heap or in extended memory.
// Coordinates are absolute screen pixels, rectangles include both corners.
// None of these hides the mouse cursor: callers do, around a group of calls.
// Kernel drawing state is left as each primitive set it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltrane::screen {

// Start-up. Both write their message to the console and end the program
// with exit code 1 on failure.
void RegisterScreenDriver();
void StartGraphics(int driver, int mode);  // the application passes 9, 2

// The lowest row DropShadow draws its lower strip on: the desktop's bottom
// limit, which the application sets from its desk limits at start-up.
constexpr int kDefaultDeskBottom = 455;
void SetDeskBottom(int y);
int DeskBottom();

// raised: exactly 1 is raised, any other value sunken.
void FillBox(int x1, int y1, int x2, int y2, int colour);
void Panel(int x1, int y1, int x2, int y2, int raised, int fill);  // 2-pixel edge
void GreyPanel(int x1, int y1, int x2, int y2, int raised);
void ThinPanel(int x1, int y1, int x2, int y2, int raised, int fill);  // 1-pixel edge
void GreyThinPanel(int x1, int y1, int x2, int y2, int raised);
void EtchedFrame(int x1, int y1, int x2, int y2);
// The title (GB2312 bytes) is set into the top edge at x1 + 10, on a grey
// gap of 8 pixels a byte.
void GroupFrame(int x1, int y1, int x2, int y2, const std::string& title, int colour);
// Horizontal when y1 = y2 (rows y1, y1 + 1), else vertical at x1, x1 + 1.
void EtchedLine(int x1, int y1, int x2, int y2);
// Colour 0 on every pixel with x + y odd, right of and below the rectangle.
void DropShadow(int x1, int y1, int x2, int y2, int width);

// Where SaveRectToXms put the strips of a rectangle: byte sizes (0 = empty
// entry) and row offsets from the rectangle's top, in the order they lie in
// the extended-memory block. The owner keeps it with the handle.
struct StripTable {
  static constexpr int kStrips = 20;
  std::array<uint16_t, kStrips> size{};
  std::array<int16_t, kStrips> offset{};
};

// A kernel image block in the heap, or null (the kernel could not size it,
// or conventional memory is short). The caller puts it back with
// kernel::PutImage(x1, y1, block, kernel::kCopyPut) and releases it with
// Machine::Current().heap.Release(block, size).
void* SaveRectToHeap(int x1, int y1, int x2, int y2, uint16_t& size);
// Puts a rectangle saved with SaveRectToHeap back with its top-left corner
// at (x, y), in copy mode, and releases the block; `image` becomes null.
// Nothing happens when it is null. The caller hides the mouse around it.
void RestoreRectFromHeap(int x, int y, void*& image, uint16_t size);
// An extended-memory handle holding the rectangle in strips of about 30 KB,
// or 0 (no extended memory, or no room). The caller frees the handle after
// RestoreRectFromXms.
uint16_t SaveRectToXms(int x1, int y1, int x2, int y2, StripTable& table);
// Puts the rectangle back with its top-left corner at (x, y).
void RestoreRectFromXms(int x, int y, uint16_t handle, const StripTable& table);

}  // namespace veltrane::screen
