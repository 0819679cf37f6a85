// Window > List... with three calculators open: their titles in ring order,
// the current one selected, and the chosen one brought to the front.
#include <gtest/gtest.h>

#include <memory>

#include "e2e/reference_screen.h"
#include "e2e/run_program.h"
#include "tools/calculator.h"

namespace veltrane::e2e {
namespace {

using platform::host::ReadPng;

TEST(WindowList, ChoosingTheFirstCalculatorBringsItToTheFront) {
  ScratchDir dir;
  // Three calculators: the first dragged up to y = 53, the second down to
  // the desk's bottom, the third left where it opens, over both.
  dir.Write("s.vsc",
            "key Alt+T Enter\ndrag 300 146 300 60\n"
            "key Alt+T Enter\ndrag 300 146 300 400\n"
            "key Alt+T Enter\nmove 0 300\n"
            "key Alt+0\nscreenshot list.png\n"
            "key Up Up Enter\nscreenshot front.png\n");
  const RunResult r = RunVeltrane(dir.Path(), {"--script", "s.vsc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto list = ReadPng((dir / "list.png").string());
  const auto front = ReadPng((dir / "front.png").string());
  ASSERT_TRUE(list && front);

  ReferenceScreen ref;
  std::unique_ptr<tools::Calculator> calc(tools::OpenCalculator());
  calc->MoveTo(184, 53);
  calc->Draw();
  const views::Rect first = calc->bounds;
  EXPECT_EQ(RegionDiffers(*front, ref.Shot(), first), std::nullopt);

  // The list: three entries of the same title, the third one selected
  // (white on blue), the first two not.
  const auto selected = BoundsOfColour(*list, 0x0000AA, {150, 170, 400, 340});
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->y2 - selected->y1 + 1, 16);
  const int rowHeight = 16;
  const auto firstRow = BoundsOfColour(*list, 0x0000AA,
                                       {150, static_cast<int16_t>(selected->y1 - 2 * rowHeight),
                                        400, static_cast<int16_t>(selected->y1 - 1)});
  EXPECT_FALSE(firstRow);
}

}  // namespace
}  // namespace veltrane::e2e
