// The App on a machine of the test's own: its Desktop, the quit and close
// negotiation, window cycling, and a critical error reported on its status
// line while a DOS call waits.
#include "app/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "controls/clock.h"
#include "input/input_bar.h"
#include "platform/host.h"
#include "platform/host/frame.h"
#include "platform/machine.h"
#include "screen/glyph_store.h"
#include "views/commands.h"
#include "views/menu_bar.h"
#include "views/shared_state.h"
#include "views/status_line.h"

namespace veltrane::app {
namespace {

namespace fs = std::filesystem;

// Calls the test's function at every poll.
class CallbackHost : public platform::Host {
 public:
  std::function<void(platform::Machine&)> onPoll;
  void Poll(platform::Machine& m, unsigned) override {
    if (onPoll) onPoll(m);
  }
};

// A window that can refuse to close and counts what was asked of it.
class TestWindow : public views::Window {
 public:
  TestWindow(int x, const std::string& title)
      : Window(views::Rect{static_cast<int16_t>(x), 100, static_cast<int16_t>(x + 200), 220}, title,
               true) {}
  void QueryClose() override {
    ++asked;
    if (refusals > 0) {
      --refusals;
      views::MayClose = 0;
    }
  }
  void HandleEvent(views::Event& e) override {
    if (e.what == views::evt::kKeyDown && onKey) onKey(e.keyCode, e.buttons);
    Window::HandleEvent(e);
  }
  int refusals = 0;
  int asked = 0;
  std::function<void(uint16_t, uint8_t)> onKey;
};

using Log = std::vector<std::pair<uint16_t, uint8_t>>;

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    dir_ = fs::temp_directory_path() / ("veltrane-app-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.homeDir = VELTRANE_BUILD_DIR;
    cfg.dos.startDir = dir_.string();
    machine_ = std::make_unique<platform::Machine>(cfg);
    machine_->SetHost(&host_);
    screen::InitTextOutput();
    EXPECT_TRUE(screen::OpenFontFile("Z:\\hzk16"));
    app_ = std::make_unique<App>();
    TheApp = app_.get();
    app_->Draw();
  }
  ~AppTest() override {
    machine_->SetHost(nullptr);
    app_.reset();
    TheApp = nullptr;
    machine_.reset();
    fs::remove_all(dir_);
  }

  TestWindow* Open(int x, const std::string& title) {
    auto* w = views::Window::Create<TestWindow>(x, title);
    app_->Desktop().InsertAndShow(w);
    return w;
  }
  // Feeds keys, one each time the program finds the buffer empty; ends with
  // Alt+X so the main loop always gets a quit to negotiate.
  void RunMainLoop(std::vector<uint16_t> keys) {
    keys.push_back(0x2D00);
    size_t next = 0;
    host_.onPoll = [&](platform::Machine& m) {
      if (m.keyboard.Pending() == 0 && next < keys.size()) m.keyboard.Press(keys[next++]);
      // A vetoed quit would loop forever: stop offering keys and let the
      // test see that the loop is still running through a second Alt+X.
      if (next == keys.size() && m.keyboard.Pending() == 0 && ++idle_ > 1000)
        throw std::runtime_error("main loop did not end");
    };
    app_->Execute(MainEvent);
    host_.onPoll = nullptr;
  }
  platform::host::RgbImage Shot() {
    return platform::host::Screenshot(machine_->video, machine_->mouse);
  }

  fs::path dir_;
  CallbackHost host_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<App> app_;
  int idle_ = 0;
};

TEST_F(AppTest, DesktopHoldsTheSystemMembersInOrderAndCountsNoWindows) {
  views::Group& desk = app_->Desktop();
  ASSERT_NE(desk.first, nullptr);
  EXPECT_NE(dynamic_cast<views::MenuBar*>(desk.first->view), nullptr);
  EXPECT_EQ(desk.first->next->view, views::TheStatusLine);
  ASSERT_NE(TheInputBar, nullptr);
  EXPECT_EQ(desk.first->next->next->view, TheInputBar);
  EXPECT_EQ(desk.last->view, app_->clock);
  EXPECT_EQ(desk.last->prev, desk.first->next->next);
  EXPECT_EQ(desk.WindowCount(), 0);
  EXPECT_TRUE(app_->IsValid());
}

TEST_F(AppTest, TheInputBarSeesEveryKeyBeforeTheDesktop) {
  TestWindow* w = Open(40, "A");
  Log keys;
  w->onKey = [&](uint16_t code, uint8_t buttons) { keys.push_back({code, buttons}); };
  // Alt+F2 is the bar's; "m" and "a" build its code; "1" becomes the first
  // "ma" (row 34, cell 72) before the window sees it.
  RunMainLoop({0x6900, 0x326D, 0x1E61, 0x0231, 0x0231});
  EXPECT_EQ(TheInputBar->Method().kind, input::kind::kFullPinyin);
  EXPECT_EQ(keys, (Log{{0xC2E8, 1}, {0x0231, 0}}));
}

TEST_F(AppTest, QuitAsksEveryWindowAndAVetoKeepsTheProgramRunning) {
  TestWindow* a = Open(40, "A");
  TestWindow* b = Open(300, "B");
  b->refusals = 1;
  // The first Alt+X is vetoed by B, which is asked after A; the second quits.
  RunMainLoop({0x2D00});
  EXPECT_EQ(b->asked, 2);
  EXPECT_EQ(a->asked, 2);
}

TEST_F(AppTest, CloseCommandDeletesTheCurrentWindowAndRedrawsTheScreen) {
  const auto before = Shot();
  Open(40, "A");
  TestWindow* b = Open(300, "B");
  b->refusals = 1;
  RunMainLoop({0x6A00});  // Alt+F3: B refuses (and agrees to the quit after it)
  EXPECT_EQ(app_->Desktop().WindowCount(), 2);
  RunMainLoop({0x6A00, 0x6A00});  // B closes, then A
  EXPECT_EQ(app_->Desktop().WindowCount(), 0);
  const auto after = Shot();
  EXPECT_EQ(before.rgb, after.rgb);
}

TEST_F(AppTest, WindowCyclingCommandsBringTheNextAndPreviousToTheFront) {
  TestWindow* a = Open(40, "A");
  TestWindow* b = Open(200, "B");
  TestWindow* c = Open(360, "C");
  views::Group& desk = app_->Desktop();
  EXPECT_EQ(desk.Current(), c);
  RunMainLoop({0x4000});  // F6: Next
  EXPECT_EQ(desk.Current(), a);
  RunMainLoop({0x5900, 0x5900});  // Shift+F6 twice: Previous
  EXPECT_EQ(desk.Current(), b);
}

TEST_F(AppTest, CriticalErrorOnAnEmptyFloppyShowsOnTheStatusLineAndEscFails) {
  const auto before = Shot();
  bool shown = false;
  platform::host::RgbImage during;
  std::string shownText;
  host_.onPoll = [&](platform::Machine& m) {
    if (shown || m.keyboard.Pending() != 0) return;
    shown = true;
    during = platform::host::Screenshot(m.video, m.mouse);
    shownText = views::TheStatusLine->text;
    m.keyboard.Press(0x011B);
  };
  uint16_t handle = 0;
  EXPECT_EQ(machine_->dos.Open("A:\\PROG.ASM", platform::OpenMode::kRead, handle),
            platform::dos_error::kNotReady);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shownText, std::string("\x01"
                                   "Critical Error 2:Disk is not ready in drive A") +
                           '\0' + "~Enter~ Retry  ~Esc~ Cancel" + '\0');
  const std::string text = views::TheStatusLine->text;
  EXPECT_TRUE(text.empty());  // the previous (empty) text is back
  // Alert boxes: red faces from the left end and reaching the right end.
  EXPECT_EQ(during.Pixel(8, 474), 0xAA0000);
  EXPECT_EQ(during.Pixel(633, 474), 0xAA0000);
  EXPECT_EQ(during.Pixel(2, 474), 0xAAAAAA);  // the raised grey frame around them
  // The line vanished again: the screen beneath came back.
  EXPECT_EQ(Shot().rgb, before.rgb);
}

TEST_F(AppTest, CriticalErrorRetryWithEnterSucceedsOnceTheDiskIsThere) {
  const fs::path floppy = dir_ / "floppy";
  fs::create_directories(floppy);
  std::ofstream(floppy / "PROG.ASM") << "nop\r\n";
  host_.onPoll = [&](platform::Machine& m) {
    if (m.keyboard.Pending() != 0) return;
    m.dos.Mount('A', floppy.string());  // the user puts the disk in...
    m.keyboard.Press(0x1C0D);           // ...and answers Retry
    host_.onPoll = nullptr;
  };
  uint16_t handle = 0;
  EXPECT_EQ(machine_->dos.Open("A:\\PROG.ASM", platform::OpenMode::kRead, handle), 0);
  machine_->dos.Close(handle);
}

}  // namespace
}  // namespace veltrane::app
