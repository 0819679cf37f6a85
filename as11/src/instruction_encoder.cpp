// Operands and bytes of the 68HC11's instructions.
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

// ",X" or ",Y" at `pos` (the comma included, blanks allowed after it),
// followed by the end of the field or, for the bit instructions, by their
// next operand. Gives the register and leaves `end` after it.
int IndexRegisterAt(std::string_view line, size_t pos, bool bitOperands, size_t& end) {
  if (pos >= line.size() || line[pos] != ',') return 0;
  const size_t at = SkipBlanks(line, pos + 1);
  if (at >= line.size()) return 0;
  const char r = AsciiUpper(line[at]);
  if (r != 'X' && r != 'Y') return 0;
  if (!IsFieldEnd(line, at + 1) && !(bitOperands && line[at + 1] == ',')) return 0;
  end = at + 1;
  return r;
}

void SkipSeparator(std::string_view line, size_t& pos) {
  pos = SkipBlanks(line, pos);
  if (pos < line.size() && line[pos] == ',') ++pos;
  pos = SkipBlanks(line, pos);
}

}  // namespace

// The form's prefix and opcode; its E cycles go to the listing.
void AssemblerState::EmitOpcode(const hc11::Form& form) {
  if (form.prefix) Emit(form.prefix);
  Emit(form.opcode);
  listed_->cycles = form.cycles;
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
  const hc11::Form* inherent = ins.FormIn(Mode::kInherent);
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

  if (const hc11::Form* rel = ins.FormIn(Mode::kRelative)) {
    const int64_t next = pc_ + rel->length;
    EmitOpcode(*rel);
    Branch(line, pos, next);
    EndOfOperand(line, pos);
    return;
  }

  if (line[pos] == '#') {
    const hc11::Form* imm = ins.FormIn(Mode::kImmediate8);
    const bool wide = imm == nullptr;
    if (wide) imm = ins.FormIn(Mode::kImmediate16);
    if (!imm || ins.kind != Kind::kPlain) return badMode(Mode::kImmediate8);
    ++pos;
    bool known = false;
    const int64_t v = Expression(line, pos, known);
    EndOfOperand(line, pos);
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
  size_t indexEnd = 0;
  if (!IndexRegisterAt(line, pos, bits, indexEnd)) address = Expression(line, pos, known);

  if (const int reg = IndexRegisterAt(line, pos, bits, indexEnd)) {
    pos = indexEnd;
    const Mode mode = reg == 'X' ? Mode::kIndexedX : Mode::kIndexedY;
    const hc11::Form* op = ins.FormIn(mode);
    if (!op) return badMode(mode);
    if (known) InRange(address, 0, 0xFF, "an indexed offset (0 to 255)");
    EmitOpcode(*op);
    if (bits) return BitOperands(ins, line, pos, address);
    Emit(static_cast<uint8_t>(address));
    EndOfOperand(line, pos);
    return;
  }

  const hc11::Form* direct = ins.FormIn(Mode::kDirect);
  const hc11::Form* extended = ins.FormIn(Mode::kExtended);
  bool useDirect;
  if (force == '>') {
    useDirect = false;
  } else if (force == '<' || !extended) {
    useDirect = true;
  } else if (!direct) {
    useDirect = false;
  } else {
    useDirect = ChooseDirect(known, address);
    if (!useDirect && known && address >= 0 && address <= 0xFF && Reporting() && options_.listing)
      listed_->messages.push_back(
          "note: " + Hex(address, 2) +
          (options_.directForward ? " assembled extended: it lay past page 0 in an earlier pass"
                                  : " is a forward reference, assembled extended (-d or OPT D"
                                    " assembles it direct)"));
  }
  const hc11::Form* op = useDirect ? direct : extended;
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

// Direct when the address is known to lie in page 0: in the first pass
// that is a backward reference; the sizing passes (-d) take the forward
// ones at the values the pass before found, and a choice that had to go
// back to extended stays so. The final pass keeps the choice, so that no
// address moves.
bool AssemblerState::ChooseDirect(bool known, int64_t address) {
  const bool fits = known && address >= 0 && address <= 0xFF;
  const size_t i = choiceIndex_++;
  if (phase_ == Phase::kFirst || i >= directChoices_.size()) {
    if (phase_ != Phase::kFinal) {
      directChoices_.push_back(fits);
      lockedExtended_.push_back(false);
      if (phase_ == Phase::kSizing) choicesChanged_ = true;
    }
    return fits;
  }
  if (phase_ == Phase::kSizing && !lockedExtended_[i] && directChoices_[i] != fits) {
    directChoices_[i] = fits;
    lockedExtended_[i] = !fits;
    choicesChanged_ = true;
  }
  return directChoices_[i];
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
