#include "platform/host/sdl_keymap.h"

#include "platform/bios_keyboard.h"

namespace veltrane::platform::host {

namespace {

Key Offset(Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); }

// Keys that carry no character, by keycode.
std::optional<Key> NamedKey(SDL_Keycode code, bool numLock) {
  switch (code) {
    case SDLK_RETURN: return Key::kEnter;
    case SDLK_ESCAPE: return Key::kEsc;
    case SDLK_BACKSPACE: return Key::kBackspace;
    case SDLK_TAB: return Key::kTab;
    case SDLK_F1: return Key::kF1;
    case SDLK_F2: return Key::kF2;
    case SDLK_F3: return Key::kF3;
    case SDLK_F4: return Key::kF4;
    case SDLK_F5: return Key::kF5;
    case SDLK_F6: return Key::kF6;
    case SDLK_F7: return Key::kF7;
    case SDLK_F8: return Key::kF8;
    case SDLK_F9: return Key::kF9;
    case SDLK_F10: return Key::kF10;
    case SDLK_F11: return Key::kF11;
    case SDLK_F12: return Key::kF12;
    // The cursor block gives the codes the program compares with (the
    // keyboard service folds the grey keys' 0xE0 into them).
    case SDLK_UP: return Key::kUp;
    case SDLK_DOWN: return Key::kDown;
    case SDLK_LEFT: return Key::kLeft;
    case SDLK_RIGHT: return Key::kRight;
    case SDLK_HOME: return Key::kHome;
    case SDLK_END: return Key::kEnd;
    case SDLK_PAGEUP: return Key::kPgUp;
    case SDLK_PAGEDOWN: return Key::kPgDn;
    case SDLK_INSERT: return Key::kIns;
    case SDLK_DELETE: return Key::kDel;
    case SDLK_KP_0: return numLock ? Key::kKp0 : Key::kIns;
    case SDLK_KP_1: return numLock ? Key::kKp1 : Key::kEnd;
    case SDLK_KP_2: return numLock ? Key::kKp2 : Key::kDown;
    case SDLK_KP_3: return numLock ? Key::kKp3 : Key::kPgDn;
    case SDLK_KP_4: return numLock ? Key::kKp4 : Key::kLeft;
    case SDLK_KP_5: return numLock ? std::optional<Key>(Key::kKp5) : std::nullopt;
    case SDLK_KP_6: return numLock ? Key::kKp6 : Key::kRight;
    case SDLK_KP_7: return numLock ? Key::kKp7 : Key::kHome;
    case SDLK_KP_8: return numLock ? Key::kKp8 : Key::kUp;
    case SDLK_KP_9: return numLock ? Key::kKp9 : Key::kPgUp;
    case SDLK_KP_PERIOD: return numLock ? Key::kKpPeriod : Key::kDel;
    case SDLK_KP_PLUS: return Key::kKpPlus;
    case SDLK_KP_MINUS: return Key::kKpMinus;
    case SDLK_KP_MULTIPLY: return Key::kKpMultiply;
    case SDLK_KP_DIVIDE: return Key::kKpDivide;
    case SDLK_KP_ENTER: return Key::kKpEnter;
    case SDLK_PAUSE: return Key::kPause;
    case SDLK_SCROLLLOCK: return Key::kScrollLock;
    default: return std::nullopt;
  }
}

// A key whose host character has no code here (a letter with an accent, a
// Cyrillic letter): the US key in the same place.
std::optional<Key> KeyAtPlace(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Offset(Key::kA, sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return Offset(Key::kDigit1, sc - SDL_SCANCODE_1);
  switch (sc) {
    case SDL_SCANCODE_0: return Key::kDigit0;
    case SDL_SCANCODE_MINUS: return Key::kMinus;
    case SDL_SCANCODE_EQUALS: return Key::kEquals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::kLeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::kRightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::kBackslash;
    case SDL_SCANCODE_NONUSHASH: return Key::kBackslash;
    case SDL_SCANCODE_SEMICOLON: return Key::kSemicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::kQuote;
    case SDL_SCANCODE_GRAVE: return Key::kBackquote;
    case SDL_SCANCODE_COMMA: return Key::kComma;
    case SDL_SCANCODE_PERIOD: return Key::kPeriod;
    case SDL_SCANCODE_SLASH: return Key::kSlash;
    case SDL_SCANCODE_SPACE: return Key::kSpace;
    default: return std::nullopt;
  }
}

}  // namespace

Modifiers ModifiersFromSdl(uint16_t sdlMod) {
  Modifiers m;
  if (sdlMod & KMOD_RSHIFT) m.flags |= shift::kRightShift;
  if (sdlMod & KMOD_LSHIFT) m.flags |= shift::kLeftShift;
  if (sdlMod & KMOD_CTRL) m.flags |= shift::kCtrl;
  if (sdlMod & KMOD_ALT) m.flags |= shift::kAlt;
  if (sdlMod & KMOD_CAPS) m.flags |= shift::kCapsLock;
  return m;
}

std::optional<KeyPress> KeyFromSdl(const SDL_Keysym& sym) {
  const Modifiers mods = ModifiersFromSdl(sym.mod);
  const SDL_Keycode code = sym.sym;
  if (code >= 'a' && code <= 'z') return KeyPress{Offset(Key::kA, code - 'a'), mods};
  if (code >= 0x20 && code <= 0x7E) {
    // The character on the key: the US key that has it, with Shift when it
    // is that key's shifted character.
    if (std::optional<KeyPress> press = KeyForChar(static_cast<char>(code))) {
      press->mods.flags |= mods.flags;
      return press;
    }
  }
  if (std::optional<Key> key = NamedKey(code, (sym.mod & KMOD_NUM) != 0))
    return KeyPress{*key, mods};
  if (std::optional<Key> key = KeyAtPlace(sym.scancode)) return KeyPress{*key, mods};
  return std::nullopt;
}

}  // namespace veltrane::platform::host
