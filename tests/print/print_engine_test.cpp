#include "print/print_engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gb2312_codec.h"
#include "platform/host_tree.h"
#include "platform/machine.h"
#include "print/printer_settings.h"
#include "screen/glyph_store.h"
#include "support/whole_file.h"

namespace veltrane::print {
namespace {

using test_support::Slurp;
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

// ---- GB2312 characters in a PostScript job ----

// A job whose machine has the program's font on Z:, as the program does.
class PostScriptChinese : public ::testing::Test {
 protected:
  PostScriptChinese() {
    tree.Dir("c");
    platform::MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = (tree / "c").string();
    cfg.dos.homeDir = VELTRANE_BUILD_DIR;
    machine = std::make_unique<platform::Machine>(cfg);
    screen::InitTextOutput();
    EXPECT_TRUE(screen::OpenFontFile("Z:\\hzk16"));
    settings.toFile = 1;
    settings.outFileName = "OUT.PS";
    settings.printerType = kPs;
  }
  std::string Print(const std::string& text) {
    tree.File("c/SRC.TXT", text);
    PrintEngine engine(settings);
    EXPECT_TRUE(engine.Print("SRC.TXT"));
    return tree.Read("c/OUT.PS");
  }
  // The 32 bytes of a character's glyph, read from the font file itself.
  static std::string GlyphOf(const std::string& gb) {
    const auto lead = static_cast<uint8_t>(gb[0]), trail = static_cast<uint8_t>(gb[1]);
    const std::string font = Slurp(std::string(VELTRANE_BUILD_DIR) + "/hzk16");
    return font.substr(((lead - 0xA1) * 94 + (trail - 0xA1)) * 32, 32);
  }

  HostTree tree;
  std::unique_ptr<platform::Machine> machine;
  PrinterSettings settings;
};

// A PBM page as Ghostscript renders it: `dpi` dots to the inch on a US
// letter page; Black(x, y) with x, y in points from the page's lower left.
struct RenderedPage {
  int width = 0, height = 0, dpi = 0;
  std::string bits;
  bool Black(double x, double y) const {
    const int px = static_cast<int>(x * dpi / 72.0);
    const int py = static_cast<int>((792.0 - y) * dpi / 72.0);
    const size_t row = static_cast<size_t>((width + 7) / 8);
    const auto byte = static_cast<uint8_t>(bits[static_cast<size_t>(py) * row + px / 8]);
    return (byte & (0x80 >> (px % 8))) != 0;
  }
};

std::optional<RenderedPage> Render(const std::string& file, int dpi) {
  const std::string out = file + ".pbm";
  const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pbmraw -r" +
                              std::to_string(dpi) +
                              " -dDEVICEWIDTHPOINTS=612 -dDEVICEHEIGHTPOINTS=792 -dFIXEDMEDIA"
                              " -sOutputFile='" +
                              out + "' '" + file + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  const std::string pbm = Slurp(out);
  // "P4", the width and the height, each after blanks or "#" comments.
  size_t at = 0;
  auto token = [&]() {
    for (;;) {
      while (at < pbm.size() && std::isspace(static_cast<unsigned char>(pbm[at]))) ++at;
      if (at >= pbm.size() || pbm[at] != '#') break;
      at = pbm.find('\n', at);
      if (at == std::string::npos) at = pbm.size();
    }
    const size_t start = at;
    while (at < pbm.size() && !std::isspace(static_cast<unsigned char>(pbm[at]))) ++at;
    return pbm.substr(start, at - start);
  };
  RenderedPage page;
  if (token() != "P4") return std::nullopt;
  page.width = std::atoi(token().c_str());
  page.height = std::atoi(token().c_str());
  ++at;  // the one blank before the bits
  if (page.width <= 0 || page.height <= 0) return std::nullopt;
  page.dpi = dpi;
  page.bits = pbm.substr(at);
  if (page.bits.size() < static_cast<size_t>((page.width + 7) / 8) * page.height)
    return std::nullopt;
  return page;
}

TEST_F(PostScriptChinese, EachCharacterUsedIsDefinedOnceFromTheProgramsOwnGlyphs) {
  const std::string zhong = platform::Gb("中"), wen = platform::Gb("文");
  const std::string out = Print("; " + zhong + wen + zhong + "\r\n" + wen + "(x)\r\n");
  auto hex = [](const std::string& bytes) {
    std::string text;
    char buf[3];
    for (const char c : bytes) {
      std::snprintf(buf, sizeof buf, "%02X", static_cast<uint8_t>(c));
      text += buf;
    }
    return text;
  };
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  const std::string zhongName = "g" + hex(zhong), wenName = "g" + hex(wen);
  EXPECT_EQ(count("/" + zhongName + " <" + hex(GlyphOf(zhong)) + "> def\r\n"), 1u) << out;
  EXPECT_EQ(count("/" + wenName + " <" + hex(GlyphOf(wen)) + "> def\r\n"), 1u) << out;
  EXPECT_EQ(count("/g"), 2u) << "only the glyphs the job uses";
  EXPECT_EQ(count(zhongName + " hz\r\n"), 2u);
  EXPECT_EQ(count(wenName + " hz\r\n"), 2u);
  // The single bytes stay Courier text, escapes and all.
  EXPECT_NE(out.find("\r\n(; ) show\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find(wenName + " hz\r\n(\\(x\\)) show\r\nnewl\r\n"), std::string::npos) << out;
  // A job of single bytes alone is as it always was: no glyph procedure.
  EXPECT_EQ(Print("A\r\n").find("/hz"), std::string::npos);
}

TEST_F(PostScriptChinese, GhostscriptDrawsTheScreensGlyphsDotForDot) {
  // Two columns of "; " before the characters, the second line at the
  // start; each character is two columns (12 points) by one line.
  const std::string chars = platform::Gb("标号中文");
  Print("; " + chars + " nop\r\n" + platform::Gb("汇编") + "\r\n");
  const auto page = Render((tree / "c/OUT.PS").string(), 384);
  ASSERT_TRUE(page) << "Ghostscript refused the job";
  struct Placed {
    std::string gb;
    int column, line;
  };
  std::vector<Placed> placed;
  for (size_t i = 0; i < chars.size(); i += 2)
    placed.push_back({chars.substr(i, 2), 2 + int(i), 0});
  placed.push_back({platform::Gb("汇"), 0, 1});
  placed.push_back({platform::Gb("编"), 2, 1});
  for (const Placed& p : placed) {
    const std::string glyph = GlyphOf(p.gb);
    const double left = 20 + 6.0 * p.column;
    const double top = 765 - 12.0 * p.line - 2 + 12;  // the cell stands 2 points below the baseline
    int wrong = 0;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        const bool dot = (static_cast<uint8_t>(glyph[2 * r + c / 8]) & (0x80 >> (c % 8))) != 0;
        if (page->Black(left + (c + 0.5) * 0.75, top - (r + 0.5) * 0.75) != dot) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "column " << p.column << ", line " << p.line;
  }
  // Courier's ";" is ink where the first column is.
  bool ink = false;
  for (double x = 20; x < 26; x += 0.25)
    for (double y = 763; y < 772; y += 0.25) ink = ink || page->Black(x, y);
  EXPECT_TRUE(ink);
}

TEST_F(PostScriptChinese, ACharacterIsNeverCutBetweenTwoPiecesOfALongLine) {
  // 253 single bytes put the 127th character's lead at the end of the first
  // 255-byte piece.
  const std::string zhong = platform::Gb("中");
  const std::string out = Print(std::string(253, 'a') + zhong + zhong + "b\r\n");
  EXPECT_NE(out.find("(" + std::string(253, 'a') + ") show\r\n"), std::string::npos);
  size_t n = 0;
  for (size_t at = out.find("gD6D0 hz"); at != std::string::npos; at = out.find("gD6D0 hz", at + 1))
    ++n;
  EXPECT_EQ(n, 2u) << out;
  EXPECT_NE(out.find("gD6D0 hz\r\n(b) show\r\nnewl"), std::string::npos) << out;
}

}  // namespace
}  // namespace veltrane::print
