#include "platform/video.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrane::platform {

namespace {

// Lane i of a 64-bit word is framebuffer byte i of the 8 pixels: the pixel
// of plane bit 7 - i. The gathers below rely on lane i being bits 8i..8i+7.
static_assert(std::endian::native == std::endian::little);

constexpr uint64_t kEveryLane = 0x0101010101010101ull;
constexpr uint64_t Lanes(uint8_t v) { return v * kEveryLane; }

// 0xFF in lane i when bit 7 - i of the index is set.
constexpr std::array<uint64_t, 256> MakeBitLanes() {
  std::array<uint64_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    std::array<uint8_t, 8> lanes{};
    for (int i = 0; i < 8; ++i) lanes[i] = (v & (0x80 >> i)) ? 0xFF : 0x00;
    t[v] = std::bit_cast<uint64_t>(lanes);
  }
  return t;
}
constexpr std::array<uint64_t, 256> kBitLanes = MakeBitLanes();

// Bit 0 of each lane, gathered into a byte: lane i becomes bit 7 - i. The
// multiplier moves lane i (bit 8i) to bit 63 - i without carries.
constexpr uint8_t GatherBits(uint64_t lowBits) {
  return static_cast<uint8_t>((lowBits * 0x8040201008040201ull) >> 56);
}

// Lanes that are 0 become 1, others 0 (lanes hold values below 16).
constexpr uint64_t ZeroLanes(uint64_t v) {
  return ((v | (v >> 1) | (v >> 2) | (v >> 3)) & kEveryLane) ^ kEveryLane;
}

// The colour numbers of 8 pixels from their four plane bytes (plane i at
// planes[i * stride]), one in each lane, and back.
inline uint64_t PlaneLanes(const uint8_t* planes, size_t stride) {
  return (kBitLanes[planes[0]] & Lanes(1)) | (kBitLanes[planes[stride]] & Lanes(2)) |
         (kBitLanes[planes[2 * stride]] & Lanes(4)) | (kBitLanes[planes[3 * stride]] & Lanes(8));
}
inline void LanesToPlanes(uint64_t lanes, uint8_t* planes, size_t stride) {
  for (size_t plane = 0; plane < 4; ++plane)
    planes[plane * stride] = GatherBits((lanes >> plane) & kEveryLane);
}

constexpr uint8_t RotateRight(uint8_t v, int n) {
  return static_cast<uint8_t>((v >> n) | (v << ((8 - n) & 7)));
}

constexpr uint8_t kSequencerDefaults[8] = {0x03, 0x01, 0x0F, 0x00, 0x06, 0, 0, 0};
constexpr uint8_t kGraphicsDefaults[16] = {0, 0, 0, 0, 0, 0, 0x05, 0x0F, 0xFF};

}  // namespace

Video::Video() : pixels_(static_cast<size_t>(kWidth) * kHeight, 0) { ResetRegisters(); }

const std::array<uint32_t, 16>& Video::Palette() {
  static const std::array<uint32_t, 16> palette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return palette;
}

uint8_t Video::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return pixels_[static_cast<size_t>(y) * kWidth + x];
}

void Video::PutPixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels_[static_cast<size_t>(y) * kWidth + x] = colour & 0x0F;
  ++generation_;
}

void Video::Clear(uint8_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<uint8_t>(colour & 0x0F));
  ++generation_;
}

void Video::FillSpan(int x1, int x2, int y, uint8_t colour) {
  if (y < 0 || y >= kHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  if (x1 > x2) return;
  std::memset(&pixels_[static_cast<size_t>(y) * kWidth + x1], colour & 0x0F,
              static_cast<size_t>(x2 - x1 + 1));
  ++generation_;
}

void Video::PutSpan(int x, int y, const uint8_t* colours, int count, bool exclusiveOr) {
  if (y < 0 || y >= kHeight) return;
  const int first = std::max(0, -x);
  const int end = std::min(count, kWidth - x);
  if (first >= end) return;
  uint8_t* p = &pixels_[static_cast<size_t>(y) * kWidth + (x + first)];
  for (int i = first; i < end; ++i, ++p) {
    const auto c = static_cast<uint8_t>(colours[i] & 0x0F);
    *p = exclusiveOr ? static_cast<uint8_t>(*p ^ c) : c;
  }
  ++generation_;
}

namespace {

// Cuts a pattern run [start, start + count) down to [0, limit), turning the
// pattern so that bit 15 stays on the run's first pixel. False when nothing
// is left.
bool ClipRun(int& start, int& count, uint16_t& pattern, int limit) {
  if (start < 0) {
    const int64_t skip = -static_cast<int64_t>(start);
    if (skip >= count) return false;
    pattern = std::rotl(pattern, static_cast<int>(skip % 16));
    count -= static_cast<int>(skip);
    start = 0;
  }
  count = std::min(count, limit - start);
  return count > 0;
}

}  // namespace

void Video::PatternSpan(int x, int y, int count, uint16_t pattern, uint8_t colour,
                        bool exclusiveOr) {
  if (y < 0 || y >= kHeight || !ClipRun(x, count, pattern, kWidth)) return;
  const auto c = static_cast<uint8_t>(colour & 0x0F);
  uint8_t* p = &pixels_[static_cast<size_t>(y) * kWidth + x];
  ++generation_;
  if (pattern == 0xFFFF && !exclusiveOr) {
    std::memset(p, c, static_cast<size_t>(count));
    return;
  }
  // 8 pixels at a time: pixels k .. k + 7 take the pattern's high byte when
  // k is a multiple of 16 and its low byte otherwise.
  const uint64_t colours = Lanes(c);
  int k = 0;
  for (; k + 8 <= count; k += 8, p += 8) {
    const uint64_t mask = kBitLanes[k % 16 == 0 ? pattern >> 8 : pattern & 0xFF];
    uint64_t lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    lanes = exclusiveOr ? lanes ^ (colours & mask) : (lanes & ~mask) | (colours & mask);
    std::memcpy(p, &lanes, sizeof lanes);
  }
  for (; k < count; ++k, ++p)
    if (pattern & (0x8000u >> (k % 16))) *p = exclusiveOr ? static_cast<uint8_t>(*p ^ c) : c;
}

void Video::PatternColumn(int x, int y, int count, uint16_t pattern, uint8_t colour,
                          bool exclusiveOr) {
  if (x < 0 || x >= kWidth || !ClipRun(y, count, pattern, kHeight)) return;
  const auto c = static_cast<uint8_t>(colour & 0x0F);
  uint8_t* p = &pixels_[static_cast<size_t>(y) * kWidth + x];
  for (int k = 0; k < count; ++k, p += kWidth)
    if (pattern & (0x8000u >> (k % 16))) *p = exclusiveOr ? static_cast<uint8_t>(*p ^ c) : c;
  ++generation_;
}

void Video::PlanesToColours(const uint8_t* planes, size_t stride, uint8_t colours[8]) {
  const uint64_t lanes = PlaneLanes(planes, stride);
  std::memcpy(colours, &lanes, sizeof lanes);
}

void Video::ColoursToPlanes(const uint8_t colours[8], uint8_t* planes, size_t stride) {
  uint64_t lanes;
  std::memcpy(&lanes, colours, sizeof lanes);
  LanesToPlanes(lanes, planes, stride);
}

namespace {

// The bytes b of a plane row from pixel x on whose 8 pixels x + 8b ..
// x + 8b + 7 all lie on the screen and within `width`: first <= b < end
// (end = first when there are none).
void WholeBytes(int x, int width, int& first, int& end) {
  first = x >= 0 ? 0 : (7 - x) / 8;
  end = x > Video::kWidth - 8 ? 0 : std::min(width / 8, (Video::kWidth - 8 - x) / 8 + 1);
  end = std::max(end, first);
}

}  // namespace

void Video::PutPlaneRow(int x, int y, int width, const uint8_t* planes, size_t stride,
                        bool exclusiveOr) {
  if (y < 0 || y >= kHeight || width <= 0) return;
  uint8_t* row = &pixels_[static_cast<size_t>(y) * kWidth];
  const int bytes = (width + 7) / 8;
  int first = 0, end = 0;
  WholeBytes(x, width, first, end);
  // A byte cut by the screen edge or by the width, a pixel at a time.
  auto partByte = [&](int b) {
    const uint64_t lanes = PlaneLanes(planes + b, stride);
    const int left = x + 8 * b;
    const int from = std::max(0, -left), to = std::min({8, width - 8 * b, kWidth - left});
    for (int i = from; i < to; ++i) {
      const auto c = static_cast<uint8_t>(lanes >> (8 * i));
      row[left + i] = exclusiveOr ? static_cast<uint8_t>(row[left + i] ^ c) : c;
    }
  };
  for (int b = 0; b < first && b < bytes; ++b) partByte(b);
  uint8_t* out = row + x + 8 * first;
  for (int b = first; b < end; ++b, out += 8) {
    uint64_t lanes = PlaneLanes(planes + b, stride);
    if (exclusiveOr) {
      uint64_t old;
      std::memcpy(&old, out, sizeof old);
      lanes ^= old;
    }
    std::memcpy(out, &lanes, sizeof lanes);
  }
  for (int b = end; b < bytes; ++b) partByte(b);
  ++generation_;
}

void Video::GetPlaneRow(int x, int y, int width, uint8_t* planes, size_t stride) const {
  if (width <= 0) return;
  const int bytes = (width + 7) / 8;
  int first = 0, end = 0;
  if (y >= 0 && y < kHeight) {
    WholeBytes(x, width, first, end);
  } else {
    first = end = bytes;  // all of it reads as 0
  }
  const uint8_t* row = y >= 0 && y < kHeight ? Row(y) : nullptr;
  auto partByte = [&](int b) {
    uint8_t colours[8] = {};
    const int left = x + 8 * b;
    const int from = std::max(0, -left), to = std::min({8, width - 8 * b, kWidth - left});
    if (row != nullptr && from < to)
      std::memcpy(colours + from, row + left + from, static_cast<size_t>(to - from));
    uint64_t lanes;
    std::memcpy(&lanes, colours, sizeof lanes);
    LanesToPlanes(lanes, planes + b, stride);
  };
  for (int b = 0; b < first && b < bytes; ++b) partByte(b);
  const uint8_t* in = row == nullptr ? nullptr : row + x + 8 * first;
  for (int b = first; b < end; ++b, in += 8) {
    uint64_t lanes;
    std::memcpy(&lanes, in, sizeof lanes);
    LanesToPlanes(lanes, planes + b, stride);
  }
  for (int b = end; b < bytes; ++b) partByte(b);
}

// ---------------------------------------------------------------------------
// Registers.

void Video::PortOut(uint16_t port, uint8_t value) {
  switch (port) {
    case kSequencerIndex:
      sequencerIndex_ = value;
      break;
    case kSequencerData:
      SetSequencer(sequencerIndex_ & 0x07, value);
      break;
    case kGraphicsIndex:
      graphicsIndex_ = value;
      break;
    case kGraphicsData:
      SetGraphicsRegister(graphicsIndex_ & 0x0F, value);
      break;
    default:
      break;
  }
}

uint8_t Video::PortIn(uint16_t port) const {
  switch (port) {
    case kSequencerIndex:
      return sequencerIndex_;
    case kSequencerData:
      return sequencer_[sequencerIndex_ & 0x07];
    case kGraphicsIndex:
      return graphicsIndex_;
    case kGraphicsData:
      return graphics_[graphicsIndex_ & 0x0F];
    default:
      return 0xFF;
  }
}

void Video::SetSequencer(uint8_t index, uint8_t value) {
  // Only the map mask matters to the planes; opaque text sets it for
  // every character, so it alone is derived here.
  sequencer_[index & 0x07] = value;
  planeLanes_ = Lanes(MapMask());
}

void Video::SetGraphicsRegister(uint8_t index, uint8_t value) {
  graphics_[index & 0x0F] = value;
  Derive();
}

void Video::ResetRegisters() {
  std::copy(std::begin(kSequencerDefaults), std::end(kSequencerDefaults), sequencer_.begin());
  std::copy(std::begin(kGraphicsDefaults), std::end(kGraphicsDefaults), graphics_.begin());
  sequencerIndex_ = 0;
  graphicsIndex_ = 0;
  planeLanes_ = Lanes(MapMask());
  Derive();
}

void Video::Derive() {
  const uint8_t enable = graphics_[kEnableSetReset] & 0x0F;
  const uint8_t setReset = graphics_[kSetReset] & 0x0F;
  setResetLanes_ = Lanes(setReset & enable);
  keepDataLanes_ = Lanes(static_cast<uint8_t>(~enable & 0x0F));
  setResetColour_ = Lanes(setReset);
  bitMaskLanes_ = kBitLanes[graphics_[kBitMask]];
  writeMode_ = graphics_[kGraphicsMode] & 0x03;
  function_ = (graphics_[kDataRotate] >> 3) & 0x03;
  rotate_ = graphics_[kDataRotate] & 0x07;
  plainWrites_ = writeMode_ == 0 && function_ == 0 && rotate_ == 0 && enable == 0 &&
                 graphics_[kBitMask] == 0xFF;
}

// ---------------------------------------------------------------------------
// The planes.

uint64_t Video::Load(uint32_t offset) const {
  uint64_t lanes;
  std::memcpy(&lanes, &pixels_[static_cast<size_t>(offset) * 8], sizeof lanes);
  return lanes;
}

void Video::Store(uint32_t offset, uint64_t lanes) {
  std::memcpy(&pixels_[static_cast<size_t>(offset) * 8], &lanes, sizeof lanes);
  ++generation_;
}

void Video::WritePlanes(uint32_t offset, uint8_t value) {
  if (offset >= kPlaneBytes) return;
  // Per plane the adapter forms a data byte (from the CPU byte or from
  // set/reset), combines it with that plane's latch by the function, takes
  // the bit-mask bits from the result and the others from the latch, and
  // stores it when the map mask selects the plane. Here each step is done
  // for the four planes of all 8 pixels at once.
  uint64_t data = 0;
  uint64_t mask = bitMaskLanes_;
  switch (writeMode_) {
    case 0:
      data = (kBitLanes[RotateRight(value, rotate_)] & keepDataLanes_) | setResetLanes_;
      break;
    case 1:
      // The latches are written as they are.
      Store(offset, (latches_ & planeLanes_) | (Load(offset) & ~planeLanes_));
      return;
    case 2:
      data = Lanes(value & 0x0F);
      break;
    default:
      data = setResetColour_;
      mask = kBitLanes[RotateRight(value, rotate_) & graphics_[kBitMask]];
      break;
  }
  switch (function_) {
    case 1:
      data &= latches_;
      break;
    case 2:
      data |= latches_;
      break;
    case 3:
      data ^= latches_;
      break;
    default:
      break;
  }
  const uint64_t result = (data & mask) | (latches_ & ~mask);
  Store(offset, (result & planeLanes_) | (Load(offset) & ~planeLanes_));
}

uint8_t Video::ReadPlanes(uint32_t offset) {
  if (offset >= kPlaneBytes) return 0;
  latches_ = Load(offset);
  if (graphics_[kGraphicsMode] & 0x08) {
    // Read mode 1: the pixels equal to the colour compare register in the
    // planes colour don't care selects.
    const uint8_t care = graphics_[kColourDontCare] & 0x0F;
    const uint8_t compare = graphics_[kColourCompare] & 0x0F;
    return GatherBits(ZeroLanes((latches_ ^ Lanes(compare)) & Lanes(care)));
  }
  return GatherBits((latches_ >> (graphics_[kReadMapSelect] & 0x03)) & kEveryLane);
}

uint8_t Video::ReadPlane(uint32_t offset, int plane) const {
  if (offset >= kPlaneBytes) return 0;
  return GatherBits((Load(offset) >> (plane & 0x03)) & kEveryLane);
}

void Video::WriteColourCells(int column, int y, int rows, int count, const uint8_t* bits,
                             size_t stride, const uint8_t* attributes) {
  if (column < 0) {
    bits += static_cast<size_t>(-column) * stride;
    attributes += -column;
    count += column;
    column = 0;
  }
  count = std::min(count, kBytesPerRow - column);
  if (y < 0) {
    bits += -y;
    rows += y;
    y = 0;
  }
  rows = std::min(rows, kHeight - y);
  if (count <= 0 || rows <= 0) return;
  // Runs of cells with one attribute (most of a line of text has one),
  // each with its background in every lane and what turns that into the
  // foreground.
  struct Run {
    int end;
    uint64_t back, change;
  };
  std::array<Run, kBytesPerRow> runs;
  int runCount = 0;
  for (int i = 0; i < count; ++i) {
    if (runCount > 0 && attributes[i] == attributes[i - 1]) {
      runs[runCount - 1].end = i + 1;
      continue;
    }
    const uint64_t back = Lanes(attributes[i] >> 4);
    runs[runCount++] = Run{i + 1, back, back ^ Lanes(attributes[i] & 0x0F)};
  }
  uint8_t* line = &pixels_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(column) * 8];
  for (int r = 0; r < rows; ++r, line += kWidth) {
    const uint8_t* b = bits + r;
    uint8_t* out = line;
    int i = 0;
    for (int k = 0; k < runCount; ++k) {
      const uint64_t back = runs[k].back, change = runs[k].change;
#if defined(__SSE2__)
      // Two cells of a run at a time, in one 16-byte store.
      const __m128i back2 = _mm_set1_epi64x(static_cast<int64_t>(back));
      const __m128i change2 = _mm_set1_epi64x(static_cast<int64_t>(change));
      for (const int end = runs[k].end; i + 2 <= end; i += 2, b += 2 * stride, out += 16) {
        const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kBitLanes[b[0]]));
        const __m128i right =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kBitLanes[b[stride]]));
        const __m128i lanes =
            _mm_xor_si128(back2, _mm_and_si128(change2, _mm_unpacklo_epi64(left, right)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lanes);
      }
#endif
      for (const int end = runs[k].end; i < end; ++i, b += stride, out += 8) {
        const uint64_t lanes = back ^ (change & kBitLanes[*b]);
        std::memcpy(out, &lanes, sizeof lanes);
      }
    }
  }
  ++generation_;
}

void Video::SetGraphics(bool on) {
  if (on) ResetRegisters();
  graphicsMode_ = on;
  ++generation_;
}

}  // namespace veltrane::platform
