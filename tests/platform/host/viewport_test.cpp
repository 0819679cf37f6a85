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

TEST(ViewportTest, SmoothFillsTheOutputKeepingTheFramesShape) {
  struct Case {
    int w, h;
    Viewport want;
  };
  const Case cases[] = {
      {1000, 700, {33, 0, 933, 700}},    // height is the limit: 700 * 4 / 3
      {1000, 900, {0, 75, 1000, 750}},   // width is the limit
      {1280, 960, {0, 0, 1280, 960}},    // a whole scale is a fit too
      {1366, 768, {171, 0, 1024, 768}},  // full screen on a 1366 x 768 display
  };
  for (const Case& c : cases) EXPECT_EQ(FitFrame(c.w, c.h, true), c.want) << c.w << "x" << c.h;
  // The mouse follows the smooth picture exactly: its corners are the
  // frame's corners.
  const Viewport v = FitFrame(1000, 700, true);
  EXPECT_EQ(ToFrame(v, 33, 0), (FramePoint{0, 0}));
  EXPECT_EQ(ToFrame(v, 33 + 933 - 0.5, 699.5), (FramePoint{639, 479}));
  EXPECT_EQ(ToFrame(v, 33 + 933 / 2.0, 350), (FramePoint{320, 240}));
}

TEST(ViewportTest, TheStartScaleIsTheLargestWhoseFramedWindowFits) {
  struct Case {
    int usableW, usableH, frameW, frameH;
    int scale;
  };
  const Case cases[] = {
      {1366, 768, 2, 25, 1},    // 960 lines do not fit 768
      {1920, 1050, 2, 25, 2},   // full HD less a panel: 960 + the title bar fit
      {1920, 1080, 2, 130, 1},  // a frame too tall for scale 2
      {2560, 1410, 2, 25, 2},   // 1440 + 25 do not fit 1410
      {3840, 2130, 2, 25, 4},  {800, 400, 0, 0, 1},  // smaller than the frame: scale 1 still
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittingScale(c.usableW, c.usableH, c.frameW, c.frameH), c.scale)
        << c.usableW << "x" << c.usableH;
}

TEST(ViewportTest, AWindowIsCentredWithItsFrameAndKeepsItsTitleOnTheScreen) {
  const Borders openbox{1, 20, 1, 5};
  const Viewport desk{0, 0, 1366, 768};
  // 640 x 480 inside, 642 x 505 outside: centred, the inside below the title.
  EXPECT_EQ(PlaceWindow(desk, 640, 480, openbox), (Placement{363, 151}));
  // A panel at the top: the usable area starts below it.
  EXPECT_EQ(PlaceWindow(Viewport{0, 30, 1920, 1050}, 1280, 960, openbox), (Placement{320, 82}));
  // Larger than the area (--scale 3 on 1080 lines): the title bar stays on
  // the screen, the rest runs off the bottom.
  EXPECT_EQ(PlaceWindow(Viewport{0, 0, 1920, 1080}, 1920, 1440, openbox), (Placement{1, 20}));
}

}  // namespace
}  // namespace veltrane::platform::host
