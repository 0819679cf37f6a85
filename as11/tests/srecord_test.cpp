// The S19 file: S1 records of at most 32 data bytes whose checksums hold,
// and the S9 record with the start address.
#include <gtest/gtest.h>

#include "srecord_writer.h"
#include "support/gnu_twin.h"

namespace as11::test {
namespace {

struct Record {
  char type;
  unsigned address;
  std::vector<uint8_t> data;
};

// Parses the records, checking the count and the checksum of each.
std::vector<Record> Parse(const std::string& text) {
  std::vector<Record> records;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "records end in CR LF";
    if (end == std::string::npos) break;
    const std::string line = text.substr(pos, end - pos);
    pos = end + 2;
    EXPECT_EQ(line[0], 'S');
    std::vector<unsigned> bytes;
    for (size_t i = 2; i + 1 < line.size(); i += 2)
      bytes.push_back(static_cast<unsigned>(std::stoul(line.substr(i, 2), nullptr, 16)));
    EXPECT_EQ(line.size() % 2, 0u) << line;
    EXPECT_EQ(bytes.at(0) + 1, bytes.size()) << line;
    unsigned sum = 0;
    for (unsigned b : bytes) sum += b;
    EXPECT_EQ(sum & 0xFF, 0xFFu) << "checksum of " << line;
    Record r{line[1], bytes[1] << 8 | bytes[2], {}};
    for (size_t i = 3; i + 1 < bytes.size(); ++i) r.data.push_back(static_cast<uint8_t>(bytes[i]));
    records.push_back(r);
  }
  return records;
}

TEST(SRecords, SplitLongRunsIntoRecordsOfThirtyTwoBytesWithValidChecksums) {
  std::string source = " ORG $C000\n";
  for (int i = 0; i < 70; ++i) source += " FCB " + std::to_string(i * 7 & 0xFF) + "\n";
  source += " ORG $D000\n FDB $BEEF\n END $C010\n";
  const Assembly a = AssembleText(source);
  ASSERT_EQ(a.errors, 0);
  const std::vector<Record> records = Parse(SRecords(a.segments, a.startAddress));
  ASSERT_EQ(records.size(), 5u);
  const unsigned addresses[] = {0xC000, 0xC020, 0xC040, 0xD000};
  const size_t sizes[] = {32, 32, 6, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i].type, '1');
    EXPECT_EQ(records[i].address, addresses[i]);
    EXPECT_EQ(records[i].data.size(), sizes[i]);
  }
  for (size_t i = 0; i < 70; ++i)
    EXPECT_EQ(records[i / 32].data[i % 32], static_cast<uint8_t>(i * 7));
  EXPECT_EQ(records[3].data, (std::vector<uint8_t>{0xBE, 0xEF}));
  EXPECT_EQ(records[4].type, '9');
  EXPECT_EQ(records[4].address, 0xC010u);
  EXPECT_TRUE(records[4].data.empty());
}

TEST(SRecords, WithoutAStartAddressTheS9RecordPointsAtZero) {
  EXPECT_EQ(SRecords({}, std::nullopt), "S9030000FC\r\n");
  const std::vector<Record> r = Parse(SRecords({{0xFFFE, {0x80, 0x00}}}, std::nullopt));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].address, 0xFFFEu);
  EXPECT_EQ(r[1].address, 0u);
}

}  // namespace
}  // namespace as11::test
