/*
 * Checks that a ZeroedMemory block reads as zero, can be written to its last byte, and comes back
 * zeroed after an earlier block was dirtied and released. The parameterised tests cover sizes
 * around the changes in allocation method, while the plain ones cover the empty block and the
 * handing over of ownership by move.
 */
#include "platform/zeroed_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace veltrane::platform {
namespace {

// Also true for an empty range, so the callers check data() for null first.
bool AllZero(const ZeroedMemory& m) {
  return std::all_of(m.data(), m.data() + m.size(), [](uint8_t b) { return b == 0; });
}

// Sizes on both sides of each way the memory is got: from the C heap, in
// whole huge pages, and a block that ends inside its last huge page.
class ZeroedMemorySizes : public testing::TestWithParam<size_t> {};

TEST_P(ZeroedMemorySizes, ReadsAsZeroAndIsWritableToItsLastByte) {
  const size_t size = GetParam();
  ZeroedMemory m(size);
  ASSERT_NE(m.data(), nullptr);
  EXPECT_EQ(m.size(), size);
  EXPECT_TRUE(AllZero(m));
  std::memset(m.data(), 0x5A, size);
  EXPECT_EQ(m.data()[0], 0x5A);
  EXPECT_EQ(m.data()[size - 1], 0x5A);
}

TEST_P(ZeroedMemorySizes, MemoryWrittenAndGivenBackComesAgainAsZero) {
  const size_t size = GetParam();
  for (int round = 0; round < 3; ++round) {
    ZeroedMemory m(size);
    ASSERT_NE(m.data(), nullptr);
    ASSERT_TRUE(AllZero(m)) << "round " << round;
    // Dirties the block just before its destructor runs at the end of the round, so stale bytes
    // would show in the next.
    std::memset(m.data(), 0xFF, size);
  }
}

INSTANTIATE_TEST_SUITE_P(AroundTheWays, ZeroedMemorySizes,
                         testing::Values(size_t{1}, size_t{4096}, ZeroedMemory::kPagedFrom - 1,
                                         ZeroedMemory::kPagedFrom, ZeroedMemory::kHugePage,
                                         ZeroedMemory::kHugePage + 1,
                                         3 * ZeroedMemory::kHugePage / 2 + 4096));

TEST(ZeroedMemory, NothingAskedIsEmpty) {
  ZeroedMemory m(0);
  EXPECT_EQ(m.data(), nullptr);
  EXPECT_EQ(m.size(), 0u);
}

TEST(ZeroedMemory, MovingHandsOverTheBlockAndLeavesTheSourceEmpty) {
  ZeroedMemory a(ZeroedMemory::kHugePage + 10);
  a.data()[7] = 42;
  // Kept from before the move, so that the later comparisons prove the same block changed hands
  // and was not copied.
  uint8_t* const bytes = a.data();
  ZeroedMemory b(std::move(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(b.data(), bytes);
  EXPECT_EQ(b.data()[7], 42);
  ZeroedMemory c(16);
  c = std::move(b);  // c's own small block is given back
  EXPECT_EQ(c.data(), bytes);
  EXPECT_EQ(c.size(), ZeroedMemory::kHugePage + 10);
  EXPECT_EQ(b.data(), nullptr);
}

}  // namespace
}  // namespace veltrane::platform
