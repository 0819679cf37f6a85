// Operands and bytes of the 68HC11's instructions.
#include <cctype>
#include <string>

#include "assembler_state.h"
#include "source_text.h"

namespace as11 {

namespace {

// Both immediate widths share one name, so the message about a missing immediate form reads the
// same whichever width was tried.
const char* ModeName(Mode m) {
  switch (m) {
    case Mode::kInherent:
      return "inherent";
    case Mode::kImmediate8:
    case Mode::kImmediate16:
      return "immediate";
    case Mode::kDirect:
      return "direct";
    case Mode::kExtended:
      return "extended";
    case Mode::kIndexedX:
      return "indexed X";
    case Mode::kIndexedY:
      return "indexed Y";
    case Mode::kRelative:
      return "relative";
  }
  // Reached only by a value outside the enumeration, since each Mode returns inside the switch.
  return "";
}

// ",X" or ",Y" at `pos` (the comma included), followed by the end of the
// field or, for the bit instructions, by their next operand.
int IndexRegisterAt(std::string_view line, size_t pos, bool bitOperands) {
  // The result is 'X' or 'Y' in upper case, or 0 for no register. `pos` is a copy, so the caller
  // steps over the two characters itself.
  if (pos + 1 >= line.size() || line[pos] != ',') return 0;
  const char r = static_cast<char>(std::toupper(static_cast<unsigned char>(line[pos + 1])));
  if (r != 'X' && r != 'Y') return 0;
  // The character after the register must close the field, so ",XYZ" is no register. A bit
  // instruction may go on with a comma, as in "0,X,#1"; reading pos + 2 stays in bounds because
  // IsFieldEnd has already caught the end of the line.
  if (!IsFieldEnd(line, pos + 2) && !(bitOperands && line[pos + 2] == ',')) return 0;
  return r;
}

// Takes at most one comma with blanks on either side, so "4,X $80" and "4,X , $80" lead to the
// same mask. A second comma is left for the expression reader.
void SkipSeparator(std::string_view line, size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos < line.size() && line[pos] == ',') ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

}  // namespace

// A prefixed opcode goes out prefix first: 0x18CE gives $18 $CE, while 0x86 gives one byte. The
// cycle count goes to the current listing entry, so `listed_` must point to one.
void AssemblerState::EmitOpcode(const Opcode& op) {
  if (op.code > 0xFF) Emit(static_cast<uint8_t>(op.code >> 8));
  Emit(static_cast<uint8_t>(op.code));
  listed_->cycles = op.cycles;
}

// `nextPc` is the address after the whole instruction, from which the offset counts. A BRA at
// $8000 to itself has nextPc $8002, distance -2 and offset byte $FE.
void AssemblerState::Branch(std::string_view line, size_t& pos, int64_t nextPc) {
  bool known = false;
  const int64_t target = Expression(line, pos, known);
  int64_t distance = 0;
  if (known) {
    distance = target - nextPc;
    if (distance < -128 || distance > 127) {
      Error("branch out of range: distance " + std::to_string(distance) + " (must be -128 to 127)");
      distance = 0;
    }
  }
  // An unknown or out-of-range target still gives one byte, with offset 0, so the instruction
  // keeps its length and later labels keep their addresses.
  Emit(static_cast<uint8_t>(distance));
}

void AssemblerState::AssembleInstruction(const Instruction& ins, std::string_view line,
                                         size_t pos) {
  const Opcode* inherent = ins.Form(Mode::kInherent);
  if (inherent) {
    // An inherent instruction has no operand field: the rest is comment.
    EmitOpcode(*inherent);
    return;
  }
  if (IsFieldEnd(line, pos)) {
    Error("missing operand");
    return;
  }
  auto badMode = [&](Mode m) {
    Error(std::string("bad addressing mode: ") + std::string(ins.mnemonic) + " has no " +
          ModeName(m) + " form");
  };

  if (const Opcode* rel = ins.Form(Mode::kRelative)) {
    // Worked out before EmitOpcode moves `pc_`: the opcode bytes plus one offset byte.
    const int64_t next = pc_ + OpcodeLength(rel->code) + 1;
    EmitOpcode(*rel);
    Branch(line, pos, next);
    EndOfOperand(line, pos);
    return;
  }

  if (line[pos] == '#') {
    const Opcode* imm = ins.Form(Mode::kImmediate8);
    const bool wide = imm == nullptr;
    if (wide) imm = ins.Form(Mode::kImmediate16);
    if (!imm || ins.kind != Kind::kPlain) return badMode(Mode::kImmediate8);
    ++pos;
    bool known = false;
    const int64_t v = Expression(line, pos, known);
    EndOfOperand(line, pos);
    // The range spans the signed and the unsigned reading: #-1 and #255 both fit in 8 bits and
    // give $FF, #256 does not.
    if (known) InRange(v, wide ? -32768 : -128, wide ? 0xFFFF : 0xFF, wide ? "16 bits" : "8 bits");
    EmitOpcode(*imm);
    if (wide)
      EmitWord(v);
    else
      Emit(static_cast<uint8_t>(v));
    return;
  }

  const char force = line[pos] == '<' || line[pos] == '>' ? line[pos] : 0;
  if (force) ++pos;
  const bool bits = ins.kind != Kind::kPlain;
  int64_t address = 0;
  bool known = true;
  // A bare ",X" has no expression to read; the offset stays 0 and counts as known.
  if (!IndexRegisterAt(line, pos, bits)) address = Expression(line, pos, known);

  if (const int reg = IndexRegisterAt(line, pos, bits)) {
    pos += 2;
    const Mode mode = reg == 'X' ? Mode::kIndexedX : Mode::kIndexedY;
    const Opcode* op = ins.Form(mode);
    if (!op) return badMode(mode);
    if (known) InRange(address, 0, 0xFF, "an indexed offset (0 to 255)");
    EmitOpcode(*op);
    if (bits) return BitOperands(ins, line, pos, address);
    Emit(static_cast<uint8_t>(address));
    EndOfOperand(line, pos);
    return;
  }

  const Opcode* direct = ins.Form(Mode::kDirect);
  const Opcode* extended = ins.Form(Mode::kExtended);
  bool useDirect;
  if (force == '>') {
    useDirect = false;
  } else if (force == '<' || !extended) {
    useDirect = true;
  } else if (!direct) {
    useDirect = false;
  } else if (pass_ == 1 || choiceIndex_ >= directChoices_.size()) {
    // Direct when the address is known in the first pass to lie in page 0;
    // the second pass keeps that choice so that no address moves.
    useDirect = known && address >= 0 && address <= 0xFF;
    if (pass_ == 1) directChoices_.push_back(useDirect);
  } else {
    // Takes the choices back in the order the first pass stored them, so both passes must get here
    // for the same instructions. `LDAA FOO` with FOO set to $10 further down is unknown in pass 1,
    // is stored as extended, and stays three bytes long although pass 2 knows the $10.
    useDirect = directChoices_[choiceIndex_++];
  }
  const Opcode* op = useDirect ? direct : extended;
  // Null when a forced form does not exist: NEG has no direct form for "<", BSET no extended one
  // for ">".
  if (!op) return badMode(useDirect ? Mode::kDirect : Mode::kExtended);
  EmitOpcode(*op);
  if (bits) {
    if (known) InRange(address, 0, 0xFF, "a direct address ($00 to $FF)");
    return BitOperands(ins, line, pos, address);
  }
  if (useDirect) {
    if (known) InRange(address, 0, 0xFF, "a direct address ($00 to $FF)");
    Emit(static_cast<uint8_t>(address));
  } else {
    if (known) InRange(address, 0, 0xFFFF, "an address ($0000 to $FFFF)");
    EmitWord(address);
  }
  EndOfOperand(line, pos);
}

// After the opcode of BSET/BCLR/BRSET/BRCLR: the address or offset byte,
// then the mask ("#" optional) and, for the branches, the target, each
// after a comma or blanks.
void AssemblerState::BitOperands(const Instruction& ins, std::string_view line, size_t pos,
                                 int64_t address) {
  Emit(static_cast<uint8_t>(address));
  SkipSeparator(line, pos);
  if (pos < line.size() && line[pos] == '#') ++pos;
  bool known = false;
  const int64_t mask = Expression(line, pos, known);
  if (known) InRange(mask, -128, 0xFF, "8 bits");
  Emit(static_cast<uint8_t>(mask));
  if (ins.kind == Kind::kBitBranch) {
    SkipSeparator(line, pos);
    // `pc_` is now past the opcode, address and mask, and one more skips the offset byte. A BRSET
    // 0,X at 200 ends at 204, so a target at 0 is -204 away.
    Branch(line, pos, pc_ + 1);
  }
  // `pos` is a copy here, so the caller could not make this check.
  EndOfOperand(line, pos);
}

}  // namespace as11
