// Motorola S-records: reading an S19 file and loading it into a chip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim11/chip.h"

namespace sim11 {

struct S19Record {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
  int line = 0;
};

struct S19Image {
  std::vector<S19Record> data;     // S1, S2, S3 in file order
  std::optional<uint32_t> start;   // S7, S8, S9
};

struct S19Error {
  int line = 0;  // 0: not about one line
  std::string message;
};

// Reads the text of an S19 file: S0 and S5/S6 are checked and passed
// over, every other record must be well formed with a right checksum.
// Blank lines are allowed; lines may end in CR LF.
std::optional<S19Image> ParseS19(std::string_view text, S19Error& error);

// Writes the image's bytes where the chip has memory (an address in the
// register block or the bootstrap ROM, or with no memory in single-chip or
// bootstrap mode, is an error naming it; addresses past $FFFF too) and sets the start address for a reset
// without a reset vector: the S9 address when something was loaded there,
// else the lowest address loaded. Then resets the chip.
bool LoadS19(Chip& chip, const S19Image& image, S19Error& error);

}  // namespace sim11
