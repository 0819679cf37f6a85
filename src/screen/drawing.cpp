#include "screen/drawing.h"

#include <algorithm>
#include <memory>

#include "platform/machine.h"
#include "platform/program_exit.h"
#include "screen/file_names.h"
#include "screen/graphics_kernel.h"
#include "screen/text_output.h"
#include "screen/xms.h"

// On the adapter-level kernel every primitive first plotted one black pixel
// at (0,0) through the kernel, to take the sequencer map mask back from the
// single plane that opaque text leaves selected. Our kernel writes colour
// numbers into the framebuffer and never reads the map mask, so there is
// nothing to take back and no such pixel is plotted: (0,0) keeps whatever
// was drawn there.

namespace veltrane::screen {

namespace {

int deskBottom = kDefaultDeskBottom;
int graphDriver = 0;
int graphMode = 0;

constexpr int kLit = 15;
constexpr int kShadowEdge = 8;
constexpr int kFace = 7;

[[noreturn]] void StartUpFailure(const std::string& text) {
  platform::Machine::Current().console.WriteLine(text);
  platform::Terminate(1, text);
}

// The edge colours: lit upper-left and shadowed lower-right when raised.
struct Edges {
  int light, dark;
};
Edges EdgesFor(int raised) {
  return raised == 1 ? Edges{kLit, kShadowEdge} : Edges{kShadowEdge, kLit};
}

// One strip's transfer buffer, taken from the heap and released at once.
// When the heap cannot give it, host memory stands in: a save or restore
// never fails for want of a passing buffer.
class TransferBuffer {
 public:
  explicit TransferBuffer(uint16_t size) : size_(size) {
    data_ = platform::Machine::Current().heap.Allocate(size);
    if (data_ == nullptr) {
      spare_ = std::make_unique<uint8_t[]>(size);
      data_ = spare_.get();
    }
  }
  ~TransferBuffer() {
    if (!spare_) platform::Machine::Current().heap.Release(data_, size_);
  }
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;
  void* Data() const { return data_; }

 private:
  uint16_t size_;
  void* data_ = nullptr;
  std::unique_ptr<uint8_t[]> spare_;
};

// Saves rows y1..y1 + rows - 1 of the rectangle at byte position p of h.
uint16_t SaveStrip(int x1, int y1, int x2, int rows, uint16_t h, uint32_t p) {
  const auto size = static_cast<uint16_t>(kernel::ImageSize(x1, y1, x2, y1 + rows - 1));
  TransferBuffer buffer(size);
  kernel::GetImage(x1, y1, x2, y1 + rows - 1, buffer.Data());
  XmsMoveToXms(h, p, buffer.Data(), size);
  return size;
}

}  // namespace

void RegisterScreenDriver() {
  if (kernel::RegisterDriver() < 0)
    StartUpFailure("vga: " + kernel::GraphErrorMsg(kernel::GraphResult()));
}

void StartGraphics(int driver, int mode) {
  graphDriver = driver;
  graphMode = mode;
  // Driver files would be looked for in the program's directory.
  kernel::InitGraph(graphDriver, graphMode, ProgramDir());
  if (kernel::GraphResult() != kernel::kOk)
    StartUpFailure("Graphics Error of " + kernel::GraphErrorMsg(graphDriver));
}

void SetDeskBottom(int y) { deskBottom = y; }
int DeskBottom() { return deskBottom; }

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  kernel::SetFillStyle(kernel::kSolidFill, colour);
  kernel::Bar(x1, y1, x2, y2);
}

void Panel(int x1, int y1, int x2, int y2, int raised, int fill) {
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetFillStyle(kernel::kSolidFill, fill & 0xFF);
  kernel::Bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  const Edges e = EdgesFor(raised);
  // The order decides the corners: the dark lines come last and win them.
  kernel::SetColor(e.light);
  kernel::Line(x1, y1, x2, y1);
  kernel::Line(x1, y1, x1, y2);
  kernel::Line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  kernel::Line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
  kernel::SetColor(e.dark);
  kernel::Line(x1, y2, x2, y2);
  kernel::Line(x2, y1, x2, y2);
  kernel::Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  kernel::Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
}

void GreyPanel(int x1, int y1, int x2, int y2, int raised) { Panel(x1, y1, x2, y2, raised, kFace); }

void ThinPanel(int x1, int y1, int x2, int y2, int raised, int fill) {
  kernel::SetLineStyle(kernel::kSolidLine, 0, 1);
  kernel::SetFillStyle(kernel::kSolidFill, fill & 0xFF);
  kernel::Bar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  const Edges e = EdgesFor(raised);
  kernel::SetColor(e.light);
  kernel::Line(x1, y1, x2, y1);
  kernel::Line(x1, y1, x1, y2);
  kernel::SetColor(e.dark);
  kernel::Line(x1, y2, x2, y2);
  kernel::Line(x2, y1, x2, y2);
}

void GreyThinPanel(int x1, int y1, int x2, int y2, int raised) {
  ThinPanel(x1, y1, x2, y2, raised, kFace);
}

void EtchedFrame(int x1, int y1, int x2, int y2) {
  GreyThinPanel(x1, y1, x2, y2, 0);
  GreyThinPanel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 1);
}

void GroupFrame(int x1, int y1, int x2, int y2, const std::string& title, int colour) {
  EtchedFrame(x1, y1, x2, y2);
  if (title.empty()) return;
  const int n = static_cast<int>(title.size());
  // The 16-pixel title sits centred on the top edge and interrupts it.
  FillBox(x1 + 10, y1 - 8, x1 + n * 8 + 9, y1 + 7, kFace);
  OutText(x1 + 10, y1 - 8, title, colour);
}

void EtchedLine(int x1, int y1, int x2, int y2) {
  kernel::SetColor(kShadowEdge);
  if (y1 == y2) {
    kernel::Line(x1, y1, x2, y1);
    kernel::SetColor(kLit);
    kernel::Line(x1, y1 + 1, x2, y1 + 1);
  } else {
    kernel::Line(x1, y1, x1, y2);
    kernel::SetColor(kLit);
    kernel::Line(x1 + 1, y1, x1 + 1, y2);
  }
}

void DropShadow(int x1, int y1, int x2, int y2, int width) {
  // Row y from x on: every other pixel, starting at x itself when x + y is odd.
  auto checkered = [](int xa, int xb, int y) {
    kernel::PutPixelRow(xa, xb, y, (xa + y) & 1 ? 0xAAAA : 0x5555, 0);
  };
  for (int y = y1 + width; y <= y2; ++y) checkered(x2 + 1, x2 + width, y);
  for (int y = y2 + 1; y <= y2 + width && y <= deskBottom; ++y)
    checkered(x1 + width, x2 + width, y);
}

void* SaveRectToHeap(int x1, int y1, int x2, int y2, uint16_t& size) {
  x2 = std::min(x2, kernel::MaxX());
  y2 = std::min(y2, kernel::MaxY());
  const uint32_t bytes = kernel::ImageSize(x1, y1, x2, y2);
  size = static_cast<uint16_t>(bytes);
  if (kernel::GraphResult() != kernel::kOk) return nullptr;
  auto& heap = platform::Machine::Current().heap;
  if (heap.TotalFree() <= bytes) return nullptr;
  // Free memory in pieces can still be too little for one block.
  void* block = heap.Allocate(bytes);
  if (block == nullptr) return nullptr;
  kernel::GetImage(x1, y1, x2, y2, block);
  return block;
}

void RestoreRectFromHeap(int x, int y, void*& image, uint16_t size) {
  if (image == nullptr) return;
  kernel::PutImage(x, y, image, kernel::kCopyPut);
  platform::Machine::Current().heap.Release(image, size);
  image = nullptr;
}

uint16_t SaveRectToXms(int x1, int y1, int x2, int y2, StripTable& table) {
  if (XmsPresent == 0) return 0;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kernel::MaxX());
  y2 = std::min(y2, kernel::MaxY());
  // Half a byte a pixel plus 3 KB for the image headers and rounding.
  const int32_t k = static_cast<int32_t>(x2 - x1 + 1) * (y2 - y1 + 1) / 2048 + 3;
  const uint16_t h = k > 0 && k <= 0xFFFF ? XmsAlloc(static_cast<uint16_t>(k)) : 0;
  if (h == 0) return 0;
  table.size.fill(0);
  if (k < 50) {
    table.offset[0] = 0;
    table.size[0] = SaveStrip(x1, y1, x2, y2 - y1 + 1, h, 0);
    return h;
  }
  // Strips of an even number of rows, about 30 KB each.
  int s = (y2 - y1) / (k / 30);
  if (s % 2 != 0) ++s;
  const int height = y2 - y1 + 1;
  uint32_t p = 0;
  for (int t = 0, i = 0; t < height && i < StripTable::kStrips; t += s, ++i) {
    const int rows = t + s > height ? height - t : s;
    table.offset[static_cast<size_t>(i)] = static_cast<int16_t>(i * s);
    table.size[static_cast<size_t>(i)] = SaveStrip(x1, y1 + t, x2, rows, h, p);
    p += table.size[static_cast<size_t>(i)];
  }
  return h;
}

void RestoreRectFromXms(int x, int y, uint16_t handle, const StripTable& table) {
  if (XmsPresent == 0 || handle == 0) return;
  uint32_t p = 0;
  for (int i = 0; i < StripTable::kStrips; ++i) {
    const uint16_t size = table.size[static_cast<size_t>(i)];
    if (size == 0) continue;
    TransferBuffer buffer(size);
    XmsMoveFromXms(buffer.Data(), handle, p, size);
    kernel::PutImage(x, y + table.offset[static_cast<size_t>(i)], buffer.Data(), kernel::kCopyPut);
    p += size;
  }
}

}  // namespace veltrane::screen
