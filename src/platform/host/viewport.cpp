#include "platform/host/viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/video.h"

namespace veltrane::platform::host {

Viewport FitFrame(int outputWidth, int outputHeight) {
  constexpr int kW = Video::kWidth;
  constexpr int kH = Video::kHeight;
  Viewport v;
  const int scale = std::min(outputWidth / kW, outputHeight / kH);
  if (scale >= 1) {
    v.w = kW * scale;
    v.h = kH * scale;
  } else if (outputWidth * kH <= outputHeight * kW) {  // width is the limit
    v.w = std::max(outputWidth, 1);
    v.h = std::max(outputWidth * kH / kW, 1);
  } else {
    v.h = std::max(outputHeight, 1);
    v.w = std::max(outputHeight * kW / kH, 1);
  }
  v.x = (outputWidth - v.w) / 2;
  v.y = (outputHeight - v.h) / 2;
  return v;
}

FramePoint ToFrame(const Viewport& view, double x, double y) {
  if (view.w <= 0 || view.h <= 0) return {};
  const int fx = static_cast<int>(std::floor((x - view.x) * Video::kWidth / view.w));
  const int fy = static_cast<int>(std::floor((y - view.y) * Video::kHeight / view.h));
  return {std::clamp(fx, 0, Video::kWidth - 1), std::clamp(fy, 0, Video::kHeight - 1)};
}

}  // namespace veltrane::platform::host
