// Where the 640 x 480 frame lies in a window or on a screen: centred, at the
// largest whole scale that fits (letterboxed), or shrunk to fit when not even
// scale 1 does; with `smooth`, at the largest size of the frame's shape that
// fits, whole scale or not. Host coordinates map back to frame pixels for the
// mouse. And how big a new window is and where it goes on the desktop.
#pragma once

namespace veltrane::platform::host {

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Viewport&) const = default;
};

Viewport FitFrame(int outputWidth, int outputHeight, bool smooth = false);

struct FramePoint {
  int x = 0, y = 0;
  bool operator==(const FramePoint&) const = default;
};

// A point in output coordinates to a frame pixel, clamped to the frame.
FramePoint ToFrame(const Viewport& view, double x, double y);

// The largest whole scale at which the window, with the window manager's
// border and title around it (`frameW` x `frameH` pixels in all), fits the
// usable area of the display (the screen less its panels); at least 1.
int FittingScale(int usableWidth, int usableHeight, int frameW, int frameH);

// The top-left corner of a window's inside for a window of `w` x `h` whose
// decorations take `left`, `top`, `right`, `bottom` pixels: centred in the
// usable area `area`; a window larger than the area keeps its title bar
// and its left edge on the screen.
struct Placement {
  int x = 0, y = 0;
  bool operator==(const Placement&) const = default;
};
struct Borders {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Placement PlaceWindow(const Viewport& area, int w, int h, const Borders& borders);

}  // namespace veltrane::platform::host
