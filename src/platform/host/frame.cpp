#include "platform/host/frame.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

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

namespace {

// libpng reports errors by longjmp: the writer keeps no C++ object alive
// across it, and the message lands here.
struct PngFailure {
  char message[200];
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Screenshots are taken often and read back by tests and tools, so speed
// counts for more than size: zlib level 1 and no row filters.
bool WritePngRows(std::FILE* file, const RgbImage& image, PngFailure& failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (png == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "no memory for the PNG writer");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, &image.rgb[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    if (error) *error = "not a whole RGB image";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  PngFailure failure{};
  const bool written = WritePngRows(file, image, failure);
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  if (error) *error = written ? std::strerror(errno) : failure.message;
  std::remove(path.c_str());  // no half-written picture is left behind
  return false;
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
