#include "debug/disassembly_window.h"

#include <algorithm>

#include "debug/debugger.h"
#include "debug/hex_text.h"
#include "debug/value_dialog.h"
#include "debug/named_disassembly.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::debug {

namespace {
constexpr int kLabelColumn = 8;
constexpr int kCodeColumn = 17;
constexpr int kAbove = 3;  // instructions shown above the next one when it comes into view
}  // namespace

DisassemblyWindow::DisassemblyWindow(Debugger& debugger)
    : DebugWindow(debugger, kLeft, kTop, kColumns, kRows, "Disassembly") {
  if (const sim11::Chip* chip = debugger.Program().Chip()) Show(chip->Regs().pc);
}

std::string DisassemblyWindow::LineText(uint16_t address, int* length) const {
  const sim11::Chip* chip = debugger_.Program().Chip();
  const LineMap* map = debugger_.Program().Map();
  if (length != nullptr) *length = 1;
  if (chip == nullptr) return Hex4(address);
  const std::string code = NamedDisassembly(*chip, map, address, length);
  std::string label;
  if (map != nullptr)
    if (const std::string* l = map->LabelAt(address)) label = *l;
  std::string text = Hex4(address);
  text.resize(kLabelColumn - 2, ' ');
  text += label.substr(0, kCodeColumn - kLabelColumn - 1);
  text.resize(kCodeColumn - 2, ' ');
  return text + " " + code;
}

std::vector<uint16_t> DisassemblyWindow::Lines() const {
  std::vector<uint16_t> lines;
  uint16_t a = first_;
  for (int r = 0; r < Rows(); ++r) {
    lines.push_back(a);
    int length = 1;
    LineText(a, &length);
    a = static_cast<uint16_t>(a + std::max(length, 1));
  }
  return lines;
}

uint16_t DisassemblyWindow::Above(uint16_t address, int instructions) const {
  const LineMap* map = debugger_.Program().Map();
  if (map == nullptr) return address;
  uint16_t a = address;
  for (int n = 0; n < instructions; ++n) {
    bool found = false;
    for (int back = 1; back <= 5 && a >= back; ++back) {
      const uint16_t c = static_cast<uint16_t>(a - back);
      int length = 0;
      LineText(c, &length);
      if (map->StartsLine(c) && c + length == a) {
        a = c;
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  return a;
}

uint16_t DisassemblyWindow::CursorAddress() const {
  const std::vector<uint16_t> lines = Lines();
  return lines[static_cast<size_t>(std::clamp(cursor_, 0, Rows() - 1))];
}

void DisassemblyWindow::Show(uint16_t address) {
  const std::vector<uint16_t> lines = Lines();
  for (int r = 0; r < Rows() - 1; ++r)
    if (lines[static_cast<size_t>(r)] == address) {
      cursor_ = r;
      return;
    }
  first_ = Above(address, kAbove);
  const std::vector<uint16_t> now = Lines();
  cursor_ = 0;
  for (int r = 0; r < Rows(); ++r)
    if (now[static_cast<size_t>(r)] == address) cursor_ = r;
}

void DisassemblyWindow::Refresh() {
  const Session& s = debugger_.Program();
  if (s.Chip() != nullptr && s.State() != SessionState::kRunning) Show(s.Chip()->Regs().pc);
  DrawCells();
}

void DisassemblyWindow::DrawCells() {
  const Session& s = debugger_.Program();
  const sim11::Chip* chip = s.Chip();
  if (chip == nullptr) {
    PutNothingLoaded();
    return;
  }
  const bool running = s.State() == SessionState::kRunning;
  const std::vector<uint16_t> lines = Lines();
  for (int r = 0; r < Rows(); ++r) {
    const uint16_t a = lines[static_cast<size_t>(r)];
    const bool next = !running && a == chip->Regs().pc;
    const bool breaks = debugger_.BreakpointAt(a) >= 0;
    std::string text = std::string(next ? ">" : " ") + (breaks ? "*" : " ") + LineText(a, nullptr);
    const uint8_t attr = r == cursor_ ? kSelected
                         : next       ? Debugger::kNextLine
                         : breaks     ? Debugger::kBreakLine
                                      : kText;
    PutRow(r, text, attr);
  }
}

void DisassemblyWindow::Ask(views::Event& e) {
  std::string text = "$" + Hex4(CursorAddress());
  if (!AskText(debugger_.Desk().DialogOwner(), "Disassembly", platform::Gb("地址:"), text, e))
    return;
  const std::optional<uint32_t> v = debugger_.Program().Value(text);
  if (v && *v <= 0xFFFF) {
    first_ = static_cast<uint16_t>(*v);
    cursor_ = 0;
  }
  DrawCells();
}

void DisassemblyWindow::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kCommand) {
    if (e.command == cmd::kGoToLine) {
      ClearEvent(e);
      Ask(e);
      return;
    }
    if (e.command == cmd::kToggleBreakpoint && debugger_.Program().Chip() != nullptr) {
      ClearEvent(e);
      debugger_.ToggleAddress(CursorAddress());
      DrawCells();
      return;
    }
    if (e.command == cmd::kRunToCursor && debugger_.Program().Chip() != nullptr) {
      ClearEvent(e);
      debugger_.RunTo(CursorAddress());
      return;
    }
  }
  if (e.what == views::evt::kKeyDown) {
    bool moved = true;
    switch (e.keyCode) {
      case key::kUp:
        if (cursor_ > 0)
          --cursor_;
        else
          first_ = Above(first_, 1) != first_ ? Above(first_, 1) : static_cast<uint16_t>(first_ - 1);
        break;
      case key::kDown:
        if (cursor_ < Rows() - 1)
          ++cursor_;
        else
          first_ = Lines()[1];
        break;
      case key::kPgDn:
        first_ = Lines().back();
        break;
      case key::kPgUp:
        first_ = Above(first_, Rows() - 1) != first_
                     ? Above(first_, Rows() - 1)
                     : static_cast<uint16_t>(first_ - 2 * (Rows() - 1));
        break;
      default:
        moved = false;
        break;
    }
    if (moved) {
      ClearEvent(e);
      DrawCells();
      return;
    }
  }
  if (e.what == views::evt::kMouseDown && e.buttons == 1) {
    int column = 0, row = 0;
    if (CellAt(e.where, column, row)) {
      cursor_ = row;
      ClearEvent(e);
      DrawCells();
      return;
    }
  }
  DebugWindow::HandleEvent(e);
}

}  // namespace veltrane::debug
