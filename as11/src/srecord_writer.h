// Motorola S-records: S1 data records of at most 32 bytes and an S9
// record with the start address, lines ending in CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assembler.h"

namespace as11 {

constexpr size_t kMaxRecordData = 32;

// One record: type character ('1' or '9'), 16-bit address, data.
std::string SRecord(char type, uint16_t address, const uint8_t* data, size_t size);

std::string SRecords(const std::vector<Segment>& segments, std::optional<uint16_t> start);

}  // namespace as11
