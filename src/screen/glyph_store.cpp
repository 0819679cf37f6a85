#include "screen/glyph_store.h"

#include <array>
#include <cstring>

#include "platform/machine.h"
#include "platform/rom_fonts.h"
#include "screen/xms.h"

namespace veltrane::screen {

namespace {

// More than this much free extended memory (KB) and the whole font goes there.
constexpr uint16_t kXmsFontThresholdKb = 300;
constexpr size_t kMaxFileName = 79;

struct GlyphStore {
  std::string fileName;
  bool fileOpen = false;
  uint16_t file = 0;
  uint32_t fileSize = 0;
  uint16_t xmsHandle = 0;
  // Index = font row k (1..89); null while the row is not in the heap.
  std::array<uint8_t*, kFontRowSlots + 1> rows{};
  // The ROM font's address as the video BIOS hands it out.
  const uint8_t* romFont = platform::kRomFont8x16;
};

GlyphStore store;

platform::Dos& Dos() { return platform::Machine::Current().dos; }

void CloseFontFile() {
  if (store.fileOpen) Dos().Close(store.file);
  store.fileOpen = false;
}

// Reads `count` bytes at `offset` of the font file; false on any failure.
bool ReadFontFile(uint32_t offset, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  if (!store.fileOpen) return false;
  uint32_t position = 0;
  if (Dos().Seek(store.file, static_cast<int32_t>(offset), platform::SeekFrom::kStart, position) !=
      0)
    return false;
  return Dos().Read(store.file, buffer, count, got) == 0;
}

void LoadRowsIntoHeap() {
  auto& heap = platform::Machine::Current().heap;
  for (int k = 1; k <= kCachedFontRows; ++k) {
    // A row that does not fit is read from the file whenever it is drawn.
    if (heap.LargestFree() <= kFontRowBytes) continue;
    auto* block = static_cast<uint8_t*>(heap.Allocate(kFontRowBytes));
    if (!block) continue;
    // A short file leaves the rest of its last row blank, not stale heap.
    std::memset(block, 0, kFontRowBytes);
    uint32_t got = 0;
    ReadFontFile(static_cast<uint32_t>(k - 1) * kFontRowBytes, block, kFontRowBytes, got);
    store.rows[k] = block;
  }
}

}  // namespace

void InitTextOutput() {
  store = GlyphStore{};
  store.romFont = platform::kRomFont8x16;
}

bool OpenFontFile(const std::string& name) {
  CloseFontFile();
  store.fileName = name.substr(0, kMaxFileName);
  store.fileSize = 0;
  uint16_t handle = 0;
  if (Dos().Open(store.fileName, platform::OpenMode::kRead, handle) != 0) return false;
  store.file = handle;
  store.fileOpen = true;
  uint32_t end = 0, start = 0;
  if (Dos().Seek(handle, 0, platform::SeekFrom::kEnd, end) == 0) store.fileSize = end;
  Dos().Seek(handle, 0, platform::SeekFrom::kStart, start);
  return true;
}

void LoadFont() {
  if (XmsPresent && XmsLargestFree() > kXmsFontThresholdKb) {
    const uint16_t handle = XmsLoadFile(store.fileName, 0);
    if (handle != 0) {
      store.xmsHandle = handle;
      CloseFontFile();
      return;
    }
  }
  if (store.fileOpen) LoadRowsIntoHeap();
}

void FreeFont() {
  if (store.xmsHandle != 0) XmsFree(store.xmsHandle);
  store.xmsHandle = 0;
  auto& heap = platform::Machine::Current().heap;
  for (auto& row : store.rows) {
    if (row) heap.Release(row, kFontRowBytes);
    row = nullptr;
  }
}

void GetGlyph(uint8_t lead, uint8_t trail, uint8_t glyph[32]) {
  // 16-bit on purpose: the pair (A1h, A0h) wraps to glyph 65535, far past
  // the end of any font file, and so joins the blank glyphs below.
  const uint16_t n = static_cast<uint16_t>((lead - 0xA1) * kGlyphsPerFontRow + (trail - 0xA1));
  const uint32_t offset = uint32_t{n} * kGlyphBytes;
  if (offset + kGlyphBytes > store.fileSize) {
    std::memset(glyph, 0, kGlyphBytes);
    return;
  }
  if (store.xmsHandle != 0) {
    XmsMoveFromXms(glyph, store.xmsHandle, offset, kGlyphBytes);
    return;
  }
  // The row is found from n, not from the lead byte: a trail byte A0h
  // names the last glyph of the row before.
  const uint32_t row = n / kGlyphsPerFontRow + 1;
  if (row <= static_cast<uint32_t>(kFontRowSlots) && store.rows[row]) {
    std::memcpy(glyph, store.rows[row] + (n % kGlyphsPerFontRow) * kGlyphBytes, kGlyphBytes);
    return;
  }
  // With the font neither in memory nor open (released after it went to
  // extended memory, which closed the file) there is nothing to read: the
  // glyph is blank, as is the unread rest of a short read.
  std::memset(glyph, 0, kGlyphBytes);
  uint32_t got = 0;
  ReadFontFile(offset, glyph, kGlyphBytes, got);
}

const uint8_t* RomGlyph(uint8_t c) { return store.romFont + 16 * c; }

uint16_t FontXmsHandle() { return store.xmsHandle; }

bool FontRowLoaded(int row) {
  return row >= 1 && row <= kFontRowSlots && store.rows[static_cast<size_t>(row)] != nullptr;
}

bool FontFileOpen() { return store.fileOpen; }

}  // namespace veltrane::screen
