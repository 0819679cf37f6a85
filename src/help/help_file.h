// The help file as the program holds it: its topics, found by id, by the
// words Topic search looks up, and in the Index's order. It is read from
// VELTHELP.HLP in the program's directory the first time help is asked
// for; a missing or damaged file is reported and asked for again next time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "help/help_format.h"

namespace veltrane::help {

constexpr const char* kHelpFileName = "VELTHELP.HLP";
// Larger than any help file the build makes; a bigger one is not read.
constexpr uint32_t kMaxHelpFileBytes = 16u << 20;

class HelpFile {
 public:
  // Takes decoded topics (or the fault that kept them from being read).
  explicit HelpFile(DecodedHelp decoded);

  bool Ok() const { return fault_ == HelpFault::kNone; }
  HelpFault Fault() const { return fault_; }
  const std::vector<Topic>& Topics() const { return topics_; }
  // nullptr when there is no such topic.
  const Topic* Find(const std::string& id) const;
  // The topic a word (upper case) names, or nullptr.
  const Topic* FindKey(const std::string& word) const;
  // Every topic ordered by title as the Index lists them (letters without
  // regard to case, so "as11" sorts with "AS11").
  const std::vector<const Topic*>& Sorted() const { return sorted_; }

 private:
  HelpFault fault_;
  std::vector<Topic> topics_;
  std::map<std::string, size_t> byId_;
  std::map<std::string, size_t> byKey_;
  std::vector<const Topic*> sorted_;
};

// Reads and decodes the help file at a DOS path (kMissing when it cannot be
// opened, kNotHelp or kDamaged for what it holds).
HelpFile ReadHelpFile(const std::string& dosPath);

// A whole small file through DOS, or nothing when it cannot be opened or
// read, or holds more than `maxBytes`.
std::optional<std::string> ReadDosFile(const std::string& dosPath, uint32_t maxBytes);

// The program's help: read on first use from the program directory, and
// read again while it could not be read.
const HelpFile& TheHelp();
// Forgets the help read so far (tests, and a new program directory).
void ForgetHelp();

// What the user is told when the help cannot be used (GB2312).
std::string HelpFaultText(HelpFault fault);

}  // namespace veltrane::help
