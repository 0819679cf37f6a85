// A stand-in for a program run through the COMSPEC interpreter (the
// assembler, an interpreter, a shell): a shell script that writes its
// working directory, its arguments one a line ($0 first) and its
// ignored-signal mask into a record file, then "assembled" on its standard
// output.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veltrane::testing {

struct ProgramRecord {
  bool ran = false;
  std::string dir;
  std::vector<std::string> argv;
  uint64_t ignoredSignals = 0;
};

// `extra` is shell text run after the record is written.
inline void WriteRecorderProgram(const std::filesystem::path& program,
                                 const std::filesystem::path& record,
                                 const std::string& extra = "") {
  std::filesystem::create_directories(program.parent_path());
  std::ofstream(program, std::ios::binary)
      << "#!/bin/sh\n"
         "{ pwd -P; for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done;"
         " sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status; } > '"
      << record.string() << "'\n"
      << extra << "echo assembled\n";
  ::chmod(program.c_str(), 0755);
}

inline ProgramRecord ReadProgramRecord(const std::filesystem::path& record) {
  ProgramRecord r;
  std::ifstream in(record, std::ios::binary);
  if (!in) return r;
  r.ran = true;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 3) return r;
  r.dir = lines.front();
  r.ignoredSignals = std::stoull(lines.back(), nullptr, 16);
  r.argv.assign(lines.begin() + 1, lines.end() - 1);
  return r;
}

}  // namespace veltrane::testing
