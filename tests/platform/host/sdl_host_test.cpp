#include "platform/host/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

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

TEST(SdlHostTest, NoDisplayIsAnErrorWithSdlsMessage) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  try {
    SdlHost host(2, false);
    ADD_FAILURE() << "opened a window without a display";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open a display: "), std::string::npos) << e.what();
    EXPECT_GT(std::string(e.what()).size(), std::string("cannot open a display: ").size());
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace veltrane::platform::host
