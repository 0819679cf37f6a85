// The text behind every editor view: lines of at most 121 bytes, without
// line ends, kept as heap records in a singly linked list. A text loaded
// from a file also has an extended-memory store of fixed 122-byte slots
// (length byte + 121 bytes, slot n at n x 122), and then the list is only a
// working window of the text; edits happen in the list, which is written
// back whenever the window moves, before a search and before a save.
//
// Bytes are kept as they come: a GB2312 character is two adjacent bytes and
// nothing here treats the pair as one item.
//
// Nothing is ever lost quietly: an edit whose result line would be longer
// than 121 bytes, a line that finds no heap for its record, or a line that
// the extended-memory store cannot take (the store grows as lines are
// added, and only a failing allocation stops it) is refused, the text stays
// as it was, and `fault` tells the caller why.
//
// The buffer's bookkeeping (the list, the store and the window's place in
// the text) is its own: others read it and change it only through the
// operations below, which keep it consistent. The cursor, the block marks
// and the search position belong to the view over the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_history.h"

namespace veltrane::editor {

constexpr int kMaxLineBytes = 121;
constexpr int kSlotBytes = 122;      // one line in the extended-memory store
constexpr int kRefillLines = 500;    // most lines a refill brings into the list
constexpr int kKeepAbove = 250;      // lines kept above the visible part after a move
constexpr int kRecentreLines = 800;  // a longer list is re-centred at the next scroll
constexpr int kScreenAbove = 20;  // lines a refill for one line keeps above it (over half a view)
constexpr int kMaxLoadLines = 30000;  // the loader stops here

// One line of the working window. `text` is the slot image: the length byte
// (0..121) and the bytes after it, so a record moves to and from its slot
// without conversion.
struct LineRecord {
  LineRecord* next = nullptr;
  uint8_t text[kSlotBytes] = {};

  std::string Text() const;
  // The caller makes sure the string fits (at most 121 bytes).
  void Store(const std::string& s);
  // The slot image of `s` (cut to 121 bytes) into image[0..121]: the length
  // byte and the bytes; what lies beyond them is never looked at.
  static void MakeImage(std::string_view s, uint8_t* image);
  // The line a slot image holds, in place.
  static std::string_view View(const uint8_t* image) {
    return {reinterpret_cast<const char*>(image + 1),
            image[0] < kMaxLineBytes ? image[0] : static_cast<size_t>(kMaxLineBytes)};
  }
  std::string_view View() const { return View(text); }
};

// A block mark: byte column from 1 and text line from 1. Marks count lines of
// the whole text, so a block stays what the user marked wherever the
// working window moves.
struct TextPos {
  int col = 1;
  int line = 1;
  bool operator==(const TextPos&) const = default;
};

// Whether the block from `start` to `end` holds nothing: its end does not
// lie after its start.
bool BlockEmpty(const TextPos& start, const TextPos& end);

// Why the last buffer operation that answered false refused.
enum class EditFault : uint8_t {
  kNone,         // nothing was wrong (or a line number out of range)
  kNoMemory,     // no heap for a line record
  kLineTooLong,  // the resulting line would exceed 121 bytes
  kStoreFull,    // extended memory could not hold one more line
};

// The view over a buffer, as the buffer sees it. The cursor and the block
// marks live in the view; the buffer asks for them when it records a change
// made outside a command's step, and tells the view when the list it shows
// went away.
class BufferWatcher {
 public:
  // The cursor and block marks now (text lines).
  virtual EditMarks CurrentMarks() const = 0;
  // FreeLines emptied a list that held lines: the view's position goes back
  // to the fresh state (left column and top line 0, the cursor in cell 1, 1).
  virtual void WindowEmptied() = 0;
  // ClearBuffer: the block goes back to the empty block at column 1, line 1.
  virtual void TextCleared() = 0;
  // Text lines first .. first + before.size() - 1 became `after`: an edit,
  // an undo or a redo of a text that keeps a history (a load says nothing).
  virtual void LinesReplaced(int /*first*/, const std::vector<std::string>& /*before*/,
                             const std::vector<std::string>& /*after*/) {}
  // Whether it hears of those at all (else they are not gathered).
  virtual bool WantsLineChanges() const { return false; }

 protected:
  ~BufferWatcher() = default;
};

// What a move of the working window did: `d`, the top line asked for,
// re-based on the new window (and held at the text's last line when it
// pointed past it), and `shift`, the number the view's top line gains with
// the move (0 when the window stayed).
struct WindowMove {
  int d = 0;
  int shift = 0;
};

class EditBuffer {
 public:
  // `watcher` (the view over the text, when it has one) must outlive it.
  explicit EditBuffer(BufferWatcher* watcher = nullptr) : watcher_(watcher) {}
  ~EditBuffer();  // ClearBuffer
  EditBuffer(const EditBuffer&) = delete;
  EditBuffer& operator=(const EditBuffer&) = delete;

  // Line operations, on list line numbers (from 1).
  // Fails when after > 1 and after > lineCount, when the text is longer
  // than 121 bytes, without heap, or when the store cannot grow; sets
  // `modified` on success.
  bool InsertLine(int after, const std::string& text);
  bool AppendLine(const std::string& text);
  // Always true; nothing happens past the end.
  bool DeleteLine(int n);
  // Empty past the end.
  std::string GetLine(int n) const;
  // False (and nothing changes) past the end or for a text over 121 bytes.
  bool SetLine(int n, const std::string& text);
  // Frees every record and puts lineHead, lineCount and baseCount into the
  // fresh state, and the watcher's view position with them; windowStart,
  // totalLines and the store stay. An empty list stays as it is.
  void FreeLines();
  // Frees the store, then FreeLines; xmsHandle, windowStart, totalLines 0,
  // the history empty, and the watcher's block back to the empty block.
  void ClearBuffer();

  // Extended-memory store.
  // Kilobytes for a file of this size and line count: the size rule
  // (bytes div 350 + 300) but never fewer than the lines need.
  static uint32_t StoreKbFor(uint32_t fileBytes, uint32_t lines);
  // The most bytes a file may have for the size rule to ask no more than
  // `kb` kilobytes (0 for a store no larger than the rule's base).
  static uint64_t MostFileBytesFor(uint32_t kb);
  // Allocates the store (after ClearBuffer); false when it cannot.
  bool CreateStore(uint32_t kb);
  // The loader's append: the first 121 bytes of text go into slot
  // totalLines and totalLines grows, without touching the list or
  // `modified`. The store grows when full; false when it cannot.
  bool AppendToStore(const std::string& text);
  // The same for `count` slot images in a row, in one move: all of them or,
  // when the store cannot grow enough, none.
  bool AppendImagesToStore(const uint8_t* images, int count);
  std::string ReadSlot(int slot) const;
  // The images (length byte + 121 bytes) of slots first .. first + count - 1
  // into `images`, in one move; false when they are not all in the store.
  bool ReadSlots(int first, int count, uint8_t* images) const;
  // Writes the working window back; nothing without a store.
  void FlushWindow();
  // Loads up to 500 lines from text line start + 1 into the list (through
  // FreeLines, so the watcher's view position starts afresh); nothing
  // without a store.
  void RefillWindow(int start);
  // Refills the working window so that it holds text line n (a screen's
  // worth of lines above it where there are); nothing when it does.
  void BringIntoWindow(int textLine);
  // The text of text line n (from 1), wherever it is; empty past the end.
  std::string TextLine(int textLine);
  // Moves the working window when a new top line d (relative to the
  // current window) lies outside it or the list has grown too long, for a
  // view of `viewRows` rows.
  WindowMove MoveWindowFor(int d, int viewRows);

  // Block helpers on the text alone (the view keeps the marks and adds
  // placement and drawing). Marks are text lines.
  // Head of the start line + tail of the end line replace the block's
  // lines (the caller's block is then empty: its end at its start). False
  // (text unchanged) when the joined line would exceed 121 bytes. A block
  // reaching outside the working window goes from the store, and the window
  // is refilled at its start.
  bool DeleteBlockText(const TextPos& start, const TextPos& end);
  // Empties `clip` and copies the block into it; on failure `clip` is
  // empty again and `fault` (of this buffer) says why. An empty block
  // leaves `clip` untouched and answers true.
  bool CopyBlockTo(EditBuffer& clip, const TextPos& start, const TextPos& end);
  // Inserts the clip's lines at column col of list line line (missing lines
  // are appended first); the pasted text becomes the block, handed back in
  // `start` and `end` (left alone on failure). All or nothing. A block
  // that reaches outside the working window is copied from the store.
  bool PasteLines(const EditBuffer& clip, int line, int col, TextPos& start, TextPos& end);
  // The same for lines from elsewhere (the desktop's clipboard): they are
  // held in heap lines of their own first, as the clipboard holds its own.
  bool PasteLines(const std::vector<std::string>& lines, int line, int col, TextPos& start,
                  TextPos& end);

  // Undo and redo (edit_buffer_undo.cpp). Every change of the text through
  // the operations above is recorded in the history when it is enabled
  // (only an editor's text records), with the marks the view hands over
  // for the command that makes it (BeginStep, EndStep), or, for a change
  // outside a command, with the watcher's marks of the moment. A step
  // undone or redone hands back where the cursor and block marks were
  // (RestoredMarks; the view places itself after them); `modified` is then
  // clear exactly when the text is the saved one. False when there was
  // nothing to undo or redo (or, with the memory gone, a change could not
  // be made whole).
  void EnableHistory(bool on) { history.enabled = on; }
  bool HistoryEnabled() const { return history.enabled; }
  // A command begins and ends: what changes between is one step (see
  // EditHistory::Begin).
  // The watcher hears of a step's changes of lines once the step ends, as
  // one change where they touch one another (a split line is a line that
  // became two), and of an undone or redone step's the same way.
  void BeginStep(const EditMarks& marks, int typingLine = 0) {
    history.Begin(marks, typingLine);
    HoldTelling();
  }
  void EndStep(const EditMarks& marks) {
    history.End(marks);
    TellHeld();
  }
  bool CanUndo() const { return history.CanUndo(); }
  bool CanRedo() const { return history.CanRedo(); }
  bool Undo();
  bool Redo();
  // Where the last undo or redo put the cursor and the block (text lines).
  const EditMarks& RestoredMarks() const { return restoredMarks; }
  // After a save: `modified` cleared, and the history knows this text is
  // the saved one.
  void MarkSaved();

  // The bookkeeping, for reading.
  int LineCount() const { return lineCount; }
  int BaseCount() const { return baseCount; }
  int WindowStart() const { return windowStart; }
  int TotalLines() const { return totalLines; }
  bool HasStore() const { return xmsHandle != 0; }
  uint16_t XmsHandle() const { return xmsHandle; }
  // Slots the store holds now (0 without one).
  int StoreSlots() const { return xmsSlots; }
  // 1 = the text differs from its file. The loader puts it back after its
  // own appends, and so does an edit that takes back what it added.
  uint8_t Modified() const { return modified; }
  void SetModified(uint8_t m) { modified = m; }
  EditFault Fault() const { return fault; }
  // Text line number (from 1) of a list line, and the reverse.
  int TextLineOf(int listLine) const { return windowStart + listLine; }
  int ListLineOf(int textLine) const { return textLine - windowStart; }
  // The first record of the list, and the record of list line n
  // (1..lineCount), or null; for reading in place.
  const LineRecord* FirstRecord() const { return lineHead; }
  const LineRecord* ListRecord(int n) const { return Record(n); }

 private:
  // The record of list line n (1..lineCount), or null. A look-up at or
  // after the one before walks on from there.
  LineRecord* Record(int n) const;
  // Every change to the links of the list calls this: a remembered record
  // may have gone or moved.
  void ForgetSeenRecord() const {
    seenRecord_ = nullptr;
    seenLine_ = 0;
  }
  // Makes room for `slots` lines in the store (a larger block, the old
  // contents copied, the old block freed). True when there is room.
  bool EnsureStoreSlots(int slots);
  bool DeleteStoredBlock(int sc, int sl, int ec, int el);
  // Text lines first .. first + count - 1 become `lines` (undo and redo).
  bool ReplaceTextLines(int first, int count, const std::vector<std::string>& lines);
  bool ApplyStep(const EditStep& step, bool undo);
  void Recorded(int first, std::vector<std::string> before, std::vector<std::string> after);
  // Tells the watcher of a change of lines, or holds it to tell with the
  // others of its step.
  void Tell(int first, const std::vector<std::string>& before,
            const std::vector<std::string>& after);
  void HoldTelling() { ++tellDepth_; }
  void TellHeld();
  LineRecord* NewRecord(const std::string& text);
  void FreeRecord(LineRecord* r);
  void WriteSlot(int slot, const uint8_t* image);
  void MoveSlots(int toSlot, int fromSlot, int count);

  LineRecord* lineHead = nullptr;
  uint16_t xmsHandle = 0;
  int lineCount = 0;
  int baseCount = 0;
  int windowStart = 0;
  int totalLines = 0;
  int xmsSlots = 0;  // capacity of the store in lines
  uint8_t modified = 0;
  EditFault fault = EditFault::kNone;
  EditHistory history;
  EditMarks restoredMarks;
  BufferWatcher* watcher_;
  int tellDepth_ = 0;
  std::optional<LineChange> toTell_;

  // The record the last look-up reached, its list line, and the head of the
  // list it was found in.
  mutable LineRecord* seenRecord_ = nullptr;
  mutable int seenLine_ = 0;
  mutable const LineRecord* seenHead_ = nullptr;
};

}  // namespace veltrane::editor
