#include "debug/register_window.h"

#include "debug/debugger.h"
#include "debug/hex_text.h"
#include "debug/value_dialog.h"
#include "debug/named_disassembly.h"
#include "platform/gb2312_codec.h"
#include "views/commands.h"
#include "views/keys.h"

namespace veltrane::debug {

namespace {

struct FieldPlace {
  const char* label;
  int labelColumn, column, row, width;
};
// Value cells; the flags' letters are in row 3, their bits in row 4.
constexpr FieldPlace kPlaces[] = {
    {"A", 1, 5, 0, 2},   {"B", 11, 15, 0, 2},  {"D", 21, 25, 0, 4},  {"X", 1, 5, 1, 4},
    {"Y", 11, 15, 1, 4}, {"SP", 1, 5, 2, 4},   {"PC", 11, 15, 2, 4}, {"CCR", 1, 5, 3, 2},
    {"S", 12, 12, 4, 1}, {"X", 14, 14, 4, 1},  {"H", 16, 16, 4, 1},  {"I", 18, 18, 4, 1},
    {"N", 20, 20, 4, 1}, {"Z", 22, 22, 4, 1},  {"V", 24, 24, 4, 1},  {"C", 26, 26, 4, 1},
    {"Watch", 1, 8, 6, 12},
};

uint8_t FlagBit(int field) {
  return static_cast<uint8_t>(0x80 >> (field - RegisterWindow::kFlagS));
}

uint32_t ValueOf(const sim11::Registers& r, int field) {
  switch (field) {
    case RegisterWindow::kA: return r.a;
    case RegisterWindow::kB: return r.b;
    case RegisterWindow::kD: return r.D();
    case RegisterWindow::kX: return r.x;
    case RegisterWindow::kY: return r.y;
    case RegisterWindow::kSp: return r.sp;
    case RegisterWindow::kPc: return r.pc;
    case RegisterWindow::kCcr: return r.ccr;
    default:
      return (r.ccr & FlagBit(field)) ? 1 : 0;
  }
}

}  // namespace

RegisterWindow::RegisterWindow(Debugger& debugger)
    : DebugWindow(debugger, kLeft, kTop, kColumns, kRows, "Register") {}

void RegisterWindow::Place(Field f, int& column, int& row, int& width) {
  const FieldPlace& p = kPlaces[f];
  column = p.column;
  row = p.row;
  width = p.width;
}

void RegisterWindow::DrawCells() {
  const Session& s = debugger_.Program();
  const sim11::Chip* chip = s.Chip();
  if (chip == nullptr) {
    PutNothingLoaded();
    return;
  }
  for (int r = 0; r < Rows(); ++r) PutRow(r, "", kText);
  const sim11::Registers& now = chip->Regs();
  const sim11::Registers& before = s.PreviousRegisters();
  const bool running = s.State() == SessionState::kRunning;
  for (int f = 0; f < kFieldCount; ++f) {
    const FieldPlace& p = kPlaces[f];
    std::string value;
    bool changed = false;
    if (f == kStopwatch) {
      value = std::to_string(s.Stopwatch());
    } else {
      const uint32_t v = ValueOf(now, f);
      changed = !running && v != ValueOf(before, f);
      value = f >= kFlagS ? std::to_string(v) : Hex(v, p.width);
    }
    if (f < kFlagS || f == kStopwatch) Put(p.labelColumn, p.row, p.label, kText);
    if (f >= kFlagS && f <= kFlagC) Put(p.labelColumn, 3, p.label, kText);
    const uint8_t attr = f == selected_ ? kSelected : changed ? kChanged : kText;
    Put(p.column, p.row, value, attr);
  }
  Put(1, 5, "E", kText);
  Put(8, 5, std::to_string(chip->CyclesSinceReset()), kText);
  Put(1, 7, Hex4(now.pc) + "  " + NamedDisassembly(*chip, s.Map(), now.pc), running ? kDim : kText);
}

void RegisterWindow::Choose(int field) {
  selected_ = static_cast<Field>((field + kFieldCount) % kFieldCount);
  DrawCells();
}

void RegisterWindow::Act(Field f, views::Event& e) {
  Session& s = debugger_.Program();
  sim11::Chip* chip = s.Chip();
  if (chip == nullptr || s.State() == SessionState::kRunning) return;
  sim11::Registers& r = chip->Regs();
  if (f == kStopwatch) {
    s.ResetStopwatch();
    DrawCells();
    return;
  }
  if (f >= kFlagS) {
    r.ccr ^= FlagBit(f);
    debugger_.Edited();
    return;
  }
  const FieldPlace& p = kPlaces[f];
  std::string text = "$" + Hex(ValueOf(r, f), p.width);
  const std::string title = std::string(p.label);
  if (!AskText(debugger_.Desk().DialogOwner(), title, platform::Gb("新值:"), text, e)) return;
  const std::optional<uint32_t> v = s.Value(text);
  const uint32_t most = p.width == 2 ? 0xFF : 0xFFFF;
  if (!v || *v > most) {
    debugger_.Edited();
    return;
  }
  switch (f) {
    case kA: r.a = static_cast<uint8_t>(*v); break;
    case kB: r.b = static_cast<uint8_t>(*v); break;
    case kD: r.SetD(static_cast<uint16_t>(*v)); break;
    case kX: r.x = static_cast<uint16_t>(*v); break;
    case kY: r.y = static_cast<uint16_t>(*v); break;
    case kSp: r.sp = static_cast<uint16_t>(*v); break;
    case kPc: r.pc = static_cast<uint16_t>(*v); break;
    case kCcr: r.ccr = static_cast<uint8_t>(*v); break;
    default: break;
  }
  debugger_.Edited();
}

void RegisterWindow::HandleEvent(views::Event& e) {
  if (e.what == views::evt::kKeyDown) {
    switch (e.keyCode) {
      case key::kRight:
      case key::kTab:
        Choose(selected_ + 1);
        ClearEvent(e);
        return;
      case key::kLeft:
      case key::kShiftTab:
        Choose(selected_ - 1);
        ClearEvent(e);
        return;
      case key::kDown:
        Choose(selected_ < kCcr ? selected_ + 2 > kCcr ? kFlagS : selected_ + 2
                                : selected_ < kStopwatch ? kStopwatch : kA);
        ClearEvent(e);
        return;
      case key::kUp:
        Choose(selected_ >= kStopwatch ? kFlagS : selected_ >= kFlagS ? kCcr
               : selected_ >= 2 ? selected_ - 2 : kStopwatch);
        ClearEvent(e);
        return;
      case key::kEnter:
        ClearEvent(e);
        Act(selected_, e);
        return;
      case key::kSpace:
        if (selected_ >= kFlagS && selected_ <= kFlagC) {
          ClearEvent(e);
          Act(selected_, e);
          return;
        }
        break;
      default:
        break;
    }
  }
  if (e.what == views::evt::kMouseDown && e.buttons == 1) {
    int column = 0, row = 0;
    if (CellAt(e.where, column, row)) {
      for (int f = 0; f < kFieldCount; ++f) {
        const FieldPlace& p = kPlaces[f];
        const bool flag = f >= kFlagS && f <= kFlagC;
        const bool onValue = row == p.row && column >= p.column && column < p.column + p.width;
        const bool onLetter = flag && row == 3 && column == p.column;
        if (!onValue && !onLetter) continue;
        selected_ = static_cast<Field>(f);
        const bool twice = e.double_ != 0;
        ClearEvent(e);
        if (flag) {
          Act(selected_, e);
        } else {
          DrawCells();
          if (twice) Act(selected_, e);
        }
        ClearEvent(e);
        return;
      }
    }
  }
  DebugWindow::HandleEvent(e);
}

}  // namespace veltrane::debug
