#include "debug/memory_window.h"

#include <cctype>

#include "debug/debugger.h"
#include "debug/hex_text.h"
#include "debug/value_dialog.h"
#include "platform/dos_path.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::debug {

namespace {

// The register a name stands for, its value, or nullopt.
std::optional<uint16_t> RegisterValue(const sim11::Registers& r, std::string_view name) {
  using platform::EqualNoCase;
  if (EqualNoCase(name, "A")) return r.a;
  if (EqualNoCase(name, "B")) return r.b;
  if (EqualNoCase(name, "D")) return r.D();
  if (EqualNoCase(name, "X")) return r.x;
  if (EqualNoCase(name, "Y")) return r.y;
  if (EqualNoCase(name, "SP")) return r.sp;
  if (EqualNoCase(name, "PC")) return r.pc;
  return std::nullopt;
}

}  // namespace

MemoryWindow::MemoryWindow(Debugger& debugger)
    : DebugWindow(debugger, kLeft, kTop, kColumns, kRows, "Memory") {
  if (const sim11::Chip* chip = debugger.Program().Chip()) GoTo(chip->RamBase());
}

void MemoryWindow::GoTo(uint16_t address) {
  cursor_ = address;
  const int span = kPerRow * kRows;
  const int row = address - address % kPerRow;
  if (address < first_ || address >= first_ + span) first_ = static_cast<uint16_t>(row);
  nibble_ = -1;
}

void MemoryWindow::Refresh() {
  if (!follow_.empty())
    if (const sim11::Chip* chip = debugger_.Program().Chip())
      if (const std::optional<uint16_t> v = RegisterValue(chip->Regs(), follow_)) {
        first_ = static_cast<uint16_t>(*v - *v % kPerRow);
        cursor_ = *v;
      }
  DrawCells();
}

void MemoryWindow::DrawCells() {
  const sim11::Chip* chip = debugger_.Program().Chip();
  if (chip == nullptr) {
    PutNothingLoaded();
    return;
  }
  for (int r = 0; r < Rows(); ++r) {
    const uint16_t at = static_cast<uint16_t>(first_ + r * kPerRow);
    std::string ascii;
    PutRow(r, Hex4(at), kText);
    for (int i = 0; i < kPerRow; ++i) {
      const uint16_t a = static_cast<uint16_t>(at + i);
      const uint8_t v = chip->Peek(a);
      const uint8_t attr = a == cursor_ ? kSelected : kText;
      Put(6 + 3 * i, r, Hex2(v), attr);
      ascii += v >= 0x20 && v < 0x7F ? static_cast<char>(v) : '.';
    }
    Put(31, r, ascii, kText);
  }
}

void MemoryWindow::Move(int by) {
  GoTo(static_cast<uint16_t>(cursor_ + by));
  follow_.clear();
  DrawCells();
}

void MemoryWindow::Ask(views::Event& e) {
  std::string text = follow_.empty() ? "$" + Hex4(cursor_) : follow_;
  if (!AskText(debugger_.Desk().DialogOwner(), "Memory", platform::Gb("地址:"), text, e)) return;
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  const sim11::Chip* chip = debugger_.Program().Chip();
  if (chip != nullptr && RegisterValue(chip->Regs(), t)) {
    follow_ = std::string(t);
    for (char& c : follow_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SetTitle("Memory " + follow_);
    Refresh();
    return;
  }
  const std::optional<uint32_t> v = debugger_.Program().Value(t);
  if (v && *v <= 0xFFFF) {
    follow_.clear();
    SetTitle("Memory");
    GoTo(static_cast<uint16_t>(*v));
  }
  DrawCells();
}

void MemoryWindow::Type(int digit) {
  Session& s = debugger_.Program();
  sim11::Chip* chip = s.Chip();
  if (chip == nullptr || s.State() == SessionState::kRunning) return;
  if (nibble_ < 0) {
    nibble_ = digit;
    const int offset = static_cast<uint16_t>(cursor_ - first_);
    Put(6 + 3 * (offset % kPerRow), offset / kPerRow, Hex(static_cast<uint32_t>(digit), 1) + " ",
        kSelected);
    return;
  }
  const uint8_t v = static_cast<uint8_t>(nibble_ << 4 | digit);
  nibble_ = -1;
  chip->Load(cursor_, v);
  cursor_ = static_cast<uint16_t>(cursor_ + 1);
  if (cursor_ >= first_ + kPerRow * kRows || cursor_ < first_)
    first_ = static_cast<uint16_t>(first_ + kPerRow);
  debugger_.Edited();
}

void MemoryWindow::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kCommand && e.command == cmd::kGoToLine) {
    ClearEvent(e);
    Ask(e);
    return;
  }
  if (e.what == views::evt::kKeyDown) {
    const int span = kPerRow * kRows;
    int by = 0;
    switch (e.keyCode) {
      case key::kLeft: by = -1; break;
      case key::kRight: by = 1; break;
      case key::kUp: by = -kPerRow; break;
      case key::kDown: by = kPerRow; break;
      case key::kPgUp: by = -span; break;
      case key::kPgDn: by = span; break;
      default: break;
    }
    if (by != 0) {
      if (by == -span || by == span) first_ = static_cast<uint16_t>(first_ + by);
      Move(by);
      ClearEvent(e);
      return;
    }
    const int c = std::tolower(e.CharCode());
    if (e.buttons == 0 && std::isxdigit(c)) {
      Type(std::isdigit(c) ? c - '0' : c - 'a' + 10);
      ClearEvent(e);
      return;
    }
  }
  if (e.what == views::evt::kMouseDown && e.buttons == 1) {
    int column = 0, row = 0;
    if (CellAt(e.where, column, row) && column >= 6 && column < 6 + 3 * kPerRow) {
      cursor_ = static_cast<uint16_t>(first_ + row * kPerRow + (column - 6) / 3);
      nibble_ = -1;
      follow_.clear();
      ClearEvent(e);
      DrawCells();
      return;
    }
  }
  DebugWindow::HandleEvent(e);
}

}  // namespace veltrane::debug
