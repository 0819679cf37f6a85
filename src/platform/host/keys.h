// The keys of a PC keyboard, independent of any host toolkit, and the BIOS
// codes (scan code high, character low) that the keyboard service delivers
// for them. Both hosts translate their own input into a KeyPress and ask
// BiosCode for the word to put into the type-ahead buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane::platform::host {

// clang-format off
enum class Key : uint8_t {
  kNone,
  // Letters and digits of the main block.
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  kDigit0, kDigit1, kDigit2, kDigit3, kDigit4, kDigit5, kDigit6, kDigit7, kDigit8, kDigit9,
  // Punctuation, named after the US keyboard's unshifted character.
  kMinus, kEquals, kLeftBracket, kRightBracket, kSemicolon, kQuote, kBackquote, kBackslash,
  kComma, kPeriod, kSlash,
  kSpace, kEnter, kEsc, kBackspace, kTab,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  // The cursor and editing keys as the program reads them: whichever key
  // block a person uses, the keyboard service delivers these codes.
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  // The grey cursor block's own codes, 0xE0 in the character byte.
  kGreyUp, kGreyDown, kGreyLeft, kGreyRight, kGreyHome, kGreyEnd, kGreyPgUp, kGreyPgDn,
  kGreyIns, kGreyDel,
  // The numeric keypad with Num Lock on.
  kKp0, kKp1, kKp2, kKp3, kKp4, kKp5, kKp6, kKp7, kKp8, kKp9,
  kKpPeriod, kKpPlus, kKpMinus, kKpMultiply, kKpDivide, kKpEnter,
  kPause, kScrollLock,
};
// clang-format on

// Held modifiers, in the layout of the BIOS shift-state byte (right Shift,
// left Shift, Ctrl, Alt, Caps Lock), so a host can copy them there.
struct Modifiers {
  uint8_t flags = 0;

  bool Shift() const;
  bool Ctrl() const;
  bool Alt() const;
  bool CapsLock() const;
  // Only the bits of the four held keys (right/left Shift, Ctrl, Alt).
  uint8_t HeldBits() const;
  bool operator==(const Modifiers&) const = default;
};

struct KeyPress {
  Key key = Key::kNone;
  Modifiers mods;
  bool operator==(const KeyPress&) const = default;
};

// The 16-bit code for `key` with `mods` held; 0 when the keyboard gives no
// code for the combination (Ctrl+1, a lone Pause, Alt with a keypad digit).
// Alt wins over Ctrl, Ctrl over Shift, as in the BIOS; Caps Lock turns the
// case of letters only.
uint16_t BiosCode(Key key, Modifiers mods);
inline uint16_t BiosCode(const KeyPress& press) { return BiosCode(press.key, press.mods); }

// Ctrl+Pause and Ctrl+Scroll Lock are Ctrl-Break: no code, the break
// interrupt instead.
bool IsCtrlBreak(const KeyPress& press);

// "Alt+X", "Ctrl+Shift+F6", "Enter", "Grey-Ins", "a", ";", "Kp+": modifier
// names (Ctrl, Alt, Shift = the right Shift key, LShift, RShift) joined by
// "+" before one key name; case-insensitive.
std::optional<KeyPress> ParseKeyName(std::string_view name);
// The canonical name of a key, as ParseKeyName accepts it.
std::string_view KeyName(Key key);
// "Ctrl+Shift+F6" for a press (Shift meaning either Shift key).
std::string Describe(const KeyPress& press);

// The key (and the right Shift key when needed) that a US keyboard uses to
// type a printable ASCII character, or Enter for '\n' and Tab for '\t'.
std::optional<KeyPress> KeyForChar(char c);
// The BIOS code typing that character gives; nullopt outside the table.
std::optional<uint16_t> TextCode(char c);

// Text as the window gets it, in order: each ASCII character by itself
// (typed as its key), each run of other bytes whole (characters beyond
// ASCII, which the program converts and types itself).
void SplitTypedText(std::string_view text, const std::function<void(char)>& ascii,
                    const std::function<void(std::string)>& wide);

}  // namespace veltrane::platform::host
