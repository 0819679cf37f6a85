// Where the 640 x 480 frame lies in a window or on a screen: centred, at the
// largest whole scale that fits (letterboxed), or shrunk to fit when not even
// scale 1 does. Host coordinates map back to frame pixels for the mouse.
#pragma once

namespace veltrane::platform::host {

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Viewport&) const = default;
};

Viewport FitFrame(int outputWidth, int outputHeight);

struct FramePoint {
  int x = 0, y = 0;
  bool operator==(const FramePoint&) const = default;
};

// A point in output coordinates to a frame pixel, clamped to the frame.
FramePoint ToFrame(const Viewport& view, double x, double y);

}  // namespace veltrane::platform::host
