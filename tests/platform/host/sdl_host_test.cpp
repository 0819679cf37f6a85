#include "platform/host/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine.h"

namespace veltrane::platform::host {
namespace {

// SDL's dummy video driver: a window without a display, enough to run the
// host's poll loop in any environment.
class SdlHostSmokeTest : public testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
};

TEST_F(SdlHostSmokeTest, ShowsOnlyGraphicsAndPresentsOnlyChanges) {
  MachineConfig cfg;
  cfg.virtualClock = true;
  Machine machine(cfg);
  SdlHost host(1, false);
  machine.SetHost(&host);

  for (int i = 0; i < 5; ++i) machine.Poll();
  EXPECT_FALSE(host.WindowShown());
  EXPECT_EQ(host.Presents(), 0u);

  machine.video.SetGraphics(true);
  machine.video.Clear(1);
  machine.Poll();
  EXPECT_TRUE(host.WindowShown());
  EXPECT_EQ(host.Presents(), 1u);
  for (int i = 0; i < 5; ++i) machine.Poll();
  EXPECT_EQ(host.Presents(), 1u);  // nothing changed

  host.TextModeChanged(machine, true);
  EXPECT_FALSE(host.WindowShown());
  machine.SetHost(nullptr);
}

}  // namespace
}  // namespace veltrane::platform::host
