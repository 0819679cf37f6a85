#include "print/print_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host_tree.h"
#include "platform/machine.h"
#include "print/printer_settings.h"

namespace veltrane::print {
namespace {

using testing::HostTree;

constexpr uint8_t kEpson = 1, kHp = 2, kPlain = 3, kPs = 4;

// What every PostScript job starts with, spelt out.
const std::string kPsPrologue =
    "\x04%!PS-Adobe-3.0\r\n"
    "initgraphics\r\n"
    "/fnr /Courier findfont 10 scalefont def\r\n"
    "/fni /Courier-Oblique findfont 10 scalefont def\r\n"
    "/fnb /Courier-Bold findfont 10 scalefont def\r\n"
    "/fnbi /Courier-BoldOblique findfont 10 scalefont def\r\n"
    "/newl {20 currentpoint exch pop 12 sub moveto} def\r\n"
    "/newp {20 765 moveto} def\r\n"
    "fnr setfont\r\n";
const std::string kHpInit =
    "\x1b"
    "E\x1b(10U\x1b&k0S\x1b(s3T";

std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class PrintEngineTest : public ::testing::Test {
 protected:
  PrintEngineTest() {
    tree.Dir("c");
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = (tree / "c").string();
    machine = std::make_unique<platform::Machine>(cfg);
    settings.toFile = 1;
    settings.outFileName = "OUT.PRN";
  }

  // Restarts the machine with `setting` behind LPT1; the critical-error
  // handler records and ignores, as the program's does for a printer.
  void AttachPrinter(const std::string& setting) {
    machine.reset();
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = (tree / "c").string();
    cfg.dos.printer = setting;
    machine = std::make_unique<platform::Machine>(cfg);
    machine->vectors.Set(platform::kCriticalErrorVector, [this](platform::Registers& r) {
      deviceErrors.push_back(r);
      r.set_al(0);
    });
  }

  bool PrintText(const std::string& text) {
    tree.File("c/SRC.TXT", text);
    PrintEngine engine(settings);
    return engine.Print("SRC.TXT");
  }
  std::string Output() const { return tree.Read("c/OUT.PRN"); }

  HostTree tree;
  std::unique_ptr<platform::Machine> machine;
  PrinterSettings settings;
  std::vector<platform::Registers> deviceErrors;
};

// ---- the byte streams ----

struct StreamCase {
  const char* name;
  uint8_t printerType;
  std::string input;
  std::string expected;
  // The text lines Ghostscript reads off the PostScript pages (blanks at the
  // ends of a line do not count).
  std::vector<std::string> rendered = {};
  int16_t linesPerPage = 55;
  int16_t tabWidth = 8;
};

class PrintStream : public PrintEngineTest, public ::testing::WithParamInterface<StreamCase> {};

const std::string kBold =
    "x\x1b"
    "3bold\x1b"
    "1y";
const std::string k255 = std::string(255, 'a');

const StreamCase kStreams[] = {
    {"PostScriptTwoLines",
     kPs,
     "A\r\nB(x)\r\n",
     kPsPrologue +
         "newp\r\n(A) show\r\nnewl\r\n(B\\(x\\)) show\r\nnewl\r\nnewl\r\nshowpage\r\n\x04",
     {"A", "B(x)"}},
    {"EpsonBold", kEpson, kBold,
     "x\x1b"
     "Ebold\x1b"
     "Fy\r\n\r\n\f"},
    {"PlainTextDropsHighlights", kPlain, kBold, "xboldy\r\n\r\n\f"},
    {"HpItalicAndBoldItalic", kHp,
     "a\x1b"
     "2i\x1b"
     "6bi\x1b"
     "4n\r\n",
     kHpInit + "a\x1b(s1Si\x1b(s0S\x1b(s3B\x1b(s1Sbi\x1b(s0B\x1b(s0Sn\r\n\r\n\f\f"},
    {"EpsonEightIsBoldAndFiveNormal", kEpson,
     "a\x1b"
     "8b\x1b"
     "5c",
     "a\x1b"
     "Eb\x1b"
     "Fc\r\n\r\n\f"},
    {"PostScriptFonts",
     kPs,
     "a\x1b"
     "3b\x1b"
     "6c\x1b"
     "2d\x1b"
     "7e\r\n",
     kPsPrologue +
         "newp\r\n(a) show\r\nfnb setfont\r\n(b) show\r\nfnr setfont\r\nfnbi setfont\r\n"
         "(c) show\r\nfnr setfont\r\nfni setfont\r\n(d) show\r\nfnr setfont\r\n(e) show\r\n"
         "newl\r\nnewl\r\nshowpage\r\n\x04",
     {"abcde"}},
    {"TabAtColumnThree", kPlain, "abc\tX\tY\r\n", "abc     X       Y\r\n\r\n\f"},
    {"TabWidthThree", kPlain, "\tab\tc\r\n", "   ab c\r\n\r\n\f", {}, 55, 3},
    {"PageEndsAfterThe56thLine", kPlain, Times(56, "L\r\n"), Times(56, "L\r\n") + "\f\r\n\f"},
    {"FiftyFiveLinesAndTheLastEmptyOneFillAPage", kPlain, Times(55, "L\r\n"),
     Times(55, "L\r\n") + "\r\n\f"},
    {"TenLinesPerPage", kEpson, Times(11, "L\r\n"), Times(11, "L\r\n") + "\f\r\n\f", {}, 10},
    {"FormFeedStartsAPage", kPlain, "a\fb\r\n", "a\fb\r\n\r\n\f"},
    {"PostScriptFormFeed",
     kPs,
     "a\fb\r\n",
     kPsPrologue +
         "newp\r\n(a) show\r\nshowpage\r\nnewp\r\n(b) show\r\nnewl\r\nnewl\r\nshowpage\r\n\x04",
     {"a", "b"}},
    {"LongLineInTwoPieces",
     kPs,
     std::string(300, 'w') + "\r\n",
     kPsPrologue + "newp\r\n(" + std::string(255, 'w') + ") show\r\n(" + std::string(45, 'w') +
         ") show\r\nnewl\r\nnewl\r\nshowpage\r\n\x04",
     {std::string(300, 'w')}},
    {"LongPlainLineKeepsEveryByte", kPlain, std::string(600, 'z') + "\r\nq",
     std::string(600, 'z') + "\r\nq\r\n\r\n\f"},
    {"LastLineWithoutLineEndGetsTheExtraLine", kPlain, "A\r\nB", "A\r\nB\r\n\r\n\f"},
    {"LastLineEmptyGetsNoExtraLine", kPlain, "A\r\n\r\n", "A\r\n\r\n\f"},
    {"UnixAndMacLineEnds", kPlain, "A\nB\rC\r\n", "A\r\nB\r\nC\r\n\r\n\f"},
    {"EscBeforeAnythingElseIsDropped", kEpson,
     "a\x1bxb\x1b\x1b"
     "9c\x1b",
     "axb9c\r\n\r\n\f"},
    {"EscAndDigitAcrossTheFullBuffer", kEpson,
     std::string(254, 'a') + "\x1b"
                             "3b",
     std::string(254, 'a') + "\x1b"
                             "Eb\r\n\r\n\f"},
    {"PostScriptEscapesNearTheBufferEnd",
     kPs,
     std::string(253, 'p') + "((\\",
     kPsPrologue + "newp\r\n(" + std::string(253, 'p') + "\\() show\r\n(\\(\\\\) show\r\n" +
         "newl\r\nnewl\r\nshowpage\r\n\x04",
     {std::string(253, 'p') + "((\\"}},
    {"TabNearTheBufferEnd",
     kPs,
     std::string(250, 't') + "\tu",
     kPsPrologue + "newp\r\n(" + std::string(250, 't') + ") show\r\n(      u) show\r\n" +
         "newl\r\nnewl\r\nshowpage\r\n\x04",
     {std::string(250, 't') + "      u"}},
    {"EmptyFilePrintsNothing", kPlain, "", ""},
    {"EmptyPostScriptFileIsAnEmptyJob", kPs, "", kPsPrologue + "newp\r\n\x04"},
    {"EmptyHpFileEndsTheDocument", kHp, "", kHpInit + "\f"},
    {"FullPiece255", kPlain, k255 + "\r\n" + k255, k255 + "\r\n" + k255 + "\r\n\r\n\f"},
};

// Ghostscript's text of a PostScript file: its lines with the blanks at
// both ends taken off, empty lines left out. `status` is its exit status.
std::vector<std::string> GhostscriptText(const std::string& file, int& status) {
  const std::string command =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- '" + file + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (pipe != nullptr) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    status = ::pclose(pipe);
  } else {
    status = -1;
  }
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \r\t");
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(" \r\t");
    lines.push_back(line.substr(first, last - first + 1));
  }
  return lines;
}

TEST_P(PrintStream, SendsExactlyTheRecordsBytes) {
  const StreamCase& c = GetParam();
  settings.printerType = c.printerType;
  settings.linesPerPage = c.linesPerPage;
  settings.tabWidth = c.tabWidth;
  ASSERT_TRUE(PrintText(c.input));
  EXPECT_EQ(Output(), c.expected);
  if (c.printerType != kPs) return;
  int status = 0;
  const auto text = GhostscriptText((tree / "c/OUT.PRN").string(), status);
  EXPECT_EQ(status, 0) << "Ghostscript refused the job";
  EXPECT_EQ(text, c.rendered);
}

INSTANTIATE_TEST_SUITE_P(Table, PrintStream, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintEngineTest, HundredAndTwentyLinesMakeThreePages) {
  settings.printerType = kPs;
  ASSERT_TRUE(PrintText(Times(120, "line\r\n")));
  const std::string out = Output();
  size_t pages = 0;
  for (size_t at = out.find("showpage"); at != std::string::npos; at = out.find("showpage", at + 1))
    ++pages;
  EXPECT_EQ(pages, 3u);
  int status = 0;
  const auto text = GhostscriptText((tree / "c/OUT.PRN").string(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text, std::vector<std::string>(120, "line"));
}

TEST_F(PrintEngineTest, AnExistingOutputFileIsOverwritten) {
  tree.File("c/OUT.PRN", "an old and longer job");
  ASSERT_TRUE(PrintText("new\r\n"));
  EXPECT_EQ(Output(), "new\r\n\r\n\f");
}

// ---- refusals and failures ----

TEST_F(PrintEngineTest, PrintingAFileIntoItselfIsRefusedAndLeavesItAlone) {
  tree.Dir("c/sub");
  ASSERT_TRUE(machine->dos.Mount('D', (tree / "c").string()));
  tree.File("c/SRC.TXT", "keep me\r\n");
  std::filesystem::create_symlink(tree / "c/SRC.TXT", tree / "c/LINK.TXT");
  for (const std::string& out :
       {std::string("SRC.TXT"), std::string("c:\\src.txt"), std::string("sub\\..\\Src.Txt"),
        std::string("D:\\SRC.TXT"), std::string("LINK.TXT")}) {
    settings.outFileName = out;
    EXPECT_FALSE(PrintText("keep me\r\n")) << out;
    EXPECT_EQ(tree.Read("c/SRC.TXT"), "keep me\r\n") << out;
  }
  settings.outFileName = "SRC2.TXT";
  EXPECT_TRUE(PrintText("keep me\r\n")) << "a file beside it is fine";
}

TEST_F(PrintEngineTest, MissingSourceOrNameOrOutputFails) {
  PrintEngine engine(settings);
  EXPECT_FALSE(engine.Print(""));
  EXPECT_FALSE(engine.Print("NOSUCH.TXT"));
  tree.File("c/SRC.TXT", "x\r\n");
  settings.outFileName = "";
  EXPECT_FALSE(engine.Print("SRC.TXT"));
  settings.outFileName = "NODIR\\OUT.PRN";
  EXPECT_FALSE(engine.Print("SRC.TXT"));
}

TEST_F(PrintEngineTest, EscStopsTheJobAndOtherKeysAreDropped) {
  machine->keyboard.Press(0x1E61);  // 'a'
  ASSERT_TRUE(PrintText("one\r\ntwo\r\n"));
  EXPECT_EQ(machine->keyboard.Pending(), 0u) << "the key was read and dropped";

  machine->keyboard.Press(0x1E61);
  machine->keyboard.Press(0x011B);
  machine->keyboard.Press(0x1F73);
  EXPECT_FALSE(PrintText(Times(100, "line\r\n")));
  EXPECT_LT(Output().size(), Times(100, "line\r\n").size()) << "stopped early";
  EXPECT_EQ(machine->keyboard.Pending(), 1u) << "keys after the Esc stay";
}

TEST_F(PrintEngineTest, WithoutAPrinterTheJobFailsWithADeviceAccessError) {
  AttachPrinter("");
  settings.toFile = 0;
  EXPECT_FALSE(PrintText("text\r\n"));
  ASSERT_FALSE(deviceErrors.empty());
  EXPECT_TRUE(deviceErrors[0].ah() & 0x80) << "a device, not a disk";
  EXPECT_EQ(deviceErrors[0].si & 0x8000, 0x8000) << "a character device";
  EXPECT_EQ(deviceErrors.size(), 1u) << "the job stops at the first failure";
}

struct PipeCase {
  const char* name;
  std::string command;  // after "|"; "@" stands for the start directory
  bool printed;
};

class PrintToPipe : public PrintEngineTest, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(PrintToPipe, AnswersWhetherTheSpoolerTookTheJob) {
  std::string command = GetParam().command;
  if (const size_t at = command.find('@'); at != std::string::npos)
    command.replace(at, 1, (tree / "c").string());
  AttachPrinter("|" + command);
  settings.toFile = 0;
  settings.printerType = kEpson;
  EXPECT_EQ(PrintText("a\x1b"
                      "3b\r\n"),
            GetParam().printed);
  if (GetParam().printed) {
    EXPECT_EQ(tree.Read("c/spooled"),
              "a\x1b"
              "Eb\r\n\r\n\f");
  }
  EXPECT_EQ(deviceErrors.empty(), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Spoolers, PrintToPipe,
                         ::testing::Values(PipeCase{"Takes", "cat > @/spooled", true},
                                           PipeCase{"Refuses", "sh -c \"cat > /dev/null; exit 1\"",
                                                    false},
                                           PipeCase{"IsMissing", "no-such-spooler-here", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltrane::print
