// File > Print in the real program, run headless: the print dialog for the
// open editor window's file, a job into a file (PostScript, read back by
// Ghostscript), through --lpt1 '|command' pipes, without a printer (the
// device error on the status line, then the error box), and Esc in the
// middle of a long file. Screens are compared with the same dialog, box
// or status line drawn on a reference machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/message_box.h"
#include "e2e/menu_keys.h"
#include "e2e/reference_screen.h"
#include "e2e/session.h"
#include "platform/gb2312_codec.h"
#include "print/print_dialog.h"
#include "print/printer_settings.h"
#include "screen/drawing.h"
#include "screen/text_output.h"
#include "support/whole_file.h"
#include "views/status_line.h"

namespace veltrane::e2e {
namespace {

namespace fs = std::filesystem;
using platform::Gb;
using platform::host::RgbImage;
using test_support::Slurp;

constexpr uint32_t kBlack = 0x000000, kGrey = 0xAAAAAA, kRed = 0xAA0000, kBlue = 0x0000AA;

// Opens the file in an editor window, then File > Print (F3 leaves the
// File box on "Open...", four items above "Print").
std::string OpenAndPrintDialog(const std::string& file) {
  return "key F3\ntype \"" + file + "\\n\"\nwait 10\nkey Alt+F Down Down Down Down Enter\nwait 5\n";
}
// File > Printer setup at start-up: printing into the file `out`, as
// PostScript when `postScript`.
std::string SetUpPrintingInto(const std::string& out, bool postScript) {
  return kOpenPrinterSetup + (postScript ? "key Down\n" : "") +
         "key Tab Tab Tab Space Tab\ntype \"" + out + "\"\nkey Enter\n";
}

class PrintE2e : public ::testing::Test {
 protected:
  // Draws `dialog` over the start-up desktop as its modal loop shows it
  // (its current control focused; a status box, which is never run, shows
  // no focus) and returns the screen; disposes it.
  RgbImage Drawn(views::Window* dialog, bool focused = true) {
    std::unique_ptr<views::Window> owned(dialog);
    screen::FillBox(0, 0, 639, 479, 7);
    screen::OutTextShadow(30, 50, "Veltrane Ver 1.0", 0, 15);
    dialog->Draw();
    if (views::View* focus = dialog->group->Current(); focus && focused) focus->ToggleFocus();
    return ref.Shot();
  }
  views::Rect Bounds(views::Window* w) {
    std::unique_ptr<views::Window> owned(w);
    return w->bounds;
  }
  // The "打印错误" box for `name`, with what the host said (`failure`).
  std::optional<std::string> ErrorBoxDiffers(const RgbImage& shot, const std::string& name,
                                             const std::string& failure = "") {
    auto make = [&] {
      return views::Window::Create<controls::MessageBox>(
          Gb("打印错误"), print::PrintErrorText(name, failure), controls::mb::kOkButton);
    };
    return RegionDiffers(shot, Drawn(make()), Bounds(make()));
  }
  // The dialog itself (its shadow falls on whatever lies beneath).
  std::optional<std::string> PrintDialogDiffers(const RgbImage& shot, const std::string& name) {
    print::PrinterSettings settings;
    auto make = [&] { return views::Window::Create<print::PrintDialog>(settings, name); };
    return RegionDiffers(shot, Drawn(make()), Bounds(make()));
  }

  ReferenceScreen ref;
};

// The dialog's full DOS name of a file in the session's C: root.
std::string OnC(const std::string& name) { return "C:\\" + name; }

TEST_F(PrintE2e, PostScriptJobIntoAFileIsExactAndGhostscriptReadsIt) {
  Session s;
  s.dir.Write("AB.ASM", "A\r\nB(x)\r\n");
  s.Run(SetUpPrintingInto("OUT.PS", true) + OpenAndPrintDialog("AB.ASM") +
        "screenshot dialog.png\n" + "key Alt+P\nwait 5\nscreenshot done.png\nkey Esc\n");
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const std::string want =
      "\x04%!PS-Adobe-3.0\r\ninitgraphics\r\n"
      "/fnr /Courier findfont 10 scalefont def\r\n"
      "/fni /Courier-Oblique findfont 10 scalefont def\r\n"
      "/fnb /Courier-Bold findfont 10 scalefont def\r\n"
      "/fnbi /Courier-BoldOblique findfont 10 scalefont def\r\n"
      "/newl {20 currentpoint exch pop 12 sub moveto} def\r\n"
      "/newp {20 765 moveto} def\r\nfnr setfont\r\n"
      "newp\r\n(A) show\r\nnewl\r\n(B\\(x\\)) show\r\nnewl\r\nnewl\r\nshowpage\r\n\x04";
  EXPECT_EQ(Slurp(s.dir / "OUT.PS"), want);

  FILE* gs = ::popen(("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- '" +
                      (s.dir / "OUT.PS").string() + "' 2>&1")
                         .c_str(),
                     "r");
  ASSERT_NE(gs, nullptr);
  std::string text;
  char buf[512];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, gs)) > 0;) text.append(buf, n);
  EXPECT_EQ(::pclose(gs), 0) << text;
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  EXPECT_EQ(text, "A\r\nB(x)\r\n");

  // The dialog as tabled, centred at (155, 125) with the window's file, and
  // after the job it stays as it was: no box.
  const RgbImage dialog = s.Shot("dialog.png");
  EXPECT_EQ(PrintDialogDiffers(dialog, OnC("AB.ASM")), std::nullopt);
  // 330 x 230 centred at ((639 - 330) / 2, (479 - 230) / 2) = (154, 124):
  // the blue title bar, the grey face; the queue frame at (174, 284) with
  // its black title at (x1 + 10, y1 - 8), 9 bytes wide; the hot letters of
  // "开始打印~P~" at (374, 174) and "设置打印队列~S~" at (194, 304) in red.
  EXPECT_EQ(dialog.Pixel(300, 130), kBlue);
  EXPECT_EQ(dialog.Pixel(170, 130), kGrey);
  const auto queueTitle = BoundsOfColour(dialog, kBlack, {174, 276, 300, 291});
  ASSERT_TRUE(queueTitle);
  EXPECT_GE(queueTitle->x1, 184);
  EXPECT_GE(queueTitle->y1, 276);
  EXPECT_LE(queueTitle->x2, 184 + 9 * 8 - 1);
  const auto hotP = BoundsOfColour(dialog, kRed, {374, 174, 464, 194});
  ASSERT_TRUE(hotP);
  EXPECT_GT(hotP->x1, 374 + 45) << "the P ends the label";
  EXPECT_TRUE(BoundsOfColour(dialog, kRed, {194, 304, 324, 324}));
  const RgbImage done = s.Shot("done.png");
  EXPECT_EQ(PrintDialogDiffers(done, OnC("AB.ASM")), std::nullopt);
}

// A PDF page rendered by Ghostscript as a bitmap of 384 dots to the inch (a
// glyph dot of 0.75 points is 4 x 4 of them); Black(x, y) in points from
// the lower left of a US letter page.
struct PdfPage {
  int width = 0, height = 0;
  std::string bits;
  bool Black(double x, double y) const {
    const int px = static_cast<int>(x * 384 / 72.0), py = static_cast<int>((792 - y) * 384 / 72.0);
    const auto byte =
        static_cast<uint8_t>(bits[static_cast<size_t>(py) * ((width + 7) / 8) + px / 8]);
    return (byte & (0x80 >> (px % 8))) != 0;
  }
};
std::optional<PdfPage> RenderPdf(const fs::path& pdf) {
  const fs::path pbm = pdf.string() + ".pbm";
  const std::string command =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r384 -sOutputFile='" + pbm.string() +
      "' '" + pdf.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::istringstream in(Slurp(pbm));
  std::string magic, token;
  in >> magic;
  std::vector<int> numbers;
  while (numbers.size() < 2 && in >> token) {
    if (token[0] == '#') {
      std::getline(in, token);
      continue;
    }
    numbers.push_back(std::stoi(token));
  }
  in.get();
  if (magic != "P4" || numbers.size() != 2) return std::nullopt;
  PdfPage page{numbers[0], numbers[1], {}};
  page.bits.assign(std::istreambuf_iterator<char>(in), {});
  if (page.bits.size() < static_cast<size_t>((page.width + 7) / 8) * page.height)
    return std::nullopt;
  return page;
}

TEST_F(PrintE2e, ChineseCommentsReachAPdfThroughPs2pdfAsTheScreensGlyphs) {
  Session s;
  // A UTF-8 source as Linux keeps it; the editor shows it as GB2312.
  s.dir.Write("ECHO.ASM", "; 回显程序\nLOOP NOP\n");
  s.Run("key Alt+F Down Down Down Down Down Down Enter\nkey Down\nkey Enter\n" +
            OpenAndPrintDialog("ECHO.ASM") + "key Alt+P\nwait 20\nkey Esc\n",
        {"--lpt1", "|ps2pdf -sPAPERSIZE=letter - out.pdf"});
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const auto page = RenderPdf(s.dir / "out.pdf");
  ASSERT_TRUE(page) << "no PDF that Ghostscript reads: " << s.result.err;
  const std::string font = Slurp(BuildDir() / "hzk16");
  const std::string text = Gb("回显程序");
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto lead = static_cast<uint8_t>(text[i]), trail = static_cast<uint8_t>(text[i + 1]);
    const std::string glyph = font.substr(((lead - 0xA1) * 94 + (trail - 0xA1)) * 32, 32);
    // Columns 2, 4, ... of the first line (baseline 765, the cell 2 points
    // below it), 6 points a column from the margin at 20.
    const double left = 20 + 6.0 * static_cast<double>(2 + i), top = 775;
    int wrong = 0, dots = 0;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        const bool dot = (static_cast<uint8_t>(glyph[2 * r + c / 8]) & (0x80 >> (c % 8))) != 0;
        dots += dot ? 1 : 0;
        if (page->Black(left + (c + 0.5) * 0.75, top - (r + 0.5) * 0.75) != dot) ++wrong;
      }
    EXPECT_GT(dots, 20);
    EXPECT_EQ(wrong, 0) << "character " << i / 2;
  }
}

// A stand-in spooler: each run keeps its input in a file of its own.
void WriteSpooler(const fs::path& program) {
  std::ofstream(program, std::ios::binary)
      << "#!/bin/sh\nn=$(ls \"$1\" | wc -l)\ncat > \"$1/job$n\"\n";
  ::chmod(program.c_str(), 0755);
}

TEST_F(PrintE2e, PipeCommandGetsEachJobOnceAndWhole) {
  Session s;
  s.dir.Write("P.ASM", "\tORG $8000\r\nstart:\tLDAA #1\r\n");
  WriteSpooler(s.dir / "spool");
  fs::create_directory(s.dir / "jobs dir");
  const std::string lpt1 =
      "|" + (s.dir / "spool").string() + " \"" + (s.dir / "jobs dir").string() + "\"";
  s.Run(OpenAndPrintDialog("P.ASM") + "key Alt+P\nwait 10\nkey Alt+P\nwait 10\nkey Esc\n",
        {"--lpt1", lpt1});
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const std::string job = "        ORG $8000\r\nstart:  LDAA #1\r\n\r\n\f";
  EXPECT_EQ(Slurp(s.dir / "jobs dir" / "job0"), job);
  EXPECT_EQ(Slurp(s.dir / "jobs dir" / "job1"), job);
  EXPECT_FALSE(fs::exists(s.dir / "jobs dir" / "job2"));
}

TEST_F(PrintE2e, PipeWithItsOwnRedirectionAndAFileAppendedTo) {
  Session s;
  s.dir.Write("Q.ASM", "q\r\n");
  s.Run(OpenAndPrintDialog("Q.ASM") + "key Alt+P\nwait 5\nkey Esc\n",
        {"--lpt1", "|cat > printed.txt"});
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Slurp(s.dir / "printed.txt"), "q\r\n\r\n\f");

  s.dir.Write("lpt.out", "earlier\f");
  s.Run(OpenAndPrintDialog("Q.ASM") + "key Alt+P\nwait 10\nkey Alt+P\nwait 10\nkey Esc\n",
        {"--lpt1", "lpt.out"});
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Slurp(s.dir / "lpt.out"), "earlier\fq\r\n\r\n\fq\r\n\r\n\f");
}

TEST_F(PrintE2e, WithoutAPrinterTheStatusLineShowsTheDeviceErrorAndTheJobFails) {
  Session s;
  s.dir.Write("N.ASM", "n\r\n");
  s.Run(OpenAndPrintDialog("N.ASM") + "key Alt+P\nwait 5\nscreenshot failed.png\nkey Enter\n" +
        "wait 5\nscreenshot after.png\nkey Esc\n");
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const RgbImage failed = s.Shot("failed.png");
  EXPECT_EQ(ErrorBoxDiffers(failed, OnC("N.ASM")), std::nullopt);

  // The status line, in its alert style, as the critical-error handler
  // leaves it.
  {
    views::StatusLine line(views::Rect{0, 457, 639, 479}, 7, "");
    line.SetText(std::string("\x01") + "Critical Error 14:Device access error" + '\0');
    const RgbImage want = ref.Shot();
    EXPECT_EQ(RegionDiffers(failed, want, views::Rect{0, 457, 639, 479}), std::nullopt);
  }
  EXPECT_EQ(failed.Pixel(600, 468), kRed);

  // The box gone, the dialog is back as it was and the message stays.
  const RgbImage after = s.Shot("after.png");
  EXPECT_EQ(PrintDialogDiffers(after, OnC("N.ASM")), std::nullopt);
  EXPECT_EQ(after.Pixel(600, 468), kRed);
}

// A printer command that is not there: the status line as for any device
// error, and the box and stderr say what the host said.
TEST_F(PrintE2e, ACommandThatIsNotThereIsNamedWithTheHostsReason) {
  Session s;
  s.dir.Write("N.ASM", "n\r\n");
  s.Run(OpenAndPrintDialog("N.ASM") + "key Alt+P\nwait 5\nscreenshot failed.png\nkey Enter\n" +
            "key Esc\n",
        {"--lpt1", "|no-such-spooler-here -d x"});
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const std::string reason = "no-such-spooler-here: No such file or directory";
  EXPECT_EQ(s.result.err, "veltrane: LPT1: " + reason + "\n");
  const RgbImage failed = s.Shot("failed.png");
  EXPECT_EQ(ErrorBoxDiffers(failed, OnC("N.ASM"), reason), std::nullopt);
  views::StatusLine line(views::Rect{0, 457, 639, 479}, 7, "");
  line.SetText(std::string("\x01") + "Critical Error 14:Device access error" + '\0');
  EXPECT_EQ(RegionDiffers(failed, ref.Shot(), views::Rect{0, 457, 639, 479}), std::nullopt);
}

// A command that stops taking its input: the job waits for room in the
// pipe without freezing the program, and Esc or "中止" in the status box
// ends it: the box says so, and the command is ended. (The steps after
// the start wait while the program waits on the command, until it has
// waited a while.)
struct StallCase {
  const char* name;
  std::string stop;  // the script's steps that stop the job
};

class StalledJob : public PrintE2e, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledJob, IsEndedAndTheBoxSaysWhy) {
  Session s;
  std::string text;
  for (int i = 0; i < 4000; ++i) text += std::string(100, static_cast<char>('a' + i % 26)) + "\r\n";
  s.dir.Write("BIG.ASM", text);
  const std::string lpt1 =
      "|sh -c \"head -c 1000 > got.prn; echo $$ > lp.pid; exec sleep 60\"";
  // The pipe holds far less than the lines the wait lets by.
  s.Run(OpenAndPrintDialog("BIG.ASM") + "key Alt+P\nwait 1500\nscreenshot stalled.png\n" +
            GetParam().stop + "wait 5\nscreenshot stopped.png\nkey Enter\nkey Esc\n",
        {"--lpt1", lpt1});
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const std::string reason = "sh: takes no more input; the job was stopped";
  EXPECT_EQ(s.result.err, "veltrane: LPT1: " + reason + "\n");
  auto box = [] {
    return views::Window::Create<controls::StatusBox>(
        Gb("打印"), Gb("正在打印文件") + OnC("BIG.ASM"), controls::mb::kStopButton);
  };
  EXPECT_EQ(RegionDiffers(s.Shot("stalled.png"), Drawn(box(), false), Bounds(box())),
            std::nullopt);
  EXPECT_EQ(ErrorBoxDiffers(s.Shot("stopped.png"), OnC("BIG.ASM"), reason), std::nullopt);
  EXPECT_EQ(Slurp(s.dir / "got.prn"), text.substr(0, 1000));
  std::ifstream pidFile(s.dir / "lp.pid");
  int pid = -1;
  pidFile >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0) << "the command was ended";
}

// A click on "中止" (centred in the status box), the pointer then out of
// the way.
std::string ClickStop() {
  std::unique_ptr<controls::StatusBox> box(views::Window::Create<controls::StatusBox>(
      Gb("打印"), Gb("正在打印文件") + OnC("BIG.ASM"), controls::mb::kStopButton));
  const views::Rect at = box->group->first->view->bounds;
  return "click " + std::to_string((at.x1 + at.x2) / 2) + " " +
         std::to_string((at.y1 + at.y2) / 2) + "\nmove 0 300\n";
}

INSTANTIATE_TEST_SUITE_P(Stops, StalledJob,
                         ::testing::Values(StallCase{"Esc", "key Esc\n"},
                                           StallCase{"StopButton", ClickStop()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintE2e, AJobThatGoesThroughClearsTheDeviceErrorFromTheStatusLine) {
  Session s;
  s.dir.Write("N.ASM", "n\r\n");
  s.Run(OpenAndPrintDialog("N.ASM") + "screenshot before.png\nkey Alt+P\nwait 5\nkey Enter\n" +
        "wait 5\nscreenshot failed.png\nkey Esc\n" +
        // Printer setup is below Print, where the File box stands now.
        "key Alt+F Down Enter\nkey Tab Tab Tab Space Tab\ntype \"OUT.TXT\"\nkey Enter\n" +
        "key Alt+F Up Enter\nwait 5\nkey Alt+P\nwait 10\nscreenshot printed.png\nkey Esc\n");
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(Slurp(s.dir / "OUT.TXT"), "n\r\n\r\n\f");
  const views::Rect statusLine{0, 457, 639, 479};
  EXPECT_EQ(s.Shot("failed.png").Pixel(600, 468), kRed);
  EXPECT_EQ(RegionDiffers(s.Shot("printed.png"), s.Shot("before.png"), statusLine), std::nullopt);
}

TEST_F(PrintE2e, EscInTheMiddleOfALongFileStopsTheJob) {
  Session s;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "        LDAA #" + std::to_string(i) + "\r\n";
  s.dir.Write("LONG.ASM", text);
  s.Run(SetUpPrintingInto("OUT.TXT", false) + OpenAndPrintDialog("LONG.ASM") +
        "key Alt+P\nwait 20\nscreenshot printing.png\n" +
        "wait 20\nkey Esc\nwait 5\nscreenshot stopped.png\nkey Enter\nkey Esc\n");
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  const std::string out = Slurp(s.dir / "OUT.TXT");
  EXPECT_GT(out.size(), 0u);
  EXPECT_LT(out.size(), text.size() / 10) << "stopped near where Esc came";
  EXPECT_EQ(out, text.substr(0, out.size())) << "what went out is the start of the file";

  // While it prints, the status box with "中止" stands over the dialog.
  const RgbImage printing = s.Shot("printing.png");
  auto box = [] {
    return views::Window::Create<controls::StatusBox>(
        Gb("打印"), Gb("正在打印文件") + OnC("LONG.ASM"), controls::mb::kStopButton);
  };
  EXPECT_EQ(RegionDiffers(printing, Drawn(box(), false), Bounds(box())), std::nullopt);
  EXPECT_EQ(ErrorBoxDiffers(s.Shot("stopped.png"), OnC("LONG.ASM")), std::nullopt);
}

TEST_F(PrintE2e, PrintWithoutAWindowOffersNoFileAndFails) {
  Session s;
  s.Run(
      "key Alt+F Down Down Down Down Down Enter\nwait 5\nscreenshot empty.png\n"
      "key Alt+P\nwait 5\nscreenshot failed.png\nkey Enter\nkey Esc\n");
  ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
  EXPECT_EQ(PrintDialogDiffers(s.Shot("empty.png"), ""), std::nullopt);
  EXPECT_EQ(ErrorBoxDiffers(s.Shot("failed.png"), ""), std::nullopt);
}

}  // namespace
}  // namespace veltrane::e2e
