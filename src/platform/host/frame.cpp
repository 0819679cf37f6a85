#include "platform/host/frame.h"

#include <png.h>

#include <algorithm>

#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace veltrane::platform::host {

uint32_t RgbImage::Pixel(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
}

std::vector<uint8_t> ComposeFrame(const Video& video, const MouseDriver& mouse) {
  std::vector<uint8_t> frame;
  ComposeFrameInto(video, mouse, frame);
  return frame;
}

void ComposeFrameInto(const Video& video, const MouseDriver& mouse, std::vector<uint8_t>& frame) {
  frame.resize(static_cast<size_t>(Video::kWidth) * Video::kHeight);
  for (int y = 0; y < Video::kHeight; ++y) {
    const uint8_t* row = video.Row(y);
    std::copy(row, row + Video::kWidth, frame.begin() + static_cast<ptrdiff_t>(y) * Video::kWidth);
  }
  mouse.ComposeOver(frame, Video::kWidth, Video::kHeight);
}

RgbImage ToRgb(const std::vector<uint8_t>& colours, int width, int height) {
  const auto& palette = Video::Palette();
  RgbImage image{width, height, {}};
  image.rgb.resize(colours.size() * 3);
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t c = palette[colours[i] & 0x0F];
    image.rgb[i * 3] = static_cast<uint8_t>(c >> 16);
    image.rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
    image.rgb[i * 3 + 2] = static_cast<uint8_t>(c);
  }
  return image;
}

void ToXrgb(const std::vector<uint8_t>& colours, std::vector<uint32_t>& out) {
  const auto& palette = Video::Palette();
  out.resize(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) out[i] = palette[colours[i] & 0x0F];
}

RgbImage Screenshot(const Video& video, const MouseDriver& mouse) {
  return ToRgb(ComposeFrame(video, mouse), Video::kWidth, Video::kHeight);
}

bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const int ok =
      png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), image.width * 3, nullptr);
  if (!ok && error) *error = png.message;
  png_image_free(&png);
  return ok != 0;
}

std::optional<RgbImage> ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

}  // namespace veltrane::platform::host
