#include "support/gnu_twin.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace as11::test {

namespace fs = std::filesystem;

namespace {

void Add(std::vector<InstructionCase>& v, std::initializer_list<const char*> names,
         std::initializer_list<Mode> modes) {
  for (const char* n : names)
    for (Mode m : modes) v.push_back({n, m});
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<InstructionCase> InstructionCases() {
  using M = Mode;
  std::vector<InstructionCase> v;
  Add(v, {"TEST", "NOP",  "IDIV", "FDIV", "LSRD", "ASLD", "TAP",  "TPA",  "INX",  "DEX",
          "CLV",  "SEV",  "CLC",  "SEC",  "CLI",  "SEI",  "SBA",  "CBA",  "TAB",  "TBA",
          "DAA",  "ABA",  "TSX",  "INS",  "PULA", "PULB", "DES",  "TXS",  "PSHA", "PSHB",
          "PULX", "RTS",  "ABX",  "RTI",  "PSHX", "MUL",  "WAI",  "SWI",  "XGDX", "STOP",
          "INY",  "DEY",  "TSY",  "TYS",  "PULY", "ABY",  "PSHY", "XGDY", "NEGA", "NEGB",
          "COMA", "COMB", "LSRA", "LSRB", "RORA", "RORB", "ASRA", "ASRB", "ASLA", "ASLB",
          "ROLA", "ROLB", "DECA", "DECB", "INCA", "INCB", "TSTA", "TSTB", "CLRA", "CLRB"},
      {M::kInherent});
  Add(v,
      {"BRA", "BRN", "BHI", "BLS", "BCC", "BCS", "BNE", "BEQ", "BVC", "BVS", "BPL", "BMI", "BGE",
       "BLT", "BGT", "BLE", "BSR"},
      {M::kRelative});
  Add(v, {"SUBA", "CMPA", "SBCA", "ANDA", "BITA", "LDAA", "EORA", "ADCA", "ORAA", "ADDA",
          "SUBB", "CMPB", "SBCB", "ANDB", "BITB", "LDAB", "EORB", "ADCB", "ORAB", "ADDB"},
      {M::kImmediate8, M::kDirect, M::kExtended, M::kIndexedX, M::kIndexedY});
  Add(v, {"STAA", "STAB"}, {M::kDirect, M::kExtended, M::kIndexedX, M::kIndexedY});
  Add(v, {"SUBD", "ADDD", "CPD", "CPX", "CPY", "LDD", "LDS", "LDX", "LDY"},
      {M::kImmediate16, M::kDirect, M::kExtended, M::kIndexedX, M::kIndexedY});
  Add(v, {"STD", "STS", "STX", "STY", "JSR"},
      {M::kDirect, M::kExtended, M::kIndexedX, M::kIndexedY});
  Add(v, {"NEG", "COM", "LSR", "ROR", "ASR", "ASL", "ROL", "DEC", "INC", "TST", "CLR", "JMP"},
      {M::kExtended, M::kIndexedX, M::kIndexedY});
  Add(v, {"BSET", "BCLR", "BRSET", "BRCLR"}, {M::kDirect, M::kIndexedX, M::kIndexedY});
  // The alternative spellings.
  Add(v, {"LSLA", "LSLB", "LSLD"}, {M::kInherent});
  Add(v, {"BHS", "BLO"}, {M::kRelative});
  Add(v, {"LSL"}, {M::kExtended, M::kIndexedX, M::kIndexedY});
  return v;
}

TwinLines Twin(const InstructionCase& c, int n) {
  const std::string label = "L" + std::to_string(n);
  const std::string m = c.mnemonic;
  const std::string g = Lower(m);
  const bool bit = m == "BSET" || m == "BCLR";
  const bool bitBranch = m == "BRSET" || m == "BRCLR";
  // Operand values vary with n so that byte order and operand fields show.
  const unsigned byte = (n * 37 + 0x5A) & 0xFF;
  const unsigned addr = 0x1000 + ((n * 0x0123) & 0xEFFF);
  char hex8[8], hex16[8], gnu8[8], gnu16[8];
  std::snprintf(hex8, sizeof hex8, "$%02X", byte);
  std::snprintf(hex16, sizeof hex16, "$%04X", addr);
  std::snprintf(gnu8, sizeof gnu8, "0x%02x", byte);
  std::snprintf(gnu16, sizeof gnu16, "0x%04x", addr);
  const std::string offset = std::to_string(byte);
  std::string mot, gnu;
  switch (c.mode) {
    case Mode::kInherent:
      mot = m;
      gnu = g;
      break;
    case Mode::kImmediate8:
      mot = m + " #" + hex8;
      gnu = g + " #" + gnu8;
      break;
    case Mode::kImmediate16:
      mot = m + " #" + hex16;
      gnu = g + " #" + gnu16;
      break;
    case Mode::kDirect:
      mot = m + " " + hex8;
      gnu = g + " *" + gnu8;
      break;
    case Mode::kExtended:
      mot = m + " " + hex16;
      gnu = g + " " + gnu16;
      break;
    case Mode::kIndexedX:
    case Mode::kIndexedY: {
      const std::string reg = c.mode == Mode::kIndexedX ? "X" : "Y";
      mot = m + " " + offset + "," + reg;
      gnu = g + " " + offset + "," + Lower(reg);
      break;
    }
    case Mode::kRelative:
      mot = m + " " + label;
      gnu = g + " " + label;
      break;
  }
  if (bit || bitBranch) {
    const std::string mask = std::to_string((n * 11 + 1) & 0xFF);
    mot += ",#" + mask;
    gnu += " #" + mask;
    if (bitBranch) {
      mot += "," + label;
      gnu += " " + label;
    }
  }
  const bool labelled = c.mode == Mode::kRelative || bitBranch;
  return {(labelled ? label : "") + "\t" + mot, (labelled ? label + ":" : "") + "\t" + gnu};
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const fs::path& dir) {
  ProgramResult r;
  char name[] = "/tmp/as11-run-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  r.status = hc11::test::SpawnAndWait(argv, dir, actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
  r.output = ReadWholeFile(name);
  ::unlink(name);
  return r;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const fs::path& dir,
                         const RunLimits& limits) {
  ProgramResult r;
  char name[] = "/tmp/as11-run-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return r;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(127);
    // As a shell would start it, whatever this process does with the signal.
    ::signal(SIGXFSZ, SIG_DFL);
    if (limits.fileSize > 0) {
      const struct rlimit limit = {limits.fileSize, limits.fileSize};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, limits.seconds > 0 ? WNOHANG : 0)) == 0 ||
           (done < 0 && errno == EINTR)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        r.timedOut = true;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (done == pid || r.timedOut)
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(fd);
  r.output = ReadWholeFile(name);
  ::unlink(name);
  return r;
}

ProgramResult As11(const ScratchDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {AS11_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, dir.Path());
}

std::vector<uint8_t> ImageOf(const Assembly& a, uint16_t base) {
  std::vector<uint8_t> image;
  for (const Segment& s : a.segments) {
    if (s.address < base) continue;
    const size_t at = s.address - base;
    if (image.size() < at + s.bytes.size()) image.resize(at + s.bytes.size(), 0);
    std::copy(s.bytes.begin(), s.bytes.end(), image.begin() + static_cast<long>(at));
  }
  return image;
}

Assembly AssembleText(const std::string& source, const AssemblyOptions& options) {
  MemoryReader reader;
  reader.files["TEST.ASM"] = source;
  return Assemble("TEST.ASM", reader, options);
}

TwinLines GeneratedProgram(int lines) {
  const std::vector<InstructionCase> cases = InstructionCases();
  TwinLines p;
  p.motorola = "\tORG\t$0000\n";
  p.gnu = "";
  int n = 0;
  for (int i = 1; i < lines; ++i) {
    if (i % 3 == 0) {
      p.motorola += "* comment line " + std::to_string(i) + "\n";
      p.gnu += "; comment line " + std::to_string(i) + "\n";
      continue;
    }
    const InstructionCase& c = cases[static_cast<size_t>(n) % cases.size()];
    const TwinLines t = Twin(c, n++);
    p.motorola += t.motorola + "\n";
    p.gnu += t.gnu + "\n";
  }
  return p;
}

}  // namespace as11::test
