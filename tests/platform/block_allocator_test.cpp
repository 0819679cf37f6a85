#include "platform/block_allocator.h"

#include <gtest/gtest.h>

namespace veltrane::platform {
namespace {

TEST(BlockAllocator, FirstFitFragmentsAndCoalesces) {
  BlockAllocator a(100);
  auto x = a.Allocate(30), y = a.Allocate(30), z = a.Allocate(30);
  ASSERT_TRUE(x && y && z);
  EXPECT_EQ(*x, 0u);
  EXPECT_EQ(*y, 30u);
  EXPECT_EQ(a.TotalFree(), 10u);
  ASSERT_TRUE(a.Release(*x, 30));
  ASSERT_TRUE(a.Release(*z, 30));
  // Two holes of 30 and 40 (z merged with the tail): total 70, largest 40.
  EXPECT_EQ(a.TotalFree(), 70u);
  EXPECT_EQ(a.LargestFree(), 40u);
  EXPECT_FALSE(a.Allocate(50));
  ASSERT_TRUE(a.Release(*y, 30));
  EXPECT_EQ(a.LargestFree(), 100u);
}

TEST(BlockAllocator, RejectsDoubleAndForeignRelease) {
  BlockAllocator a(64);
  auto x = a.Allocate(16);
  ASSERT_TRUE(x);
  EXPECT_TRUE(a.Release(*x, 16));
  EXPECT_FALSE(a.Release(*x, 16));
  EXPECT_FALSE(a.Release(60, 16));
  EXPECT_EQ(a.TotalFree(), 64u);
}

TEST(BlockAllocator, ResizeInPlace) {
  BlockAllocator a(64);
  auto x = a.Allocate(16);
  auto y = a.Allocate(16);
  ASSERT_TRUE(x && y);
  EXPECT_FALSE(a.Resize(*x, 16, 20));  // y is in the way
  EXPECT_TRUE(a.Resize(*y, 16, 48));
  EXPECT_EQ(a.TotalFree(), 0u);
  EXPECT_TRUE(a.Resize(*y, 48, 8));
  EXPECT_EQ(a.TotalFree(), 40u);
}

}  // namespace
}  // namespace veltrane::platform
