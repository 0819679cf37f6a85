#include "platform/host/keys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/bios_keyboard.h"

namespace veltrane::platform::host {

namespace {

// One key: its name and the codes with nothing, Shift, Ctrl or Alt held.
struct Row {
  Key key;
  std::string_view name;
  uint16_t plain;
  uint16_t shifted;
  uint16_t ctrl;
  uint16_t alt;
};

constexpr uint16_t Code(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

constexpr Row Letter(Key key, std::string_view name, uint8_t scan) {
  const auto upper = static_cast<uint8_t>(name[0]);
  return {key,
          name,
          Code(scan, static_cast<uint8_t>(upper + 0x20)),
          Code(scan, upper),
          Code(scan, static_cast<uint8_t>(upper - 0x40)),
          Code(scan, 0)};
}

// F1..F10 run in four parallel blocks of scan codes; F11 and F12 have their
// own.
constexpr Row Function(Key key, std::string_view name, int n) {
  if (n <= 10) {
    const auto i = static_cast<uint8_t>(n - 1);
    return {key, name, Code(0x3B + i, 0), Code(0x54 + i, 0), Code(0x5E + i, 0), Code(0x68 + i, 0)};
  }
  const auto i = static_cast<uint8_t>(n - 11);
  return {key, name, Code(0x85 + i, 0), Code(0x87 + i, 0), Code(0x89 + i, 0), Code(0x8B + i, 0)};
}

// The cursor keys: Shift leaves the code alone (the program looks at the
// shift-state byte), Ctrl and Alt have codes of their own.
constexpr Row Cursor(Key key, std::string_view name, uint8_t scan, uint8_t ctrlScan,
                     uint8_t altScan) {
  return {key, name, Code(scan, 0), Code(scan, 0), Code(ctrlScan, 0), Code(altScan, 0)};
}

constexpr Row Grey(Key key, std::string_view name, uint8_t scan, uint8_t ctrlScan,
                   uint8_t altScan) {
  return {key, name, Code(scan, 0xE0), Code(scan, 0xE0), Code(ctrlScan, 0xE0), Code(altScan, 0)};
}

// Keypad digits with Num Lock on: Shift turns Num Lock off for the key, so
// it gives the cursor code; Alt starts entering a character number, which
// this keyboard does not do.
constexpr Row Pad(Key key, std::string_view name, uint8_t scan, char ch, uint8_t ctrlScan) {
  return {key, name, Code(scan, static_cast<uint8_t>(ch)), Code(scan, 0), Code(ctrlScan, 0), 0};
}

constexpr std::array kRows = {
    Letter(Key::kA, "A", 0x1E),
    Letter(Key::kB, "B", 0x30),
    Letter(Key::kC, "C", 0x2E),
    Letter(Key::kD, "D", 0x20),
    Letter(Key::kE, "E", 0x12),
    Letter(Key::kF, "F", 0x21),
    Letter(Key::kG, "G", 0x22),
    Letter(Key::kH, "H", 0x23),
    Letter(Key::kI, "I", 0x17),
    Letter(Key::kJ, "J", 0x24),
    Letter(Key::kK, "K", 0x25),
    Letter(Key::kL, "L", 0x26),
    Letter(Key::kM, "M", 0x32),
    Letter(Key::kN, "N", 0x31),
    Letter(Key::kO, "O", 0x18),
    Letter(Key::kP, "P", 0x19),
    Letter(Key::kQ, "Q", 0x10),
    Letter(Key::kR, "R", 0x13),
    Letter(Key::kS, "S", 0x1F),
    Letter(Key::kT, "T", 0x14),
    Letter(Key::kU, "U", 0x16),
    Letter(Key::kV, "V", 0x2F),
    Letter(Key::kW, "W", 0x11),
    Letter(Key::kX, "X", 0x2D),
    Letter(Key::kY, "Y", 0x15),
    Letter(Key::kZ, "Z", 0x2C),
    // Alt+1 .. Alt+0 run from 0x7800 to 0x8100; only Ctrl+2 and Ctrl+6 have
    // control characters.
    Row{Key::kDigit1, "1", 0x0231, 0x0221, 0, 0x7800},
    Row{Key::kDigit2, "2", 0x0332, 0x0340, 0x0300, 0x7900},
    Row{Key::kDigit3, "3", 0x0433, 0x0423, 0, 0x7A00},
    Row{Key::kDigit4, "4", 0x0534, 0x0524, 0, 0x7B00},
    Row{Key::kDigit5, "5", 0x0635, 0x0625, 0, 0x7C00},
    Row{Key::kDigit6, "6", 0x0736, 0x075E, 0x071E, 0x7D00},
    Row{Key::kDigit7, "7", 0x0837, 0x0826, 0, 0x7E00},
    Row{Key::kDigit8, "8", 0x0938, 0x092A, 0, 0x7F00},
    Row{Key::kDigit9, "9", 0x0A39, 0x0A28, 0, 0x8000},
    Row{Key::kDigit0, "0", 0x0B30, 0x0B29, 0, 0x8100},
    Row{Key::kMinus, "-", 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    Row{Key::kEquals, "=", 0x0D3D, 0x0D2B, 0, 0x8300},
    Row{Key::kLeftBracket, "[", 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    Row{Key::kRightBracket, "]", 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    Row{Key::kSemicolon, ";", 0x273B, 0x273A, 0, 0x2700},
    Row{Key::kQuote, "'", 0x2827, 0x2822, 0, 0x2800},
    Row{Key::kBackquote, "`", 0x2960, 0x297E, 0, 0x2900},
    Row{Key::kBackslash, "\\", 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    Row{Key::kComma, ",", 0x332C, 0x333C, 0, 0x3300},
    Row{Key::kPeriod, ".", 0x342E, 0x343E, 0, 0x3400},
    Row{Key::kSlash, "/", 0x352F, 0x353F, 0, 0x3500},
    Row{Key::kSpace, "Space", 0x3920, 0x3920, 0x3920, 0x3920},
    Row{Key::kEnter, "Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    Row{Key::kEsc, "Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    Row{Key::kBackspace, "Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    Row{Key::kTab, "Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    Function(Key::kF1, "F1", 1),
    Function(Key::kF2, "F2", 2),
    Function(Key::kF3, "F3", 3),
    Function(Key::kF4, "F4", 4),
    Function(Key::kF5, "F5", 5),
    Function(Key::kF6, "F6", 6),
    Function(Key::kF7, "F7", 7),
    Function(Key::kF8, "F8", 8),
    Function(Key::kF9, "F9", 9),
    Function(Key::kF10, "F10", 10),
    Function(Key::kF11, "F11", 11),
    Function(Key::kF12, "F12", 12),
    Cursor(Key::kUp, "Up", 0x48, 0x8D, 0x98),
    Cursor(Key::kDown, "Down", 0x50, 0x91, 0xA0),
    Cursor(Key::kLeft, "Left", 0x4B, 0x73, 0x9B),
    Cursor(Key::kRight, "Right", 0x4D, 0x74, 0x9D),
    Cursor(Key::kHome, "Home", 0x47, 0x77, 0x97),
    Cursor(Key::kEnd, "End", 0x4F, 0x75, 0x9F),
    Cursor(Key::kPgUp, "PgUp", 0x49, 0x84, 0x99),
    Cursor(Key::kPgDn, "PgDn", 0x51, 0x76, 0xA1),
    Cursor(Key::kIns, "Ins", 0x52, 0x92, 0xA2),
    Cursor(Key::kDel, "Del", 0x53, 0x93, 0xA3),
    Grey(Key::kGreyUp, "Grey-Up", 0x48, 0x8D, 0x98),
    Grey(Key::kGreyDown, "Grey-Down", 0x50, 0x91, 0xA0),
    Grey(Key::kGreyLeft, "Grey-Left", 0x4B, 0x73, 0x9B),
    Grey(Key::kGreyRight, "Grey-Right", 0x4D, 0x74, 0x9D),
    Grey(Key::kGreyHome, "Grey-Home", 0x47, 0x77, 0x97),
    Grey(Key::kGreyEnd, "Grey-End", 0x4F, 0x75, 0x9F),
    Grey(Key::kGreyPgUp, "Grey-PgUp", 0x49, 0x84, 0x99),
    Grey(Key::kGreyPgDn, "Grey-PgDn", 0x51, 0x76, 0xA1),
    Grey(Key::kGreyIns, "Grey-Ins", 0x52, 0x92, 0xA2),
    Grey(Key::kGreyDel, "Grey-Del", 0x53, 0x93, 0xA3),
    Pad(Key::kKp0, "Kp0", 0x52, '0', 0x92),
    Pad(Key::kKp1, "Kp1", 0x4F, '1', 0x75),
    Pad(Key::kKp2, "Kp2", 0x50, '2', 0x91),
    Pad(Key::kKp3, "Kp3", 0x51, '3', 0x76),
    Pad(Key::kKp4, "Kp4", 0x4B, '4', 0x73),
    Pad(Key::kKp5, "Kp5", 0x4C, '5', 0x8F),
    Pad(Key::kKp6, "Kp6", 0x4D, '6', 0x74),
    Pad(Key::kKp7, "Kp7", 0x47, '7', 0x77),
    Pad(Key::kKp8, "Kp8", 0x48, '8', 0x8D),
    Pad(Key::kKp9, "Kp9", 0x49, '9', 0x84),
    Pad(Key::kKpPeriod, "Kp.", 0x53, '.', 0x93),
    Row{Key::kKpPlus, "Kp+", 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    Row{Key::kKpMinus, "Kp-", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    Row{Key::kKpMultiply, "Kp*", 0x372A, 0x372A, 0x9600, 0x3700},
    // The keyboard service folds the grey keypad Enter and slash into the
    // main block's codes.
    Row{Key::kKpDivide, "Kp/", 0x352F, 0x352F, 0x9500, 0xA400},
    Row{Key::kKpEnter, "KpEnter", 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    Row{Key::kPause, "Pause", 0, 0, 0, 0},
    Row{Key::kScrollLock, "ScrollLock", 0, 0, 0, 0},
};

// Further names a script may use for a key.
struct Alias {
  std::string_view name;
  Key key;
};
constexpr std::array kAliases = {
    Alias{"Minus", Key::kMinus},
    Alias{"Equals", Key::kEquals},
    Alias{"LeftBracket", Key::kLeftBracket},
    Alias{"RightBracket", Key::kRightBracket},
    Alias{"Semicolon", Key::kSemicolon},
    Alias{"Quote", Key::kQuote},
    Alias{"Backquote", Key::kBackquote},
    Alias{"Backslash", Key::kBackslash},
    Alias{"Comma", Key::kComma},
    Alias{"Period", Key::kPeriod},
    Alias{"Slash", Key::kSlash},
    Alias{"Return", Key::kEnter},
    Alias{"Escape", Key::kEsc},
    Alias{"BkSp", Key::kBackspace},
    Alias{"PageUp", Key::kPgUp},
    Alias{"PageDown", Key::kPgDn},
    Alias{"Insert", Key::kIns},
    Alias{"Delete", Key::kDel},
    Alias{"Grey-PageUp", Key::kGreyPgUp},
    Alias{"Grey-PageDown", Key::kGreyPgDn},
    Alias{"Grey-Insert", Key::kGreyIns},
    Alias{"Grey-Delete", Key::kGreyDel},
    Alias{"KpPeriod", Key::kKpPeriod},
    Alias{"KpPlus", Key::kKpPlus},
    Alias{"KpMinus", Key::kKpMinus},
    Alias{"KpMultiply", Key::kKpMultiply},
    Alias{"KpDivide", Key::kKpDivide},
    Alias{"Break", Key::kPause},
};

const Row* Find(Key key) {
  for (const Row& r : kRows)
    if (r.key == key) return &r;
  return nullptr;
}

bool IsLetter(Key key) { return key >= Key::kA && key <= Key::kZ; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::optional<Key> KeyByName(std::string_view name) {
  for (const Row& r : kRows)
    if (SameName(r.name, name)) return r.key;
  for (const Alias& a : kAliases)
    if (SameName(a.name, name)) return a.key;
  return std::nullopt;
}

struct ModifierName {
  std::string_view name;
  uint8_t bits;
};
// "Shift" is the right Shift key, so that a Ctrl+Shift chord in a script is
// never taken for the input bar's Ctrl + left Shift switch.
constexpr std::array kModifierNames = {
    ModifierName{"Ctrl", shift::kCtrl},        ModifierName{"Alt", shift::kAlt},
    ModifierName{"Shift", shift::kRightShift}, ModifierName{"RShift", shift::kRightShift},
    ModifierName{"LShift", shift::kLeftShift},
};

}  // namespace

bool Modifiers::Shift() const { return (flags & shift::kAnyShift) != 0; }
bool Modifiers::Ctrl() const { return (flags & shift::kCtrl) != 0; }
bool Modifiers::Alt() const { return (flags & shift::kAlt) != 0; }
bool Modifiers::CapsLock() const { return (flags & shift::kCapsLock) != 0; }
uint8_t Modifiers::HeldBits() const {
  return flags & (shift::kAnyShift | shift::kCtrl | shift::kAlt);
}

uint16_t BiosCode(Key key, Modifiers mods) {
  const Row* row = Find(key);
  if (!row) return 0;
  if (mods.Alt()) return row->alt;
  if (mods.Ctrl()) return row->ctrl;
  bool shifted = mods.Shift();
  if (IsLetter(key) && mods.CapsLock()) shifted = !shifted;
  return shifted ? row->shifted : row->plain;
}

bool IsCtrlBreak(const KeyPress& press) {
  return press.mods.Ctrl() && (press.key == Key::kPause || press.key == Key::kScrollLock);
}

std::optional<KeyPress> ParseKeyName(std::string_view name) {
  KeyPress press;
  // Strip leading modifiers; what is left is one key name, which may itself
  // contain '+' ("Kp+").
  for (;;) {
    const size_t plus = name.find('+');
    if (plus == std::string_view::npos || plus == 0) break;
    const std::string_view head = name.substr(0, plus);
    const auto mod = std::find_if(kModifierNames.begin(), kModifierNames.end(),
                                  [&](const ModifierName& m) { return SameName(m.name, head); });
    if (mod == kModifierNames.end()) break;
    press.mods.flags |= mod->bits;
    name.remove_prefix(plus + 1);
  }
  const std::optional<Key> key = KeyByName(name);
  if (!key) return std::nullopt;
  press.key = *key;
  return press;
}

std::string_view KeyName(Key key) {
  const Row* row = Find(key);
  return row ? row->name : std::string_view("None");
}

std::string Describe(const KeyPress& press) {
  std::string s;
  if (press.mods.Ctrl()) s += "Ctrl+";
  if (press.mods.Alt()) s += "Alt+";
  if (press.mods.Shift()) s += "Shift+";
  s += KeyName(press.key);
  return s;
}

std::optional<KeyPress> KeyForChar(char c) {
  if (c == '\n') return KeyPress{Key::kEnter, {}};
  if (c == '\t') return KeyPress{Key::kTab, {}};
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  const auto ch = static_cast<uint8_t>(c);
  // The main block comes first in the table, so the keypad never types.
  for (const Row& r : kRows) {
    if ((r.plain & 0xFF) == ch) return KeyPress{r.key, {}};
    if ((r.shifted & 0xFF) == ch) return KeyPress{r.key, {shift::kRightShift}};
  }
  return std::nullopt;
}

std::optional<uint16_t> TextCode(char c) {
  const std::optional<KeyPress> press = KeyForChar(c);
  if (!press) return std::nullopt;
  return BiosCode(*press);
}

void SplitTypedText(std::string_view text, const std::function<void(char)>& ascii,
                    const std::function<void(std::string)>& wide) {
  std::string run;
  for (const char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      run += ch;
      continue;
    }
    if (!run.empty()) wide(std::move(run));
    run.clear();
    ascii(ch);
  }
  if (!run.empty()) wide(std::move(run));
}

}  // namespace veltrane::platform::host
