#include "editor/edit_buffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/machine.h"
#include "screen/xms.h"

namespace veltrane::editor {

namespace {
platform::ConventionalHeap& Heap() { return platform::Machine::Current().heap; }

constexpr uint32_t kMaxStoreKb = 0xFFFF;  // the driver counts kilobytes in 16 bits
// The size rule of a store: a kilobyte for every 350 bytes of the file,
// on top of 300.
constexpr uint32_t kFileBytesPerKb = 350;
constexpr uint32_t kStoreBaseKb = 300;
// Slots moved at a time when the tail of the store moves up.
constexpr int kMoveChunk = 256;

uint32_t KbForSlots(uint32_t slots) { return (slots * kSlotBytes + 1023) / 1024; }
}  // namespace

std::string LineRecord::Text() const { return std::string(View()); }

void LineRecord::Store(const std::string& s) { MakeImage(s, text); }

void LineRecord::MakeImage(std::string_view s, uint8_t* image) {
  const size_t n = std::min<size_t>(s.size(), kMaxLineBytes);
  image[0] = static_cast<uint8_t>(n);
  std::memcpy(image + 1, s.data(), n);
}

EditBuffer::~EditBuffer() {
  // The view over the text may be going too: it hears nothing more.
  watcher_ = nullptr;
  ClearBuffer();
}

LineRecord* EditBuffer::NewRecord(const std::string& text) {
  void* p = Heap().Allocate(sizeof(LineRecord));
  if (p == nullptr) return nullptr;
  auto* r = new (p) LineRecord;
  r->Store(text);
  return r;
}

void EditBuffer::FreeRecord(LineRecord* r) {
  ForgetSeenRecord();
  r->~LineRecord();
  Heap().Release(r, sizeof(LineRecord));
}

LineRecord* EditBuffer::Record(int n) const {
  if (n < 1 || n > lineCount) return nullptr;
  // Edits, searches and saves go down the text: most look-ups are at or
  // just after the one before.
  LineRecord* r = lineHead;
  int k = 1;
  if (seenRecord_ != nullptr && seenHead_ == lineHead && seenLine_ <= n) {
    r = seenRecord_;
    k = seenLine_;
  }
  for (; k < n && r != nullptr; ++k) r = r->next;
  if (r != nullptr) {
    seenRecord_ = r;
    seenLine_ = n;
    seenHead_ = lineHead;
  }
  return r;
}

bool EditBuffer::InsertLine(int after, const std::string& text) {
  fault = EditFault::kNone;
  if (after > 1 && after > lineCount) return false;
  if (text.size() > static_cast<size_t>(kMaxLineBytes)) {
    fault = EditFault::kLineTooLong;
    return false;
  }
  // The store must be able to take the line back when the window is written
  // out; a line it could not hold would be lost at the next flush.
  if (xmsHandle != 0 && !EnsureStoreSlots(totalLines + 1)) {
    fault = EditFault::kStoreFull;
    return false;
  }
  LineRecord* r = NewRecord(text);
  if (r == nullptr) {
    fault = EditFault::kNoMemory;
    return false;
  }
  Recorded(windowStart + (after <= 0 || lineHead == nullptr ? 1 : after + 1), {}, {text});
  ForgetSeenRecord();
  if (after <= 0 || lineHead == nullptr) {
    r->next = lineHead;
    lineHead = r;
  } else {
    LineRecord* prev = Record(after);
    r->next = prev->next;
    prev->next = r;
  }
  ++lineCount;
  ++totalLines;
  modified = 1;
  return true;
}

bool EditBuffer::AppendLine(const std::string& text) { return InsertLine(lineCount, text); }

bool EditBuffer::DeleteLine(int n) {
  if (lineHead == nullptr || n < 1 || n > lineCount) return true;
  Recorded(TextLineOf(n), {GetLine(n)}, {});
  ForgetSeenRecord();
  LineRecord* gone;
  if (n == 1) {
    gone = lineHead;
    lineHead = gone->next;
  } else {
    LineRecord* prev = Record(n - 1);
    gone = prev->next;
    prev->next = gone->next;
  }
  FreeRecord(gone);
  --lineCount;
  --totalLines;
  modified = 1;
  return true;
}

std::string EditBuffer::GetLine(int n) const {
  const LineRecord* r = Record(n);
  return r != nullptr ? r->Text() : std::string();
}

bool EditBuffer::SetLine(int n, const std::string& text) {
  fault = EditFault::kNone;
  LineRecord* r = Record(n);
  if (r == nullptr) return false;
  if (text.size() > static_cast<size_t>(kMaxLineBytes)) {
    fault = EditFault::kLineTooLong;
    return false;
  }
  const std::string_view old = r->View();
  if (old != text && history.enabled) {
    std::vector<std::string> before, after;
    before.emplace_back(old);
    after.push_back(text);
    Recorded(TextLineOf(n), std::move(before), std::move(after));
  }
  r->Store(text);
  modified = 1;
  return true;
}

void EditBuffer::FreeLines() {
  ForgetSeenRecord();
  if (lineHead == nullptr) return;
  while (lineHead != nullptr) {
    LineRecord* next = lineHead->next;
    FreeRecord(lineHead);
    lineHead = next;
  }
  lineCount = 0;
  baseCount = 0;
  if (watcher_ != nullptr) watcher_->WindowEmptied();
}

void EditBuffer::ClearBuffer() {
  if (xmsHandle != 0) screen::XmsFree(xmsHandle);
  xmsSlots = 0;
  FreeLines();
  if (watcher_ != nullptr) watcher_->TextCleared();
  xmsHandle = 0;
  windowStart = 0;
  totalLines = 0;
  history.Clear();
}

// ---------------------------------------------------------------------------
// The extended-memory store.

uint32_t EditBuffer::StoreKbFor(uint32_t fileBytes, uint32_t lines) {
  const uint32_t bySize = fileBytes / kFileBytesPerKb + kStoreBaseKb;
  return std::min(std::max(bySize, KbForSlots(lines)), kMaxStoreKb);
}

uint64_t EditBuffer::MostFileBytesFor(uint32_t kb) {
  return kb <= kStoreBaseKb ? 0 : uint64_t{kb - kStoreBaseKb + 1} * kFileBytesPerKb - 1;
}

bool EditBuffer::CreateStore(uint32_t kb) {
  if (xmsHandle != 0) {
    screen::XmsFree(xmsHandle);
    xmsHandle = 0;
    xmsSlots = 0;
  }
  if (kb == 0 || kb > kMaxStoreKb) return false;
  const uint16_t h = screen::XmsAlloc(static_cast<uint16_t>(kb));
  if (h == 0) return false;
  xmsHandle = h;
  xmsSlots = static_cast<int>(kb * 1024 / kSlotBytes);
  return true;
}

bool EditBuffer::EnsureStoreSlots(int slots) {
  if (xmsHandle == 0) return false;
  if (slots <= xmsSlots) return true;
  const uint32_t oldKb = KbForSlots(static_cast<uint32_t>(xmsSlots));
  const uint32_t needKb = KbForSlots(static_cast<uint32_t>(slots));
  // Grow by half again at least, so that a run of inserts does not copy the
  // whole store for every line; settle for the bare need when that fails.
  const uint32_t generous = std::min(std::max(needKb, oldKb + oldKb / 2), kMaxStoreKb);
  for (uint32_t kb : {generous, needKb}) {
    if (kb < needKb || kb > kMaxStoreKb) continue;
    const uint16_t h = screen::XmsAlloc(static_cast<uint16_t>(kb));
    if (h == 0) continue;
    const uint32_t used = static_cast<uint32_t>(xmsSlots) * kSlotBytes;
    if (used > 0) screen::XmsMove(0, h, 0, xmsHandle, used);
    screen::XmsFree(xmsHandle);
    xmsHandle = h;
    xmsSlots = static_cast<int>(kb * 1024 / kSlotBytes);
    return true;
  }
  return false;
}

bool EditBuffer::AppendToStore(const std::string& text) {
  LineRecord image;
  image.Store(text);
  return AppendImagesToStore(image.text, 1);
}

bool EditBuffer::AppendImagesToStore(const uint8_t* images, int count) {
  fault = EditFault::kNone;
  if (count <= 0) return true;
  if (xmsHandle == 0 || !EnsureStoreSlots(totalLines + count)) {
    fault = EditFault::kStoreFull;
    return false;
  }
  screen::XmsMoveToXms(xmsHandle, static_cast<uint32_t>(totalLines) * kSlotBytes, images,
                       static_cast<uint32_t>(count) * kSlotBytes);
  totalLines += count;
  return true;
}

std::string EditBuffer::ReadSlot(int slot) const {
  LineRecord image;
  return ReadSlots(slot, 1, image.text) ? image.Text() : std::string();
}

bool EditBuffer::ReadSlots(int first, int count, uint8_t* images) const {
  if (xmsHandle == 0 || first < 0 || count < 0 || count > xmsSlots - first) return false;
  if (count > 0)
    screen::XmsMoveFromXms(images, xmsHandle, static_cast<uint32_t>(first) * kSlotBytes,
                           static_cast<uint32_t>(count) * kSlotBytes);
  return true;
}

void EditBuffer::WriteSlot(int slot, const uint8_t* image) {
  screen::XmsMoveToXms(xmsHandle, static_cast<uint32_t>(slot) * kSlotBytes, image, kSlotBytes);
}

// Towards lower slots the tail goes in one move: every slot is read before
// anything lands on it. Towards higher slots it goes in pieces from the end,
// each read out before it is written, so no slot is overwritten unread.
void EditBuffer::MoveSlots(int toSlot, int fromSlot, int count) {
  if (count <= 0 || toSlot == fromSlot) return;
  if (toSlot < fromSlot) {
    screen::XmsMove(static_cast<uint32_t>(toSlot) * kSlotBytes, xmsHandle,
                    static_cast<uint32_t>(fromSlot) * kSlotBytes, xmsHandle,
                    static_cast<uint32_t>(count) * kSlotBytes);
    return;
  }
  const int shift = toSlot - fromSlot;
  std::vector<uint8_t> piece(static_cast<size_t>(kMoveChunk) * kSlotBytes);
  for (int end = fromSlot + count; end > fromSlot;) {
    const int n = std::min(kMoveChunk, end - fromSlot);
    const int start = end - n;
    const uint32_t bytes = static_cast<uint32_t>(n) * kSlotBytes;
    screen::XmsMoveFromXms(piece.data(), xmsHandle, static_cast<uint32_t>(start) * kSlotBytes,
                           bytes);
    screen::XmsMoveToXms(xmsHandle, static_cast<uint32_t>(start + shift) * kSlotBytes, piece.data(),
                         bytes);
    end = start;
  }
}

void EditBuffer::FlushWindow() {
  if (xmsHandle == 0) return;
  const int after = totalLines - windowStart - lineCount;  // lines behind the window
  if (baseCount != lineCount) MoveSlots(windowStart + lineCount, windowStart + baseCount, after);
  // The window's lines in one move.
  const size_t room = static_cast<size_t>(lineCount) * kSlotBytes;
  const auto images = std::make_unique_for_overwrite<uint8_t[]>(room);
  size_t at = 0;
  for (const LineRecord* r = lineHead; r != nullptr && at < room; r = r->next) {
    std::memcpy(&images[at], r->text, kSlotBytes);
    at += kSlotBytes;
  }
  if (at > 0)
    screen::XmsMoveToXms(xmsHandle, static_cast<uint32_t>(windowStart) * kSlotBytes, images.get(),
                         static_cast<uint32_t>(at));
  baseCount = lineCount;
}

// A refill that runs out of heap keeps the lines it got: the window is then
// simply shorter, and the slots behind it stay where they are.
void EditBuffer::RefillWindow(int start) {
  if (xmsHandle == 0) return;
  start = std::clamp(start, 0, totalLines);
  windowStart = start;
  const int n = std::min(totalLines - start, kRefillLines);
  const int savedTotal = totalLines;
  const uint8_t savedModified = modified;
  // The list's records take the new lines (a refill of a long text is
  // frequent: records are not given back and taken again one by one); only
  // once they are used up are more taken, when the old ones would have been
  // given back too, and the ones left over go.
  LineRecord* spare = lineHead != nullptr ? lineHead->next : nullptr;
  if (lineHead != nullptr) lineHead->next = nullptr;
  FreeLines();
  // The lines' slots in one move.
  const size_t imageBytes = static_cast<size_t>(std::max(n, 0)) * kSlotBytes;
  const auto images = std::make_unique_for_overwrite<uint8_t[]>(imageBytes);
  ReadSlots(start, n, images.get());
  LineRecord** tail = &lineHead;
  for (int k = 0; k < n; ++k) {
    LineRecord* r = spare;
    if (r != nullptr) {
      spare = r->next;
      r->next = nullptr;
    } else {
      r = NewRecord({});
    }
    if (r == nullptr) {
      fault = EditFault::kNoMemory;
      break;
    }
    std::memcpy(r->text, &images[static_cast<size_t>(k) * kSlotBytes], kSlotBytes);
    if (r->text[0] > kMaxLineBytes) r->text[0] = kMaxLineBytes;
    *tail = r;
    tail = &r->next;
    ++lineCount;
  }
  while (spare != nullptr) {
    LineRecord* next = spare->next;
    FreeRecord(spare);
    spare = next;
  }
  ForgetSeenRecord();
  totalLines = savedTotal;
  modified = savedModified;
  baseCount = lineCount;
}

void EditBuffer::BringIntoWindow(int textLine) {
  if (xmsHandle == 0) return;
  const int n = ListLineOf(textLine);
  if (n >= 1 && n <= lineCount) return;
  FlushWindow();
  RefillWindow(std::max(textLine - 1 - kScreenAbove, 0));
}

std::string EditBuffer::TextLine(int textLine) {
  const int n = ListLineOf(textLine);
  if (n >= 1 && n <= lineCount) return GetLine(n);
  if (xmsHandle == 0 || textLine < 1 || textLine > totalLines) return {};
  FlushWindow();
  return ReadSlot(textLine - 1);
}

WindowMove EditBuffer::MoveWindowFor(int d, int viewRows) {
  if (xmsHandle == 0) return {d, 0};
  int shift = 0;
  int newStart = 0;
  if (d < 0 && windowStart > 0) {
    const int f = std::min(windowStart, kKeepAbove - d);
    newStart = windowStart - f;
    shift = f;
  } else if (d > lineCount - viewRows && windowStart + lineCount < totalLines) {
    if (d + windowStart >= totalLines) d = totalLines - windowStart - 1;
    int g = std::min(totalLines - windowStart, d - lineCount + viewRows + kKeepAbove);
    // A window that has shrunk (many lines deleted) must not be moved past
    // the line asked for: the new window starts at that line at the latest.
    if (d >= 0) g = std::min(g, d);
    newStart = windowStart + g;
    shift = -g;
  } else if (lineCount > kRecentreLines) {
    int g = d - kKeepAbove;
    if (windowStart + g < 0) g = -windowStart;
    newStart = windowStart + g;
    shift = -g;
  } else {
    return {d, 0};
  }
  FlushWindow();
  RefillWindow(newStart);
  return {d + shift, shift};
}

}  // namespace veltrane::editor
