// The 68HC11 instruction set: every mnemonic with the addressing modes it
// takes, the opcode (with its page prefix, 18h, 1Ah or CDh, in the high
// byte) and the number of E-clock cycles.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace as11 {

enum class Mode : uint8_t {
  kInherent,
  kImmediate8,
  kImmediate16,
  kDirect,
  kExtended,
  kIndexedX,
  kIndexedY,
  kRelative,
};
constexpr int kModeCount = 8;

// What follows the addressing operand: BSET/BCLR take a mask, BRSET/BRCLR
// a mask and a branch target.
enum class Kind : uint8_t { kPlain, kBit, kBitBranch };

struct Opcode {
  std::string_view mnemonic;
  Mode mode;
  uint16_t code;  // prefix << 8 | opcode; prefix 0 for page 1
  uint8_t cycles;
};

// All mnemonic/mode pairs, canonical spellings only.
std::span<const Opcode> AllOpcodes();

// The forms one mnemonic takes, looked up case-insensitively; alternative
// spellings (LSLA for ASLA, BHS for BCC ...) give their canonical twin.
struct Instruction {
  std::string_view mnemonic;  // canonical
  Kind kind = Kind::kPlain;
  const Opcode* forms[kModeCount] = {};
  const Opcode* Form(Mode m) const { return forms[static_cast<int>(m)]; }
};
const Instruction* FindInstruction(std::string_view mnemonic);

// The alternative spellings and the canonical mnemonic each stands for.
struct Alias {
  std::string_view spelling;
  std::string_view canonical;
};
std::span<const Alias> AllAliases();

// Bytes the opcode takes: one, or two with a page prefix.
inline int OpcodeLength(uint16_t code) { return code > 0xFF ? 2 : 1; }

}  // namespace as11
