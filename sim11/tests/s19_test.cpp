// Reading S-records and loading them: well-formed records only, memory
// where the chip has it, and the start address a reset takes.
#include <gtest/gtest.h>

#include <cstdio>

#include "sim11/s19.h"

namespace sim11 {
namespace {

// One record with its count and checksum.
std::string Record(char type, uint32_t address, std::vector<uint8_t> data) {
  const int addressBytes = type == '2' || type == '8' ? 3 : type == '3' || type == '7' ? 4 : 2;
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(addressBytes + data.size() + 1)};
  for (int i = addressBytes - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string s = "S";
  s += type;
  char hex[4];
  for (uint8_t b : bytes) {
    sum += b;
    std::snprintf(hex, sizeof hex, "%02X", b);
    s += hex;
  }
  std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(~sum));
  return s + hex + "\n";
}

TEST(S19, ReadsDataAndStartRecords) {
  S19Error e;
  const std::string text = "S00600004844521B\r\n" + Record('1', 0x8000, {0x86, 0x01, 0x39}) +
                           "\r\n" + Record('5', 0x0001, {}) + Record('9', 0x8000, {});
  const auto image = ParseS19(text, e);
  ASSERT_TRUE(image) << e.line << ": " << e.message;
  ASSERT_EQ(image->data.size(), 1u);
  EXPECT_EQ(image->data[0].address, 0x8000u);
  EXPECT_EQ(image->data[0].bytes, (std::vector<uint8_t>{0x86, 0x01, 0x39}));
  EXPECT_EQ(image->data[0].line, 2);
  EXPECT_EQ(image->start, 0x8000u);
  const auto wide = ParseS19(Record('2', 0x012345, {1}) + Record('3', 0x00001234, {2}), e);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->data[0].address, 0x012345u);
  EXPECT_EQ(wide->data[1].address, 0x1234u);
}

TEST(S19, RefusesBrokenRecordsNamingTheLine) {
  const std::string good = Record('1', 0x8000, {0x86, 0x01, 0x39});  // S1068000860139B7
  std::string badSum = good;
  badSum[good.size() - 2] = badSum[good.size() - 2] == '0' ? '1' : '0';
  struct Bad {
    std::string text;
    int line;
    const char* message;
  };
  const Bad bad[] = {
      {badSum, 1, "checksum mismatch"},
      {"S107" + good.substr(4), 1, "byte count does not match the record's length"},
      {"\n" + good.substr(0, 6) + "G" + good.substr(7), 2, "not a hex digit"},
      {good.substr(0, good.size() - 2) + "\n", 1, "odd number of hex digits"},
      {"X" + good.substr(1), 1, "not an S-record"},
      {"S4" + good.substr(2), 1, "unknown record type S4"},
      {Record('9', 0x8000, {1}), 1, "data in a start-address record"},
      {"S1\n", 1, "not an S-record"},
      {"S103\n", 1, "byte count does not match the record's length"},
      {good + "S1 06\n", 2, "odd number of hex digits"},
  };
  for (const Bad& b : bad) {
    S19Error err;
    EXPECT_FALSE(ParseS19(b.text, err)) << b.text;
    EXPECT_EQ(err.line, b.line) << b.text;
    EXPECT_EQ(err.message, b.message) << b.text;
  }
}

TEST(S19, TheStartIsTheResetVectorElseALoadedS9AddressElseTheLowestByte) {
  const std::string code = Record('1', 0x9000, {0x01}) + Record('1', 0x8000, {0x01});
  struct Case {
    std::string text;
    uint16_t pc;
  };
  const Case cases[] = {
      {code + Record('1', 0xFFFE, {0x90, 0x00}) + Record('9', 0x8000, {}), 0x9000},
      {code + Record('9', 0x9000, {}), 0x9000},
      {code + Record('9', 0x4000, {}), 0x8000},  // nothing loaded at $4000
      {code, 0x8000},
  };
  for (const Case& c : cases) {
    S19Error e;
    const auto image = ParseS19(c.text, e);
    ASSERT_TRUE(image) << c.text << e.message;
    Chip chip(ProfileE9(), OperatingMode::kExpanded);
    ASSERT_TRUE(LoadS19(chip, *image, e)) << e.message;
    EXPECT_EQ(chip.Regs().pc, c.pc) << c.text;
  }
}

TEST(S19, ALoadWhereTheChipHasNoMemoryNamesTheAddress) {
  struct Case {
    OperatingMode mode;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {OperatingMode::kExpanded, Record('1', 0x103E, {1, 2}), "address $103E is in the register block"},
      {OperatingMode::kSingleChip, Record('1', 0x01FE, {1, 2, 3}),
       "no memory at $0200 in single-chip mode"},
      {OperatingMode::kExpanded, Record('2', 0xFFFFFF, {1}), "address $FFFFFF is past $FFFF"},
      {OperatingMode::kExpanded, Record('1', 0xFFFF, {1, 2}), "address $010000 is past $FFFF"},
      {OperatingMode::kExpanded, "S00600004844521B\n", "no data records"},
      {OperatingMode::kBootstrap, Record('1', 0x4000, {1}), "no memory at $4000 in bootstrap mode"},
      {OperatingMode::kBootstrap, Record('1', 0xBFFE, {0x80, 0x00}),
       "address $BFFE is in the bootstrap ROM"},
  };
  for (const Case& c : cases) {
    S19Error e;
    const auto image = ParseS19(c.text, e);
    ASSERT_TRUE(image) << c.text << " " << e.message;
    Chip chip(ProfileE9(), c.mode);
    EXPECT_FALSE(LoadS19(chip, *image, e)) << c.text;
    EXPECT_EQ(e.message, c.message) << c.text;
  }
}

TEST(S19, TheLoadedBytesSurviveTheReset) {
  S19Error e;
  const auto image =
      ParseS19(Record('1', 0xB600, {0xAA, 0xBB}) + Record('1', 0xD000, {0x11, 0x22, 0x33, 0x44}), e);
  ASSERT_TRUE(image);
  Chip chip(ProfileE9(), OperatingMode::kSingleChip);
  ASSERT_TRUE(LoadS19(chip, *image, e)) << e.message;
  chip.Reset();
  EXPECT_EQ(chip.Peek(0xB601), 0xBB);
  EXPECT_EQ(chip.Peek(0xD003), 0x44);
  EXPECT_EQ(chip.Regs().pc, 0xB600);
}

}  // namespace
}  // namespace sim11
