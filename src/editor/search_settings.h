// What Find and Replace look for and how: one set for the whole program,
// shared by every editor window and kept for the run. The dialogs bind
// their controls straight to these fields.
#pragma once

#include <cstdint>
#include <string>

namespace veltrane::editor {

namespace search {
constexpr uint8_t kForwards = 1;    // direction "顺序"
constexpr uint8_t kBackwards = 2;   // direction "倒序"
constexpr uint8_t kFromCursor = 1;  // origin "光标"
constexpr uint8_t kFromStart = 2;   // origin "文件头"
constexpr int kFindMode = 1;
constexpr int kReplaceMode = 2;
}  // namespace search

struct SearchSettings {
  std::string searchText;
  std::string replaceText;
  uint8_t caseSensitive = 0;    // 0: ASCII letters match either case
  uint8_t wholeWords = 0;       // a match may not touch a word byte on either side
  uint8_t inBlock = 0;          // only the lines of the block
  uint8_t promptOnReplace = 1;  // ask before each replacement
  uint8_t direction = search::kForwards;
  uint8_t origin = search::kFromCursor;
};

extern SearchSettings TheSearchSettings;

// Back to the built-in defaults (program start).
void ResetSearchSettings();

}  // namespace veltrane::editor
