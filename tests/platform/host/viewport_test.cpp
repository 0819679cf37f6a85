#include "platform/host/viewport.h"

#include <gtest/gtest.h>

namespace veltrane::platform::host {
namespace {

TEST(ViewportTest, LargestWholeScaleCentred) {
  struct Case {
    int w, h;
    Viewport want;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // the window at scale 2
      {1920, 1080, {320, 60, 1280, 960}},  // full HD: scale 2, bars all round
      {2560, 1440, {320, 0, 1920, 1440}},  // scale 3
      {640, 480, {0, 0, 640, 480}},       {1279, 959, {319, 239, 640, 480}},  // just short of 2
      {320, 480, {0, 120, 320, 240}},  // too small: shrunk to fit the width
      {640, 240, {160, 0, 320, 240}},  // too small: shrunk to fit the height
  };
  for (const Case& c : cases) EXPECT_EQ(FitFrame(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(ViewportTest, PointsMapToFramePixelsAndClamp) {
  const Viewport v = FitFrame(1920, 1080);  // 320, 60, scale 2
  EXPECT_EQ(ToFrame(v, 320, 60), (FramePoint{0, 0}));
  EXPECT_EQ(ToFrame(v, 321.9, 61.9), (FramePoint{0, 0}));
  EXPECT_EQ(ToFrame(v, 322, 62), (FramePoint{1, 1}));
  EXPECT_EQ(ToFrame(v, 320 + 1279, 60 + 959), (FramePoint{639, 479}));
  EXPECT_EQ(ToFrame(v, 10, 10), (FramePoint{0, 0}));          // in the left bar
  EXPECT_EQ(ToFrame(v, 1900, 1070), (FramePoint{639, 479}));  // in the right bar
}

}  // namespace
}  // namespace veltrane::platform::host
