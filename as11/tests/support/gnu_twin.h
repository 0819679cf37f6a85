// Test and benchmark support: every 68HC11 instruction form written out as
// a Motorola-syntax line and its GNU-syntax twin, programs run with their
// output caught, and AS11's assemblies as images. The scratch directories
// and the reference bytes of Debian's m68hc11-as are the hc11 library's
// test support.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler.h"
#include "opcode_table.h"
#include "support/tool_run.h"

namespace as11::test {

using hc11::test::GnuAssemble;
using hc11::test::ReadWholeFile;
using hc11::test::ScratchDir;

// One mnemonic in one addressing mode, as the test suite lists them (on
// its own, not from the assembler's table).
struct InstructionCase {
  std::string mnemonic;
  Mode mode;
};
std::vector<InstructionCase> InstructionCases();

struct TwinLines {
  std::string motorola;
  std::string gnu;
};
// The case as source lines in both syntaxes; `n` makes its labels unique.
TwinLines Twin(const InstructionCase& c, int n);

struct ProgramResult {
  int status = -1;
  std::string output;     // stdout and stderr
  bool timedOut = false;  // killed after RunLimits::seconds
};
// Runs a program (no shell) in `dir` and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::filesystem::path& dir = {});

struct RunLimits {
  // RLIMIT_FSIZE for the program: a write past it fails (or raises
  // SIGXFSZ, left at its default). 0: none.
  uint64_t fileSize = 0;
  // The program is killed after this long. 0: waits for ever.
  int seconds = 0;
};
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         const RunLimits& limits);

// Runs the AS11 binary in `dir`, `args` after its name.
ProgramResult As11(const ScratchDir& dir, const std::vector<std::string>& args);

// The assembly's bytes as one image from `base`, gaps filled with zeros.
std::vector<uint8_t> ImageOf(const Assembly& a, uint16_t base);

// Assembles Motorola source held in memory as "TEST.ASM".
Assembly AssembleText(const std::string& source, const AssemblyOptions& options = {});

// A generated source of `lines` lines (instructions of every kind,
// comments, labels) in both syntaxes, from ORG $0000.
TwinLines GeneratedProgram(int lines);

}  // namespace as11::test
