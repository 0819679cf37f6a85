#include "hc11/instruction_set.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hc11 {

namespace {

using M = Mode;

// What each mnemonic does: its CCR effects written S X H I N Z V C with
// '-' unchanged, '0' cleared, '1' set, '*' changed, 'v' cleared only and
// '?' undefined, and the operation.
struct Meaning {
  std::string_view mnemonic;
  std::string_view flags;
  std::string_view operation;
};

constexpr Meaning kMeanings[] = {
    {"ABA", "--*-****", "A + B -> A"},
    {"ABX", "--------", "X + (00:B) -> X"},
    {"ABY", "--------", "Y + (00:B) -> Y"},
    {"ADCA", "--*-****", "A + M + C -> A"},
    {"ADCB", "--*-****", "B + M + C -> B"},
    {"ADDA", "--*-****", "A + M -> A"},
    {"ADDB", "--*-****", "B + M -> B"},
    {"ADDD", "----****", "D + (M:M+1) -> D"},
    {"ANDA", "----**0-", "A & M -> A"},
    {"ANDB", "----**0-", "B & M -> B"},
    {"ASL", "----****", "C <- M[7..0] <- 0"},
    {"ASLA", "----****", "C <- A[7..0] <- 0"},
    {"ASLB", "----****", "C <- B[7..0] <- 0"},
    {"ASLD", "----****", "C <- D[15..0] <- 0"},
    {"ASR", "----****", "M[7] -> M[7..0] -> C"},
    {"ASRA", "----****", "A[7] -> A[7..0] -> C"},
    {"ASRB", "----****", "B[7] -> B[7..0] -> C"},
    {"BCC", "--------", "branch if C = 0"},
    {"BCLR", "----**0-", "M & ~mask -> M"},
    {"BCS", "--------", "branch if C = 1"},
    {"BEQ", "--------", "branch if Z = 1"},
    {"BGE", "--------", "branch if N ^ V = 0"},
    {"BGT", "--------", "branch if Z | (N ^ V) = 0"},
    {"BHI", "--------", "branch if C | Z = 0"},
    {"BITA", "----**0-", "A & M"},
    {"BITB", "----**0-", "B & M"},
    {"BLE", "--------", "branch if Z | (N ^ V) = 1"},
    {"BLS", "--------", "branch if C | Z = 1"},
    {"BLT", "--------", "branch if N ^ V = 1"},
    {"BMI", "--------", "branch if N = 1"},
    {"BNE", "--------", "branch if Z = 0"},
    {"BPL", "--------", "branch if N = 0"},
    {"BRA", "--------", "branch always"},
    {"BRCLR", "--------", "branch if M & mask = 0"},
    {"BRN", "--------", "branch never"},
    {"BRSET", "--------", "branch if ~M & mask = 0"},
    {"BSET", "----**0-", "M | mask -> M"},
    {"BSR", "--------", "push PC, branch to subroutine"},
    {"BVC", "--------", "branch if V = 0"},
    {"BVS", "--------", "branch if V = 1"},
    {"CBA", "----****", "A - B"},
    {"CLC", "-------0", "0 -> C"},
    {"CLI", "---0----", "0 -> I"},
    {"CLR", "----0100", "0 -> M"},
    {"CLRA", "----0100", "0 -> A"},
    {"CLRB", "----0100", "0 -> B"},
    {"CLV", "------0-", "0 -> V"},
    {"CMPA", "----****", "A - M"},
    {"CMPB", "----****", "B - M"},
    {"COM", "----**01", "$FF - M -> M"},
    {"COMA", "----**01", "$FF - A -> A"},
    {"COMB", "----**01", "$FF - B -> B"},
    {"CPD", "----****", "D - (M:M+1)"},
    {"CPX", "----****", "X - (M:M+1)"},
    {"CPY", "----****", "Y - (M:M+1)"},
    {"DAA", "----**?*", "decimal adjust A"},
    {"DEC", "----***-", "M - 1 -> M"},
    {"DECA", "----***-", "A - 1 -> A"},
    {"DECB", "----***-", "B - 1 -> B"},
    {"DES", "--------", "SP - 1 -> SP"},
    {"DEX", "-----*--", "X - 1 -> X"},
    {"DEY", "-----*--", "Y - 1 -> Y"},
    {"EORA", "----**0-", "A ^ M -> A"},
    {"EORB", "----**0-", "B ^ M -> B"},
    {"FDIV", "-----***", "D / X -> X, remainder -> D (fractional)"},
    {"IDIV", "-----*0*", "D / X -> X, remainder -> D"},
    {"INC", "----***-", "M + 1 -> M"},
    {"INCA", "----***-", "A + 1 -> A"},
    {"INCB", "----***-", "B + 1 -> B"},
    {"INS", "--------", "SP + 1 -> SP"},
    {"INX", "-----*--", "X + 1 -> X"},
    {"INY", "-----*--", "Y + 1 -> Y"},
    {"JMP", "--------", "address -> PC"},
    {"JSR", "--------", "push PC, address -> PC"},
    {"LDAA", "----**0-", "M -> A"},
    {"LDAB", "----**0-", "M -> B"},
    {"LDD", "----**0-", "(M:M+1) -> D"},
    {"LDS", "----**0-", "(M:M+1) -> SP"},
    {"LDX", "----**0-", "(M:M+1) -> X"},
    {"LDY", "----**0-", "(M:M+1) -> Y"},
    {"LSR", "----0***", "0 -> M[7..0] -> C"},
    {"LSRA", "----0***", "0 -> A[7..0] -> C"},
    {"LSRB", "----0***", "0 -> B[7..0] -> C"},
    {"LSRD", "----0***", "0 -> D[15..0] -> C"},
    {"MUL", "-------*", "A * B -> D"},
    {"NEG", "----****", "0 - M -> M"},
    {"NEGA", "----****", "0 - A -> A"},
    {"NEGB", "----****", "0 - B -> B"},
    {"NOP", "--------", "no operation"},
    {"ORAA", "----**0-", "A | M -> A"},
    {"ORAB", "----**0-", "B | M -> B"},
    {"PSHA", "--------", "A -> (SP), SP - 1 -> SP"},
    {"PSHB", "--------", "B -> (SP), SP - 1 -> SP"},
    {"PSHX", "--------", "X -> (SP-1:SP), SP - 2 -> SP"},
    {"PSHY", "--------", "Y -> (SP-1:SP), SP - 2 -> SP"},
    {"PULA", "--------", "SP + 1 -> SP, (SP) -> A"},
    {"PULB", "--------", "SP + 1 -> SP, (SP) -> B"},
    {"PULX", "--------", "SP + 2 -> SP, (SP-1:SP) -> X"},
    {"PULY", "--------", "SP + 2 -> SP, (SP-1:SP) -> Y"},
    {"ROL", "----****", "C <- M[7..0] <- C"},
    {"ROLA", "----****", "C <- A[7..0] <- C"},
    {"ROLB", "----****", "C <- B[7..0] <- C"},
    {"ROR", "----****", "C -> M[7..0] -> C"},
    {"RORA", "----****", "C -> A[7..0] -> C"},
    {"RORB", "----****", "C -> B[7..0] -> C"},
    {"RTI", "*v******", "pull CCR, B, A, X, Y, PC"},
    {"RTS", "--------", "pull PC"},
    {"SBA", "----****", "A - B -> A"},
    {"SBCA", "----****", "A - M - C -> A"},
    {"SBCB", "----****", "B - M - C -> B"},
    {"SEC", "-------1", "1 -> C"},
    {"SEI", "---1----", "1 -> I"},
    {"SEV", "------1-", "1 -> V"},
    {"STAA", "----**0-", "A -> M"},
    {"STAB", "----**0-", "B -> M"},
    {"STD", "----**0-", "A -> M, B -> M+1"},
    {"STOP", "--------", "stop the clocks"},
    {"STS", "----**0-", "SP -> (M:M+1)"},
    {"STX", "----**0-", "X -> (M:M+1)"},
    {"STY", "----**0-", "Y -> (M:M+1)"},
    {"SUBA", "----****", "A - M -> A"},
    {"SUBB", "----****", "B - M -> B"},
    {"SUBD", "----****", "D - (M:M+1) -> D"},
    {"SWI", "---1----", "push registers, 1 -> I, SWI vector -> PC"},
    {"TAB", "----**0-", "A -> B"},
    {"TAP", "*v******", "A -> CCR"},
    {"TBA", "----**0-", "B -> A"},
    {"TEST", "--------", "count the address bus (test modes only)"},
    {"TPA", "--------", "CCR -> A"},
    {"TST", "----**00", "M - 0"},
    {"TSTA", "----**00", "A - 0"},
    {"TSTB", "----**00", "B - 0"},
    {"TSX", "--------", "SP + 1 -> X"},
    {"TSY", "--------", "SP + 1 -> Y"},
    {"TXS", "--------", "X - 1 -> SP"},
    {"TYS", "--------", "Y - 1 -> SP"},
    {"WAI", "--------", "push registers, wait for an interrupt"},
    {"XGDX", "--------", "D <-> X"},
    {"XGDY", "--------", "D <-> Y"},
};

// clang-format off
constexpr Alias kAliases[] = {
    {"LSLA", "ASLA"}, {"LSLB", "ASLB"}, {"LSL", "ASL"},
    {"LSLD", "ASLD"}, {"BHS", "BCC"},   {"BLO", "BCS"},
    // Other assemblers' spellings: CMPD, LDAD and STAD for the 16-bit
    // forms, and the A accumulator's operations without their A.
    {"CMPD", "CPD"},  {"LDAD", "LDD"},  {"STAD", "STD"},
    {"LDA", "LDAA"},  {"STA", "STAA"},  {"ADD", "ADDA"},  {"SUB", "SUBA"},
    {"CMP", "CMPA"},  {"AND", "ANDA"},  {"ORA", "ORAA"},  {"EOR", "EORA"},
    {"BIT", "BITA"},  {"ADC", "ADCA"},  {"SBC", "SBCA"},
};
// clang-format on

Effect EffectOf(char c) {
  switch (c) {
    case '0':
      return Effect::kCleared;
    case '1':
      return Effect::kSet;
    case '*':
      return Effect::kChanged;
    case 'v':
      return Effect::kClearedOnly;
    case '?':
      return Effect::kUndefined;
    default:
      return Effect::kUnchanged;
  }
}

const Meaning& MeaningOf(std::string_view mnemonic) {
  for (const Meaning& m : kMeanings)
    if (m.mnemonic == mnemonic) return m;
  static const Meaning kNone{"", "--------", ""};
  return kNone;
}

Kind KindOf(std::string_view m) {
  if (m == "BSET" || m == "BCLR") return Kind::kBit;
  if (m == "BRSET" || m == "BRCLR") return Kind::kBitBranch;
  return Kind::kPlain;
}

// The opcode map a page prefix selects: 0 for page 1 (no prefix) to 3 for
// page 4; -1 for a byte that is no prefix.
int PageOf(uint8_t prefix) {
  switch (prefix) {
    case 0:
      return 0;
    case kPage2:
      return 1;
    case kPage3:
      return 2;
    case kPage4:
      return 3;
    default:
      return -1;
  }
}

struct Builder {
  std::vector<Form> rows;
  void Add(std::string_view m, Mode mode, uint16_t code, uint8_t cycles) {
    const Meaning& meaning = MeaningOf(m);
    Form f{};
    f.mnemonic = m;
    f.mode = mode;
    f.kind = KindOf(m);
    f.prefix = static_cast<uint8_t>(code >> 8);
    f.opcode = static_cast<uint8_t>(code);
    f.length = static_cast<uint8_t>((f.prefix ? 2 : 1) + OperandLength(mode, f.kind));
    f.cycles = cycles;
    for (int i = 0; i < 8; ++i) f.flags[i] = EffectOf(meaning.flags[i]);
    f.operation = meaning.operation;
    rows.push_back(f);
  }
  // Immediate, direct, indexed X, extended, indexed Y; a code of 0 is a
  // mode the instruction does not have.
  void Memory(std::string_view m, Mode imm, uint16_t i, uint16_t d, uint16_t x, uint16_t e,
              uint16_t y, const uint8_t (&c)[5]) {
    if (i) Add(m, imm, i, c[0]);
    if (d) Add(m, M::kDirect, d, c[1]);
    if (x) Add(m, M::kIndexedX, x, c[2]);
    if (e) Add(m, M::kExtended, e, c[3]);
    if (y) Add(m, M::kIndexedY, y, c[4]);
  }
};

std::vector<Form> BuildTable() {
  Builder b;
  struct Inh {
    std::string_view m;
    uint16_t code;
    uint8_t cycles;
  };
  static constexpr Inh kInherent[] = {
      {"TEST", 0x00, 0},   {"NOP", 0x01, 2},   {"IDIV", 0x02, 41},  {"FDIV", 0x03, 41},
      {"LSRD", 0x04, 3},   {"ASLD", 0x05, 3},  {"TAP", 0x06, 2},    {"TPA", 0x07, 2},
      {"INX", 0x08, 3},    {"DEX", 0x09, 3},   {"CLV", 0x0A, 2},    {"SEV", 0x0B, 2},
      {"CLC", 0x0C, 2},    {"SEC", 0x0D, 2},   {"CLI", 0x0E, 2},    {"SEI", 0x0F, 2},
      {"SBA", 0x10, 2},    {"CBA", 0x11, 2},   {"TAB", 0x16, 2},    {"TBA", 0x17, 2},
      {"DAA", 0x19, 2},    {"ABA", 0x1B, 2},   {"TSX", 0x30, 3},    {"INS", 0x31, 3},
      {"PULA", 0x32, 4},   {"PULB", 0x33, 4},  {"DES", 0x34, 3},    {"TXS", 0x35, 3},
      {"PSHA", 0x36, 3},   {"PSHB", 0x37, 3},  {"PULX", 0x38, 5},   {"RTS", 0x39, 5},
      {"ABX", 0x3A, 3},    {"RTI", 0x3B, 12},  {"PSHX", 0x3C, 4},   {"MUL", 0x3D, 10},
      {"WAI", 0x3E, 14},   {"SWI", 0x3F, 14},  {"XGDX", 0x8F, 3},   {"STOP", 0xCF, 2},
      {"INY", 0x1808, 4},  {"DEY", 0x1809, 4}, {"TSY", 0x1830, 4},  {"TYS", 0x1835, 4},
      {"PULY", 0x1838, 6}, {"ABY", 0x183A, 4}, {"PSHY", 0x183C, 5}, {"XGDY", 0x188F, 4},
  };
  for (const Inh& i : kInherent) b.Add(i.m, M::kInherent, i.code, i.cycles);

  static constexpr std::string_view kBranches[] = {"BRA", "BRN", "BHI", "BLS", "BCC", "BCS",
                                                   "BNE", "BEQ", "BVC", "BVS", "BPL", "BMI",
                                                   "BGE", "BLT", "BGT", "BLE"};
  for (int n = 0; n < 16; ++n) b.Add(kBranches[n], M::kRelative, static_cast<uint16_t>(0x20 + n), 3);
  b.Add("BSR", M::kRelative, 0x8D, 6);

  // Read-modify-write on memory (indexed and extended only) and on the
  // accumulators.
  struct Rmw {
    std::string_view mem, a, b;
    uint8_t n;
  };
  static constexpr Rmw kRmw[] = {
      {"NEG", "NEGA", "NEGB", 0x0}, {"COM", "COMA", "COMB", 0x3}, {"LSR", "LSRA", "LSRB", 0x4},
      {"ROR", "RORA", "RORB", 0x6}, {"ASR", "ASRA", "ASRB", 0x7}, {"ASL", "ASLA", "ASLB", 0x8},
      {"ROL", "ROLA", "ROLB", 0x9}, {"DEC", "DECA", "DECB", 0xA}, {"INC", "INCA", "INCB", 0xC},
      {"TST", "TSTA", "TSTB", 0xD}, {"CLR", "CLRA", "CLRB", 0xF},
  };
  for (const Rmw& r : kRmw) {
    b.Add(r.a, M::kInherent, 0x40 | r.n, 2);
    b.Add(r.b, M::kInherent, 0x50 | r.n, 2);
    b.Memory(r.mem, M::kImmediate8, 0, 0, 0x60 | r.n, 0x70 | r.n, 0x1860 | r.n, {0, 0, 6, 6, 7});
  }
  b.Memory("JMP", M::kImmediate8, 0, 0, 0x6E, 0x7E, 0x186E, {0, 0, 3, 3, 4});

  // Eight-bit accumulator operations: column n of the A (8x-Bx) and
  // B (Cx-Fx) halves of the map.
  struct Alu {
    std::string_view a, b;
    uint8_t n;
  };
  static constexpr Alu kAlu[] = {
      {"SUBA", "SUBB", 0x0}, {"CMPA", "CMPB", 0x1}, {"SBCA", "SBCB", 0x2}, {"ANDA", "ANDB", 0x4},
      {"BITA", "BITB", 0x5}, {"LDAA", "LDAB", 0x6}, {"EORA", "EORB", 0x8}, {"ADCA", "ADCB", 0x9},
      {"ORAA", "ORAB", 0xA}, {"ADDA", "ADDB", 0xB},
  };
  for (const Alu& a : kAlu) {
    b.Memory(a.a, M::kImmediate8, 0x80 | a.n, 0x90 | a.n, 0xA0 | a.n, 0xB0 | a.n, 0x18A0 | a.n,
             {2, 3, 4, 4, 5});
    b.Memory(a.b, M::kImmediate8, 0xC0 | a.n, 0xD0 | a.n, 0xE0 | a.n, 0xF0 | a.n, 0x18E0 | a.n,
             {2, 3, 4, 4, 5});
  }
  b.Memory("STAA", M::kImmediate8, 0, 0x97, 0xA7, 0xB7, 0x18A7, {0, 3, 4, 4, 5});
  b.Memory("STAB", M::kImmediate8, 0, 0xD7, 0xE7, 0xF7, 0x18E7, {0, 3, 4, 4, 5});

  // Sixteen-bit operations.
  constexpr Mode I16 = M::kImmediate16;
  b.Memory("SUBD", I16, 0x83, 0x93, 0xA3, 0xB3, 0x18A3, {4, 5, 6, 6, 7});
  b.Memory("ADDD", I16, 0xC3, 0xD3, 0xE3, 0xF3, 0x18E3, {4, 5, 6, 6, 7});
  b.Memory("CPD", I16, 0x1A83, 0x1A93, 0x1AA3, 0x1AB3, 0xCDA3, {5, 6, 7, 7, 7});
  b.Memory("CPX", I16, 0x8C, 0x9C, 0xAC, 0xBC, 0xCDAC, {4, 5, 6, 6, 7});
  b.Memory("CPY", I16, 0x188C, 0x189C, 0x1AAC, 0x18BC, 0x18AC, {5, 6, 7, 7, 7});
  b.Memory("LDD", I16, 0xCC, 0xDC, 0xEC, 0xFC, 0x18EC, {3, 4, 5, 5, 6});
  b.Memory("LDS", I16, 0x8E, 0x9E, 0xAE, 0xBE, 0x18AE, {3, 4, 5, 5, 6});
  b.Memory("LDX", I16, 0xCE, 0xDE, 0xEE, 0xFE, 0xCDEE, {3, 4, 5, 5, 6});
  b.Memory("LDY", I16, 0x18CE, 0x18DE, 0x1AEE, 0x18FE, 0x18EE, {4, 5, 6, 6, 6});
  b.Memory("STD", I16, 0, 0xDD, 0xED, 0xFD, 0x18ED, {0, 4, 5, 5, 6});
  b.Memory("STS", I16, 0, 0x9F, 0xAF, 0xBF, 0x18AF, {0, 4, 5, 5, 6});
  b.Memory("STX", I16, 0, 0xDF, 0xEF, 0xFF, 0xCDEF, {0, 4, 5, 5, 6});
  b.Memory("STY", I16, 0, 0x18DF, 0x1AEF, 0x18FF, 0x18EF, {0, 5, 6, 6, 6});
  b.Memory("JSR", I16, 0, 0x9D, 0xAD, 0xBD, 0x18AD, {0, 5, 6, 6, 7});

  // Bit manipulation: direct, indexed X and indexed Y.
  b.Memory("BSET", I16, 0, 0x14, 0x1C, 0, 0x181C, {0, 6, 7, 0, 8});
  b.Memory("BCLR", I16, 0, 0x15, 0x1D, 0, 0x181D, {0, 6, 7, 0, 8});
  b.Memory("BRSET", I16, 0, 0x12, 0x1E, 0, 0x181E, {0, 6, 7, 0, 8});
  b.Memory("BRCLR", I16, 0, 0x13, 0x1F, 0, 0x181F, {0, 6, 7, 0, 8});

  std::stable_sort(b.rows.begin(), b.rows.end(), [](const Form& x, const Form& y) {
    return PageOf(x.prefix) != PageOf(y.prefix) ? PageOf(x.prefix) < PageOf(y.prefix)
                                                : x.opcode < y.opcode;
  });
  return std::move(b.rows);
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

struct Index {
  std::vector<Form> table = BuildTable();
  // Per page, the index into `table` + 1 of each opcode; 0: none.
  uint16_t map[4][256] = {};
  Index() {
    for (size_t i = 0; i < table.size(); ++i) {
      const Form& f = table[i];
      map[PageOf(f.prefix)][f.opcode] = static_cast<uint16_t>(i + 1);
    }
  }
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

std::string_view Canonical(const std::string& upper) {
  for (const Alias& a : kAliases)
    if (a.spelling == upper) return a.canonical;
  return {};
}

}  // namespace

Effect Form::FlagEffect(CcrBit bit) const {
  for (int i = 0; i < 8; ++i)
    if ((0x80 >> i) == bit) return flags[i];
  return Effect::kUnchanged;
}

int OperandLength(Mode mode, Kind kind) {
  int n = 0;
  switch (mode) {
    case Mode::kInherent:
      n = 0;
      break;
    case Mode::kImmediate8:
    case Mode::kDirect:
    case Mode::kIndexedX:
    case Mode::kIndexedY:
    case Mode::kRelative:
      n = 1;
      break;
    case Mode::kImmediate16:
    case Mode::kExtended:
      n = 2;
      break;
  }
  if (kind == Kind::kBit) n += 1;
  if (kind == Kind::kBitBranch) n += 2;
  return n;
}

std::span<const Form> AllForms() { return TheIndex().table; }

const Form* FormAt(uint8_t prefix, uint8_t opcode) {
  const int page = PageOf(prefix);
  if (page < 0) return nullptr;
  const Index& index = TheIndex();
  const uint16_t at = index.map[page][opcode];
  return at ? &index.table[at - 1] : nullptr;
}

const Form* FindForm(std::string_view mnemonic, Mode mode) {
  if (mnemonic.empty() || mnemonic.size() > 8) return nullptr;
  const std::string upper = Upper(mnemonic);
  std::string_view name = Canonical(upper);
  if (name.empty()) name = upper;
  for (const Form& f : TheIndex().table)
    if (f.mnemonic == name && f.mode == mode) return &f;
  return nullptr;
}

bool IsMnemonic(std::string_view mnemonic) {
  if (mnemonic.empty() || mnemonic.size() > 8) return false;
  const std::string upper = Upper(mnemonic);
  if (!Canonical(upper).empty()) return true;
  for (const Form& f : TheIndex().table)
    if (f.mnemonic == upper) return true;
  return false;
}

std::span<const Alias> AllAliases() { return kAliases; }

}  // namespace hc11
