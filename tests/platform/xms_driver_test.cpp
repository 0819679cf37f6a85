/*
 * Exercises an extended-memory driver through its public calls: blocks are allocated by size in
 * KB, filled and read back with move requests, then freed. ReadBlock and WriteBlock wrap a move
 * with ordinary memory on the other side, so a test names just a handle, an offset and bytes. The
 * parameterised tests repeat their checks for each listed block size; the plain ones cover a move
 * between two blocks and a block of no size. Every test builds its own driver, so no handles carry
 * over.
 */
#include "platform/xms_driver.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrane::platform {
namespace {

// The block's bytes as a move out of it to conventional memory shows them.
std::vector<uint8_t> ReadBlock(XmsDriver& xms, uint16_t handle, uint32_t offset, uint32_t length) {
  // Filled with 0xEE so that a move that reports success without copying cannot pass for a zeroed
  // block.
  std::vector<uint8_t> out(length, 0xEE);
  XmsMoveRequest get;
  get.length = length;
  get.sourceHandle = handle;
  get.sourceOffset = offset;
  get.destPointer = out.data();
  // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function that
  // returns a value.
  EXPECT_EQ(xms.Move(get), XmsDriver::kOk);
  return out;
}

uint8_t WriteBlock(XmsDriver& xms, uint16_t handle, uint32_t offset,
                   const std::vector<uint8_t>& bytes) {
  XmsMoveRequest put;
  put.length = static_cast<uint32_t>(bytes.size());
  static const uint8_t kNothing = 0;  // an empty move still names its source
  // An empty vector's data() may be null, so the static byte supplies a real address.
  put.sourcePointer = bytes.empty() ? &kNothing : bytes.data();
  put.destHandle = handle;
  put.destOffset = offset;
  return xms.Move(put);
}

bool AllZero(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes)
    if (b != 0) return false;
  return true;
}

// Block sizes in KB: a small one, one just under and one at the size where
// blocks get pages of their own, and the editor's store for a 30000-line file.
class XmsBlockSizes : public testing::TestWithParam<uint16_t> {};

TEST_P(XmsBlockSizes, ANewBlockIsZeroEverywhere) {
  XmsDriver xms(16384);
  const uint16_t kb = GetParam();
  const uint16_t h = xms.Allocate(kb);
  ASSERT_NE(h, 0);
  EXPECT_TRUE(AllZero(ReadBlock(xms, h, 0, kb * 1024u)));
}

TEST_P(XmsBlockSizes, MovesReachTheLastWordAndNoFurther) {
  XmsDriver xms(16384);
  const uint16_t kb = GetParam();
  const uint32_t size = kb * 1024u;
  const uint16_t h = xms.Allocate(kb);
  ASSERT_NE(h, 0);
  EXPECT_EQ(WriteBlock(xms, h, size - 4, {1, 2, 3, 4}), XmsDriver::kOk);
  EXPECT_EQ(ReadBlock(xms, h, size - 6, 6), (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
  // Four bytes from size - 2 would end two past the block: for 1 KB, offsets 1022 to 1025.
  EXPECT_EQ(WriteBlock(xms, h, size - 2, {9, 9, 9, 9}), XmsDriver::kBadDestOffset);
  EXPECT_EQ(WriteBlock(xms, h, size, {9, 9}), XmsDriver::kBadDestOffset);
  // The offset is checked even when nothing is moved: size itself is accepted for an empty move,
  // size + 2 is not.
  EXPECT_EQ(WriteBlock(xms, h, size + 2, {}), XmsDriver::kBadDestOffset);
  EXPECT_EQ(WriteBlock(xms, h, size, {}), XmsDriver::kOk);  // an empty move at the very end

  std::vector<uint8_t> back(4);
  XmsMoveRequest get;
  get.length = 4;
  get.sourceHandle = h;
  get.sourceOffset = size - 2;
  get.destPointer = back.data();
  EXPECT_EQ(xms.Move(get), XmsDriver::kBadSourceOffset);
  // The refused moves left the end as it was.
  EXPECT_EQ(ReadBlock(xms, h, size - 4, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_P(XmsBlockSizes, AFreedBlockComesBackZeroWhenAllocatedAgain) {
  XmsDriver xms(16384);
  const uint16_t kb = GetParam();
  const uint32_t size = kb * 1024u;
  // Later rounds can be given the memory that the round before filled with 0xA5, so zeros there
  // show that reuse clears it.
  for (int round = 0; round < 3; ++round) {
    const uint16_t h = xms.Allocate(kb);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(AllZero(ReadBlock(xms, h, 0, size))) << "round " << round;
    EXPECT_EQ(WriteBlock(xms, h, 0, std::vector<uint8_t>(size, 0xA5)), XmsDriver::kOk);
    EXPECT_EQ(xms.Free(h), XmsDriver::kOk);
    EXPECT_EQ(xms.BlockSizeKb(h), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, XmsBlockSizes,
                         testing::Values(uint16_t{1}, uint16_t{1023}, uint16_t{1024},
                                         uint16_t{3575}));

TEST(XmsDriver, MovesBetweenTwoBlocksKeepTheirNeighboursZero) {
  XmsDriver xms(16384);
  const uint16_t big = xms.Allocate(4096);
  const uint16_t small = xms.Allocate(2);
  ASSERT_NE(big, 0);
  ASSERT_NE(small, 0);
  EXPECT_EQ(WriteBlock(xms, small, 0, {7, 7, 8, 8}), XmsDriver::kOk);
  XmsMoveRequest across;
  across.length = 4;
  across.sourceHandle = small;
  across.destHandle = big;
  // The last four bytes of the 4096 KB block, offsets 4194300 to 4194303.
  across.destOffset = 4096u * 1024 - 4;
  EXPECT_EQ(xms.Move(across), XmsDriver::kOk);
  EXPECT_EQ(ReadBlock(xms, big, 4096u * 1024 - 8, 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 7, 7, 8, 8}));
  EXPECT_TRUE(AllZero(ReadBlock(xms, big, 0, 4096u * 1024 - 4)));
  EXPECT_EQ(xms.Free(big), XmsDriver::kOk);
  // The source block is still allocated, so the refusal must name the destination handle.
  EXPECT_EQ(xms.Move(across), XmsDriver::kBadDestHandle);
}

TEST(XmsDriver, AZeroSizedBlockTakesAHandleButNoBytes) {
  XmsDriver xms(64);
  const uint16_t h = xms.Allocate(0);
  ASSERT_NE(h, 0);
  // The whole 64 KB stays free although a handle is in use.
  EXPECT_EQ(xms.TotalFreeKb(), 64);
  EXPECT_EQ(WriteBlock(xms, h, 0, {}), XmsDriver::kOk);
  EXPECT_EQ(WriteBlock(xms, h, 0, {1, 2}), XmsDriver::kBadDestOffset);
  EXPECT_EQ(xms.Free(h), XmsDriver::kOk);
}

}  // namespace
}  // namespace veltrane::platform
