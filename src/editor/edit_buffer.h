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
#pragma once

#include <cstdint>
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

// Why the last buffer operation that answered false refused.
enum class EditFault : uint8_t {
  kNone,         // nothing was wrong (or a line number out of range)
  kNoMemory,     // no heap for a line record
  kLineTooLong,  // the resulting line would exceed 121 bytes
  kStoreFull,    // extended memory could not hold one more line
};

class EditBuffer {
 public:
  EditBuffer() = default;
  virtual ~EditBuffer();  // ClearBuffer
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
  // Frees every record and puts lineHead, lineCount, baseCount and the view
  // position into the fresh state; windowStart, totalLines, the store and
  // the block marks stay. An empty list stays as it is.
  void FreeLines();
  // Frees the store, then FreeLines; xmsHandle, windowStart, totalLines 0,
  // and the block marks back to the empty block.
  void ClearBuffer();

  // Extended-memory store.
  // Kilobytes for a file of this size and line count: the size rule
  // (bytes div 350 + 300) but never fewer than the lines need.
  static uint32_t StoreKbFor(uint32_t fileBytes, uint32_t lines);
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
  // Makes room for `slots` lines in the store (a larger block, the old
  // contents copied, the old block freed). True when there is room.
  bool EnsureStoreSlots(int slots);
  // Writes the working window back; nothing without a store.
  void FlushWindow();
  // Loads up to 500 lines from text line start + 1 into the list (the
  // marks stay on their text lines); nothing without a store.
  void RefillWindow(int start);
  // Refills the working window so that it holds text line n (a screen's
  // worth of lines above it where there are); nothing when it does.
  void BringIntoWindow(int textLine);
  // The text of text line n (from 1), wherever it is; empty past the end.
  std::string TextLine(int textLine);
  // Moves the working window when a new top line d (relative to the
  // current window) lies outside it or the list has grown too long;
  // topLine follows. Answers d re-based on the new window (and clamped to
  // the text when it pointed past its end).
  int MoveWindowFor(int d, int viewRows);

  // Block helpers on the text alone (the view adds placement and drawing).
  bool BlockEmpty() const;
  // Head of the start line + tail of the end line replace the block's
  // lines; the block becomes empty. False (text unchanged) when the joined
  // line would exceed 121 bytes. A block reaching outside the working
  // window goes from the store, and the window is refilled at its start.
  bool DeleteBlockText();
  // Empties `clip` and copies the block into it; on failure `clip` is
  // empty again and `fault` (of this buffer) says why. An empty block
  // leaves `clip` untouched and answers true.
  bool CopyBlockTo(EditBuffer& clip);
  // Inserts the clip's lines at column col of list line line (missing lines
  // are appended first); the pasted text becomes the block. All or nothing.
  // A block that reaches outside the working window is copied from the store.
  bool PasteLines(const EditBuffer& clip, int line, int col);

  // Undo and redo (edit_buffer_undo.cpp). Every change of the text through
  // the operations above is recorded in `history` when it is enabled. A
  // step undone or redone puts the cursor and block marks back where they
  // were (the view places itself after them); `modified` is then clear
  // exactly when the text is the saved one. False when there was nothing
  // to undo or redo (or, with the memory gone, a change could not be made
  // whole).
  bool Undo();
  bool Redo();
  // Where the last undo or redo put the cursor and the block (text lines).
  EditMarks restoredMarks;
  // The cursor and block marks now, for the history.
  EditMarks Marks() const;
  // After a save: `modified` cleared, and the history knows this text is
  // the saved one.
  void MarkSaved();

  // Text line number (from 1) of a list line, and the reverse.
  int TextLineOf(int listLine) const { return windowStart + listLine; }
  int ListLineOf(int textLine) const { return textLine - windowStart; }
  // Cursor in list line and byte column.
  int CursorLine() const { return topLine + curRow; }
  int CursorColumn() const { return leftCol + curCol; }
  // Slots the store holds now (0 without one).
  int StoreSlots() const { return xmsSlots; }
  // The record of list line n (1..lineCount), or null; for reading in place.
  const LineRecord* ListRecord(int n) const { return Record(n); }

  LineRecord* lineHead = nullptr;
  uint16_t xmsHandle = 0;
  int lineCount = 0;
  int baseCount = 0;
  int windowStart = 0;
  int totalLines = 0;
  int leftCol = 0;
  int topLine = 0;
  int curCol = 1;
  int curRow = 1;
  std::string fileName;
  uint8_t modified = 0;
  uint8_t blockArmed = 0;
  uint8_t goOn = 0;
  TextPos blockStart;
  TextPos blockEnd;
  int searchLine = 1;
  int searchLast = 0;
  int searchSkip = 0;
  int searchMode = 1;

  int xmsSlots = 0;  // capacity of the store in lines
  EditFault fault = EditFault::kNone;
  EditHistory history;

 protected:
  // The record of list line n (1..lineCount), or null. A look-up at or
  // after the one before walks on from there.
  LineRecord* Record(int n) const;
  // Every change to the links of the list calls this: a remembered record
  // may have gone or moved.
  void ForgetSeenRecord() const {
    seenRecord_ = nullptr;
    seenLine_ = 0;
  }

 private:
  // The record the last look-up reached, its list line, and the head of the
  // list it was found in.
  mutable LineRecord* seenRecord_ = nullptr;
  mutable int seenLine_ = 0;
  mutable const LineRecord* seenHead_ = nullptr;
  bool DeleteStoredBlock(int sc, int sl, int ec, int el);
  // Text lines first .. first + count - 1 become `lines` (undo and redo).
  bool ReplaceTextLines(int first, int count, const std::vector<std::string>& lines);
  bool ApplyStep(const EditStep& step, bool undo);
  void Recorded(int first, std::vector<std::string> before, std::vector<std::string> after);
  LineRecord* NewRecord(const std::string& text);
  void FreeRecord(LineRecord* r);
  void WriteSlot(int slot, const uint8_t* image);
  void MoveSlots(int toSlot, int fromSlot, int count);
};

}  // namespace veltrane::editor
