// The pinyin syllables of GB2312 level 1. The level-1 characters (rows 16
// to 55) are ordered by their reading, so the first character of each
// syllable is all a syllable needs: its candidates run from its start to
// the next syllable's start.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltrane::input {

class MethodView;

struct SyllableEntry {
  const char* syllable;  // at most 6 lowercase letters; "z{" ends the table
  uint16_t start;        // the character number of its first candidate
};

constexpr int kSyllables = 394;  // entries 1..394; entry 395 is the end marker
extern std::array<SyllableEntry, kSyllables + 1> SyllableTable;

// Fills SyllableTable from its row-and-cell codes QQWW, each turned into
// the character number (QQ - 16) * 94 + WW (1 is B0A1h). Run once at start.
void InitInputTables();

// True when s is a syllable or the beginning of one. A whole syllable fills
// the view's candidates and count, a beginning sets the count to 0; anything
// else leaves both alone. The view's count is shown again in every case but
// the last.
bool SyllableLookup(MethodView& view, const std::string& s);

}  // namespace veltrane::input
