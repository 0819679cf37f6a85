// The VGA adapter in 640 x 480 x 16 colours: a framebuffer of colour numbers
// 0..15 and the four-plane view of it at A000h, written through the
// sequencer (3C4h/3C5h: map mask) and the graphics controller (3CEh/3CFh:
// set/reset, data rotate and function, read map, write and read mode, bit
// mask) with their four latches, as the adapter does it.
//
// One byte of the planes covers 8 neighbouring pixels, and those 8 pixels
// are 8 neighbouring bytes of the framebuffer; so every planar access works
// on the 8 colour numbers at once, as one 64-bit word with one colour in
// each byte lane, built from 256-entry tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltrane::platform {

class Video {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kBytesPerRow = kWidth / 8;  // one plane byte covers 8 pixels
  static constexpr uint32_t kPlaneBytes = kBytesPerRow * kHeight;

  // The adapter's ports.
  static constexpr uint16_t kSequencerIndex = 0x3C4;
  static constexpr uint16_t kSequencerData = 0x3C5;
  static constexpr uint16_t kGraphicsIndex = 0x3CE;
  static constexpr uint16_t kGraphicsData = 0x3CF;
  static bool OwnsPort(uint16_t port) { return (port | 1) == 0x3C5 || (port | 1) == 0x3CF; }

  // Graphics-controller register numbers.
  enum GraphicsRegister : uint8_t {
    kSetReset = 0,
    kEnableSetReset = 1,
    kColourCompare = 2,
    kDataRotate = 3,  // bits 0..2 rotate count, bits 3..4 function
    kReadMapSelect = 4,
    kGraphicsMode = 5,  // bits 0..1 write mode, bit 3 read mode
    kMiscellaneous = 6,
    kColourDontCare = 7,
    kBitMask = 8,
  };
  static constexpr uint8_t kMapMaskRegister = 2;  // in the sequencer

  Video();

  // Default EGA/VGA palette as 0xRRGGBB.
  static const std::array<uint32_t, 16>& Palette();

  uint8_t Pixel(int x, int y) const;
  // Pixels outside the screen are ignored, as the adapter would.
  void PutPixel(int x, int y, uint8_t colour);
  const uint8_t* Row(int y) const { return &pixels_[static_cast<size_t>(y) * kWidth]; }
  void Clear(uint8_t colour = 0);

  // Whole runs of one row, for the graphics kernel (which works on colour
  // numbers, not through the planes): pixels x1..x2 of row y become the
  // colour; `count` colours from x on are copied, or combined by
  // exclusive-or. The parts outside the screen are left out.
  void FillSpan(int x1, int x2, int y, uint8_t colour);
  void PutSpan(int x, int y, const uint8_t* colours, int count, bool exclusiveOr);
  // A run of `count` pixels drawn by a 16-pixel pattern, from (x, y)
  // rightwards (PatternSpan) or downwards (PatternColumn): pixel k of the
  // run is drawn when bit 15 - (k % 16) of the pattern is set, and becomes
  // the colour or is combined with it by exclusive-or; the others, and the
  // parts outside the screen, are left alone.
  void PatternSpan(int x, int y, int count, uint16_t pattern, uint8_t colour, bool exclusiveOr);
  void PatternColumn(int x, int y, int count, uint16_t pattern, uint8_t colour, bool exclusiveOr);

  // The colour numbers of 8 pixels from their four plane bytes (plane i at
  // planes[i * stride], bit 7 leftmost), and back.
  static void PlanesToColours(const uint8_t* planes, size_t stride, uint8_t colours[8]);
  static void ColoursToPlanes(const uint8_t colours[8], uint8_t* planes, size_t stride);
  // `width` pixels of row y from x on, as four plane rows of ceil(width / 8)
  // bytes (plane i at planes[i * stride]): written (copied, or combined by
  // exclusive-or) from them, or read into them. Pixels outside the screen
  // are never written and read as 0; bits past `width` are written as 0.
  void PutPlaneRow(int x, int y, int width, const uint8_t* planes, size_t stride, bool exclusiveOr);
  void GetPlaneRow(int x, int y, int width, uint8_t* planes, size_t stride) const;

  // The adapter's ports (see OwnsPort); the I/O port space routes them
  // here without a look-up.
  void PortOut(uint16_t port, uint8_t value);
  uint8_t PortIn(uint16_t port) const;

  // The CPU at A000:offset (offset = 80 * y + byte column). A write goes
  // through the write mode, data rotate, function, set/reset, bit mask and
  // map mask; a read loads the four latches and answers by the read mode.
  // Offsets past the planes are ignored (a read answers 0).
  void WritePlanes(uint32_t offset, uint8_t value);
  uint8_t ReadPlanes(uint32_t offset);
  // One plane's byte, as read mode 0 would give it, without touching the
  // latches.
  uint8_t ReadPlane(uint32_t offset, int plane) const;

  // The sequencer's map mask (index 2), also through PortOut.
  void SetMapMask(uint8_t mask) { SetSequencer(kMapMaskRegister, mask); }
  uint8_t MapMask() const { return sequencer_[kMapMaskRegister] & 0x0F; }
  uint8_t ControllerRegister(GraphicsRegister r) const { return graphics_[r]; }

  // True when a byte written to a single plane lands as it is: write mode
  // 0, no rotation, copy, every bit-mask bit set and set/reset disabled.
  // Opaque text relies on this state.
  bool PlainWrites() const { return plainWrites_; }
  // `count` neighbouring cells 8 pixels wide from byte column `column`,
  // pixel rows y .. y + rows - 1: row r of cell i is the byte
  // bits[i * stride + r], its 1 bits shown in the low nibble of
  // attributes[i] and its 0 bits in the high nibble. That is what writing
  // each byte once to each plane in turn (with PlainWrites) leaves, done
  // a pixel row at a time. Cells and rows outside the screen are left out.
  void WriteColourCells(int column, int y, int rows, int count, const uint8_t* bits, size_t stride,
                        const uint8_t* attributes);

  // Graphics or text mode; the host window shows graphics only. Entering
  // graphics mode sets the registers to the mode's defaults, as the video
  // BIOS does.
  bool Graphics() const { return graphicsMode_; }
  void SetGraphics(bool on);

  // Bumped by every change, so a host presents only changed frames.
  uint64_t Generation() const { return generation_; }

 private:
  void SetSequencer(uint8_t index, uint8_t value);
  void SetGraphicsRegister(uint8_t index, uint8_t value);
  void ResetRegisters();
  void Derive();  // the 64-bit forms of the graphics controller's registers
  uint64_t Load(uint32_t offset) const;
  void Store(uint32_t offset, uint64_t lanes);

  std::vector<uint8_t> pixels_;
  std::array<uint8_t, 8> sequencer_{};
  std::array<uint8_t, 16> graphics_{};
  uint8_t sequencerIndex_ = 0;
  uint8_t graphicsIndex_ = 0;
  uint64_t latches_ = 0;  // the four latches as 8 colour numbers

  // Derived from the registers whenever one is written.
  uint64_t planeLanes_ = 0;      // map mask in every lane
  uint64_t setResetLanes_ = 0;   // set/reset where enabled
  uint64_t keepDataLanes_ = 0;   // the planes set/reset leaves to the data
  uint64_t setResetColour_ = 0;  // set/reset in every lane (write mode 3)
  uint64_t bitMaskLanes_ = 0;    // 0xFF in each lane whose bit-mask bit is set
  uint8_t writeMode_ = 0;
  uint8_t function_ = 0;
  uint8_t rotate_ = 0;
  bool plainWrites_ = true;

  bool graphicsMode_ = false;
  uint64_t generation_ = 0;
};

}  // namespace veltrane::platform
