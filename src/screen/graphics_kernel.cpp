#include "screen/graphics_kernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/machine.h"
#include "platform/rom_fonts.h"
#include "platform/video.h"

namespace veltrane::screen::kernel {

namespace {

using platform::Video;

constexpr int kMaxX = Video::kWidth - 1;
constexpr int kMaxY = Video::kHeight - 1;
constexpr int kImageHeader = 6;
constexpr int kPlanes = 4;

// The one set of drawing state; InitGraph and SetGraphMode put it back to
// the defaults.
struct State {
  bool initialised = false;
  int result = kOk;
  int mode = kModeVgaHi;
  int colour = 15;
  int fillPattern = kSolidFill;
  int fillColour = 15;
  uint16_t linePattern = 0xFFFF;
  int lineStyle = kSolidLine;
  int writeMode = kCopyPut;
  int textSize = 1;
};

State state;

void SetDefaults() {
  const bool initialised = state.initialised;
  const int mode = state.mode;
  state = State{};
  state.initialised = initialised;
  state.mode = mode;
}

Video& Screen() { return platform::Machine::Current().video; }

bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x <= kMaxX && y <= kMaxY; }

// Every pixel of the kernel is set here: colour numbers combined as numbers.
void Plot(int x, int y, int colour, int writeMode) {
  if (!OnScreen(x, y)) return;
  Video& v = Screen();
  const auto c = static_cast<uint8_t>(colour & 0x0F);
  v.PutPixel(x, y, writeMode == kXorPut ? static_cast<uint8_t>(v.Pixel(x, y) ^ c) : c);
}

int FillColour() { return state.fillPattern == kEmptyFill ? 0 : state.fillColour; }

// A clipped horizontal run in copy mode.
void Span(int xa, int xb, int y, int colour) {
  if (y < 0 || y > kMaxY) return;
  Screen().FillSpan(xa, xb, y, static_cast<uint8_t>(colour & 0x0F));
}

static_assert(MirroredPattern(0x8001) == 0x8001 && MirroredPattern(0x1234) == 0x2C48);

// A line along one row (y1 = y2) or one column (x1 = x2), as PlotLine
// draws it, handed to the adapter as one pattern run from its leftmost or
// topmost plotted point. Point k of the line (k = 0 at the first point) is
// drawn by pattern bit 15 - (k % 16); clipping and the skipped end points
// only narrow the range of k.
void StraightLine(int x1, int y1, int x2, int y2, bool skipFirst, bool skipLast) {
  const bool alongRow = y1 == y2;
  const int from = alongRow ? x1 : y1, to = alongRow ? x2 : y2;
  const int across = alongRow ? y1 : x1;
  const int limit = alongRow ? kMaxX : kMaxY;
  if (across < 0 || across > (alongRow ? kMaxY : kMaxX)) return;
  const bool forward = from <= to;
  int first = skipFirst ? 1 : 0;
  int last = std::abs(to - from) - (skipLast ? 1 : 0);
  // Point k lies at from + k (forward) or from - k, on the screen in 0..limit.
  first = std::max(first, forward ? -from : from - limit);
  last = std::min(last, forward ? limit - from : from);
  if (first > last) return;
  int start = 0;
  uint16_t pattern = 0;
  if (forward) {
    // Run pixel j is point first + j.
    start = from + first;
    pattern = std::rotl(state.linePattern, first % 16);
  } else {
    // Run pixel j is point last - j: the mirrored pattern has point m's bit
    // at run position 15 - m, turned to put point last's bit first.
    start = from - last;
    pattern = std::rotl(MirroredPattern(state.linePattern), ((15 - last) % 16 + 16) % 16);
  }
  const int count = last - first + 1;
  const auto colour = static_cast<uint8_t>(state.colour & 0x0F);
  const bool exclusiveOr = state.writeMode == kXorPut;
  if (alongRow)
    Screen().PatternSpan(start, across, count, pattern, colour, exclusiveOr);
  else
    Screen().PatternColumn(across, start, count, pattern, colour, exclusiveOr);
}

// The one line plotter: Bresenham from the first point, the pattern counted
// from that point, bit 15 first. Skipped end points keep their place in the
// pattern, so shared corners and vertices can be left to the neighbour line.
void PlotLine(int x1, int y1, int x2, int y2, bool skipFirst = false, bool skipLast = false) {
  if (state.linePattern == 0) return;
  if (x1 == x2 || y1 == y2) {
    StraightLine(x1, y1, x2, y2, skipFirst, skipLast);
    return;
  }
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  for (unsigned i = 0;; ++i) {
    const bool last = x == x2 && y == y2;
    const bool skip = (i == 0 && skipFirst) || (last && skipLast);
    if (!skip && (state.linePattern & (0x8000u >> (i % 16))))
      Plot(x, y, state.colour, state.writeMode);
    if (last) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

struct ImageGeometry {
  int x1, y1, width, height;
  uint32_t rowBytes;  // one plane of one row
  uint32_t size;      // 0 when too large for one block
};

ImageGeometry Geometry(int x1, int y1, int x2, int y2) {
  ImageGeometry g{};
  g.x1 = std::min(x1, x2);
  g.y1 = std::min(y1, y2);
  const int64_t w = static_cast<int64_t>(std::max(x1, x2)) - g.x1 + 1;
  const int64_t h = static_cast<int64_t>(std::max(y1, y2)) - g.y1 + 1;
  const int64_t rowBytes = (w + 7) / 8;
  const int64_t size = kImageHeader + h * kPlanes * rowBytes;
  // The header keeps width - 1 and height - 1 in 16 bits each.
  if (size > kMaxImageBlock || w > 0x10000 || h > 0x10000) return g;
  g.width = static_cast<int>(w);
  g.height = static_cast<int>(h);
  g.rowBytes = static_cast<uint32_t>(rowBytes);
  g.size = static_cast<uint32_t>(size);
  return g;
}

void PutWord(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

uint32_t GetWord(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }

}  // namespace

int RegisterDriver() { return kDriverVga; }

void InitGraph(int& driver, int& mode, std::string_view /*driverPath*/) {
  // The VGA driver is linked in, so the path where a driver file would be
  // looked for is not needed. Detection (driver 0) finds the VGA.
  if (driver == 0) {
    driver = kDriverVga;
    mode = kModeVgaHi;
  }
  if (driver != kDriverVga) {
    state.result = kInvalidDriver;
    driver = kInvalidDriver;
    return;
  }
  if (mode != kModeVgaHi) {
    state.result = kInvalidMode;
    driver = kInvalidMode;
    return;
  }
  state.initialised = true;
  state.mode = mode;
  SetDefaults();
  state.result = kOk;
  Screen().Clear(0);
  Screen().SetGraphics(true);
}

int GraphResult() {
  const int r = state.result;
  state.result = kOk;
  return r;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case kOk:
      return "no error";
    case kNotInitialised:
      return "graphics kernel not started";
    case kNotDetected:
      return "no VGA adapter found";
    case kInvalidDriver:
      return "unknown graphics driver";
    case kInvalidMode:
      return "mode not offered by the VGA driver";
    case kError:
      return "graphics operation failed";
    default:
      return "unknown graphics result " + std::to_string(code);
  }
}

int MaxX() { return kMaxX; }
int MaxY() { return kMaxY; }

int GetGraphMode() {
  if (!state.initialised) {
    state.result = kNotInitialised;
    return -1;
  }
  return state.mode;
}

void SetGraphMode(int mode) {
  if (!state.initialised) {
    state.result = kNotInitialised;
    return;
  }
  if (mode != kModeVgaHi) {
    state.result = kInvalidMode;
    return;
  }
  // Entering a mode clears the page and starts from the defaults again.
  state.mode = mode;
  SetDefaults();
  Screen().Clear(0);
  Screen().SetGraphics(true);
}

void RestoreCrtMode() { Screen().SetGraphics(false); }

void CloseGraph() {
  Screen().SetGraphics(false);
  state.initialised = false;
}

void SetColor(int colour) { state.colour = colour & 0x0F; }
int GetColor() { return state.colour; }

void SetFillStyle(int pattern, int colour) {
  if (pattern != kEmptyFill && pattern != kSolidFill) {
    state.result = kError;
    return;
  }
  state.fillPattern = pattern;
  state.fillColour = colour & 0x0F;
}

void SetLineStyle(int style, uint16_t pattern, int /*thickness*/) {
  if (style == kSolidLine) {
    state.lineStyle = style;
    state.linePattern = 0xFFFF;
  } else if (style == kUserLine) {
    state.lineStyle = style;
    state.linePattern = pattern;
  } else {
    state.result = kError;
  }
}

void SetWriteMode(int mode) {
  if (mode == kCopyPut || mode == kXorPut) state.writeMode = mode;
}

void PutPixel(int x, int y, int colour) { Plot(x, y, colour, kCopyPut); }

void GlyphRow(int x, int y, uint8_t row) {
  // Point k of that line lies at x + 7 - k and shows row bit k: pixel x + j
  // shows row bit 7 - j, which is bit 15 - j of the row in the high byte.
  if (row == 0) return;
  Screen().PatternSpan(x, y, 8, static_cast<uint16_t>(row << 8),
                       static_cast<uint8_t>(state.colour & 0x0F), state.writeMode == kXorPut);
}

void PutPixelRow(int x1, int x2, int y, uint16_t pattern, int colour) {
  Screen().PatternSpan(x1, y, x2 - x1 + 1, pattern, static_cast<uint8_t>(colour & 0x0F), false);
}

int GetPixel(int x, int y) { return OnScreen(x, y) ? Screen().Pixel(x, y) : 0; }

void Bar(int x1, int y1, int x2, int y2) {
  const int colour = FillColour();
  const int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), kMaxY);
  for (int y = ya; y <= yb; ++y) Span(std::min(x1, x2), std::max(x1, x2), y, colour);
}

void Line(int x1, int y1, int x2, int y2) { PlotLine(x1, y1, x2, y2); }

void Rectangle(int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) {
    PlotLine(x1, y1, x2, y2);
    return;
  }
  PlotLine(x1, y1, x2, y1);
  PlotLine(x2, y1, x2, y2, true);
  PlotLine(x2, y2, x1, y2, true);
  PlotLine(x1, y2, x1, y1, true, true);
}

void Arc(int x, int y, int startAngle, int endAngle, int radius) {
  if (radius < 0) return;
  int start = ((startAngle % 360) + 360) % 360;
  int end = ((endAngle % 360) + 360) % 360;
  if (endAngle - startAngle >= 360) end = start + 360;
  if (end < start) end += 360;
  // A point belongs to the arc when its angle, to the nearest degree, lies
  // in the range: arcs that meet at neighbouring whole degrees leave no gap.
  auto within = [&](int dx, int dy) {
    if (dx == 0 && dy == 0) return true;
    const double a = std::atan2(-static_cast<double>(dy), dx) * 180.0 / std::numbers::pi;
    int deg = static_cast<int>(std::lround(a));
    deg = ((deg % 360) + 360) % 360;
    return (deg >= start && deg <= end) || (deg + 360 >= start && deg + 360 <= end);
  };
  auto plot8 = [&](int a, int b) {
    const int pts[8][2] = {{a, b}, {b, a}, {-a, b}, {-b, a}, {a, -b}, {b, -a}, {-a, -b}, {-b, -a}};
    for (const auto& p : pts)
      if (within(p[0], p[1])) Plot(x + p[0], y + p[1], state.colour, kCopyPut);
  };
  // Midpoint circle over one octant, mirrored.
  int a = 0, b = radius, d = 1 - radius;
  while (a <= b) {
    plot8(a, b);
    if (d < 0) {
      d += 2 * a + 3;
    } else {
      d += 2 * (a - b) + 5;
      --b;
    }
    ++a;
  }
}

void FillEllipse(int x, int y, int xRadius, int yRadius) {
  const int rx = std::abs(xRadius), ry = std::abs(yRadius);
  // Half-width of the disc on row dy, measured against radii half a pixel
  // larger so the rim is round rather than pointed; the same for +dy and -dy.
  auto halfWidth = [&](int dy) {
    const double ny = dy / (ry + 0.5);
    const double rest = 1.0 - ny * ny;
    return rest <= 0 ? -1 : static_cast<int>(std::floor((rx + 0.5) * std::sqrt(rest)));
  };
  std::vector<int> half(static_cast<size_t>(ry) + 2, -1);
  for (int dy = 0; dy <= ry; ++dy) half[static_cast<size_t>(dy)] = std::min(halfWidth(dy), rx);
  const int fill = FillColour();
  for (int dy = 0; dy <= ry; ++dy) {
    const int w = half[static_cast<size_t>(dy)];
    // The rim on this row runs from just past the next row's span outwards.
    const int inner = std::min(half[static_cast<size_t>(dy) + 1] + 1, w);
    for (int sign : {1, -1}) {
      if (dy == 0 && sign < 0) break;
      const int row = y + sign * dy;
      Span(x - w, x + w, row, fill);
      for (int i = inner; i <= w; ++i) {
        Plot(x - i, row, state.colour, kCopyPut);
        Plot(x + i, row, state.colour, kCopyPut);
      }
    }
  }
}

void FillPoly(int count, const Point* points) {
  if (count < 2 || points == nullptr) return;
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, kMaxY);
  // Scan lines through pixel centres; an edge covers rows from its upper end
  // up to, not including, its lower end, so a vertex is counted once.
  const int fill = FillColour();
  std::vector<double> xs;
  for (int y = top; y <= bottom; ++y) {
    xs.clear();
    for (int i = 0; i < count; ++i) {
      const Point& p = points[i];
      const Point& q = points[(i + 1) % count];
      if (p.y == q.y) continue;
      const Point& u = p.y < q.y ? p : q;
      const Point& l = p.y < q.y ? q : p;
      if (y < u.y || y >= l.y) continue;
      xs.push_back(u.x + static_cast<double>(y - u.y) * (l.x - u.x) / (l.y - u.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      Span(static_cast<int>(std::ceil(xs[k])), static_cast<int>(std::floor(xs[k + 1])), y, fill);
  }
  // The outline: each edge leaves its first point to the edge before it.
  for (int i = 0; i < count; ++i) {
    const Point& p = points[i];
    const Point& q = points[(i + 1) % count];
    PlotLine(p.x, p.y, q.x, q.y, true);
  }
}

void SetTextStyle(int /*font*/, int /*direction*/, int size) {
  state.textSize = std::clamp(size, 1, 10);
}

void OutTextXY(int x, int y, std::string_view text) {
  const int s = state.textSize;
  for (size_t n = 0; n < text.size(); ++n) {
    const uint8_t* glyph = &platform::kKernelFont8x8[8 * static_cast<uint8_t>(text[n])];
    const int left = x + static_cast<int>(n) * 8 * s;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        if (!(glyph[r] & (0x80 >> c))) continue;
        for (int i = 0; i < s; ++i)
          for (int j = 0; j < s; ++j) Plot(left + c * s + j, y + r * s + i, state.colour, kCopyPut);
      }
  }
}

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  const ImageGeometry g = Geometry(x1, y1, x2, y2);
  if (g.size == 0) state.result = kError;
  return g.size;
}

void GetImage(int x1, int y1, int x2, int y2, void* block) {
  const ImageGeometry g = Geometry(x1, y1, x2, y2);
  if (g.size == 0 || block == nullptr) {
    state.result = kError;
    return;
  }
  auto* out = static_cast<uint8_t*>(block);
  PutWord(out, static_cast<uint32_t>(g.width - 1));
  PutWord(out + 2, static_cast<uint32_t>(g.height - 1));
  PutWord(out + 4, 0);
  uint8_t* p = out + kImageHeader;
  // A row at a time: the screen's part of it (the rest reads as 0), then
  // 8 pixels to their four plane bytes.
  const Video& v = Screen();
  for (int r = 0; r < g.height; ++r, p += kPlanes * g.rowBytes)
    v.GetPlaneRow(g.x1, g.y1 + r, g.width, p, g.rowBytes);
}

void PutImage(int x, int y, const void* block, int op) {
  if (block == nullptr || (op != kCopyPut && op != kXorPut)) {
    state.result = kError;
    return;
  }
  const auto* in = static_cast<const uint8_t*>(block);
  const int width = static_cast<int>(GetWord(in)) + 1;
  const int height = static_cast<int>(GetWord(in + 2)) + 1;
  const uint32_t rowBytes = static_cast<uint32_t>(width + 7) / 8;
  const uint8_t* p = in + kImageHeader;
  Video& v = Screen();
  for (int r = 0; r < height; ++r, p += kPlanes * rowBytes)
    v.PutPlaneRow(x, y + r, width, p, rowBytes, op == kXorPut);
}

}  // namespace veltrane::screen::kernel
