// Ordinary Linux sources in the real program: a UTF-8 file with Chinese
// comments shows its Chinese as the same text in GB2312 would, and after
// one character typed into one line and F2 only that line differs; a GBK
// file and an LF file likewise; a file that cannot be converted without
// loss says so when it opens and keeps its bytes.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reference_screen.h"
#include "e2e/run_program.h"
#include "platform/gb2312_codec.h"

namespace veltrane::e2e {
namespace {

using platform::Gb;
using platform::host::ReadPng;
using platform::host::RgbImage;

// The text area and the right end of the title bar of an editor window at
// the default place.
const views::Rect kTextArea{72, 129, 551, 368};
const views::Rect kTitleEnd{480, 106, 560, 120};
constexpr uint32_t kYellow = 0xFFFF55;

struct FormRun {
  ScratchDir dir;
  RunResult result;
  // Opens F.ASM, takes a screenshot, answers a message with Enter when
  // `answer`, adds "x" at the end of the second line and saves.
  FormRun(const std::string& file, bool answer = false) {
    dir.Write("F.ASM", file);
    dir.Write("s.vsc", std::string("move 0 300\nkey F3\ntype \"F.ASM\\n\"\nwait 2\n") +
                           "screenshot open.png\n" + (answer ? "key Enter\nwait 2\n" : "") +
                           "screenshot shown.png\nkey Down End\ntype \"x\"\nkey F2\nwait 2\n");
    result = RunVeltrane(dir.Path(), {"--script", "s.vsc"});
  }
  std::string Saved() const { return FileText(dir / "F.ASM"); }
  RgbImage Shot(const std::string& name) const {
    auto img = ReadPng((dir / name).string());
    return img ? *img : RgbImage{};
  }
};

TEST(FileForm, AUtf8FileShowsItsChineseAndASaveChangesOnlyTheTypedLine) {
  const std::string text = "; 中文注释\nstart: nop ; 开始\n; 结束\n";
  FormRun utf8(text);
  ASSERT_EQ(utf8.result.exitCode, 0) << utf8.result.err;
  EXPECT_EQ(utf8.Saved(), "; 中文注释\nstart: nop ; 开始x\n; 结束\n");
  // The same text kept as GB2312 with CR LF draws the same characters.
  FormRun gb(Gb("; 中文注释\r\nstart: nop ; 开始\r\n; 结束\r\n"));
  ASSERT_EQ(gb.result.exitCode, 0) << gb.result.err;
  EXPECT_EQ(gb.Saved(), Gb("; 中文注释\r\nstart: nop ; 开始x\r\n; 结束\r\n"));
  EXPECT_EQ(RegionDiffers(utf8.Shot("open.png"), gb.Shot("open.png"), kTextArea), std::nullopt);
  // The title bar names the encoding only when it is not GB2312.
  EXPECT_TRUE(BoundsOfColour(utf8.Shot("open.png"), kYellow, kTitleEnd).has_value());
  EXPECT_FALSE(BoundsOfColour(gb.Shot("open.png"), kYellow, kTitleEnd).has_value());
}

TEST(FileForm, AGbkFileKeepsItsGbkCharactersAndItsOtherLines) {
  const std::string gbkOnly = "\x86\xB4";  // 喆
  FormRun run("; " + gbkOnly + Gb("中文") + "\r\nnop\r\n" + gbkOnly + "\r\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.Saved(), "; " + gbkOnly + Gb("中文") + "\r\nnopx\r\n" + gbkOnly + "\r\n");
  EXPECT_TRUE(BoundsOfColour(run.Shot("open.png"), kYellow, kTitleEnd).has_value());
}

TEST(FileForm, AnLfFileStaysLf) {
  FormRun run("a\nb\nc\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.Saved(), "a\nbx\nc\n");
}

TEST(FileForm, AFileThatDoesNotConvertSaysSoAndKeepsItsBytes) {
  const std::string file = "; \xE2\x82\xAC 中\nnop\n";  // the euro sign has no GB2312 form
  FormRun run(file, true);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.Saved(), "; \xE2\x82\xAC 中\nnopx\n");
  // A message box stood over the window until Enter.
  EXPECT_NE(RegionDiffers(run.Shot("open.png"), run.Shot("shown.png"), kTextArea), std::nullopt);
}

}  // namespace
}  // namespace veltrane::e2e
