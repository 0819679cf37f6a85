// The help file the build made, read straight from the build directory,
// and ways to look into its topics.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "support/whole_file.h"

namespace veltrane::help::testing {

inline const HelpFile& BuiltHelp() {
  static const HelpFile help(
      DecodeHelp(test_support::Slurp(std::filesystem::path(VELTRANE_BUILD_DIR) / kHelpFileName)));
  return help;
}

// The blank-separated words of a text.
inline std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// A..Z become a..z.
inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

inline std::string Text(const Spans& spans) {
  std::string s;
  for (const Span& span : spans) s += span.text;
  return s;
}

// All the text of a topic, blocks one a line.
inline std::string TopicText(const Topic& t) {
  std::string s;
  for (const Block& b : t.blocks) {
    for (const Spans& p : b.parts) s += Text(p) + " ";
    s += "\n";
  }
  return s;
}

// The rows of the first table after the heading `heading`, cells as text.
inline std::vector<std::vector<std::string>> TableAfter(const Topic& t, const std::string& heading) {
  bool seen = false;
  for (const Block& b : t.blocks) {
    if (b.kind == BlockKind::kHeading && !b.parts.empty() && Text(b.parts[0]) == heading) seen = true;
    if (seen && b.kind == BlockKind::kTable) {
      std::vector<std::vector<std::string>> rows;
      for (size_t i = 0; i < b.parts.size(); i += b.columns) {
        std::vector<std::string> row;
        for (size_t c = 0; c < b.columns; ++c) row.push_back(Text(b.parts[i + c]));
        rows.push_back(row);
      }
      return rows;
    }
  }
  return {};
}

}  // namespace veltrane::help::testing
