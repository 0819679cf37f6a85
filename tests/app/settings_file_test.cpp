#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/run_program.h"
#include "platform/gb2312_codec.h"

namespace veltrane::app {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every setting away from its default.
StoredSettings ChangedSettings() {
  StoredSettings s = DefaultSettings();
  s.editor = {0, 0, 0, 1, 0, 0x1F, 0x70, 0x0C};
  s.comm.port = {19200, 1, 2, 3, 2, 60000, 100};
  s.comm.protocol = {1, 1};
  s.comm.ascii = {1, 1, 1, 1, 1};
  s.printer.printerType = 4;
  s.printer.linesPerPageText = "66";
  s.printer.tabWidthText = "4";
  print::ApplyPrinterTexts(s.printer);
  s.printer.toFile = 1;
  s.printer.outFileName = platform::Gb("C:\\打印\\OUT.PRN");
  s.printer.printOption = 3;
  return s;
}

// The settings restored after each test, so that no other test sees them.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { saved = CurrentSettings(); }
  void TearDown() override { UseSettings(saved); }
  StoredSettings saved;
  e2e::ScratchDir dir;
};

TEST_F(SettingsFile, EverySettingSurvivesTheTextRoundTrip) {
  const StoredSettings changed = ChangedSettings();
  const std::string text = SettingsText(changed);
  StoredSettings read;
  ASSERT_EQ(ParseSettingsText(text, read), "") << text;
  EXPECT_EQ(SettingsText(read), text);
  EXPECT_NE(text, SettingsText(DefaultSettings()));
  // Spot checks of the values themselves, not only of the text.
  EXPECT_EQ(read.editor.createBackup, 0);
  EXPECT_EQ(read.editor.showEolMarks, 1);
  EXPECT_EQ(read.editor.normalColour, 0x1F);
  EXPECT_EQ(read.editor.cursorColour, 0x0C);
  EXPECT_EQ(read.comm.port.baudSetting, 19200);
  EXPECT_EQ(read.comm.port.dataBitsChoice, 2);
  EXPECT_EQ(read.comm.port.parityChoice, 3);
  EXPECT_EQ(read.comm.port.txBufferSetting, 100);
  EXPECT_EQ(read.comm.protocol.waitForAnswer, 1);
  EXPECT_EQ(read.comm.ascii.wrapAtWidth, 1);
  // The line settings follow the port settings read.
  EXPECT_EQ(read.comm.line.lineBaud, 19200);
  EXPECT_EQ(read.comm.line.lineDataBits, 6);
  EXPECT_EQ(read.comm.line.lineParity, 'E');
  EXPECT_EQ(read.comm.line.linePort, 1);
  EXPECT_EQ(read.comm.line.rxSize, 60000);
  EXPECT_EQ(read.printer.printerType, 4);
  EXPECT_EQ(read.printer.linesPerPage, 66);
  EXPECT_EQ(read.printer.tabWidth, 4);
  EXPECT_EQ(read.printer.outFileName, platform::Gb("C:\\打印\\OUT.PRN"));
  EXPECT_EQ(read.printer.printOption, 3);
}

TEST_F(SettingsFile, TheTextIsReadableIniWithUtf8FileNames) {
  const std::string text = SettingsText(ChangedSettings());
  for (const char* line :
       {"[editor]\n", "create_backup = 0\n", "normal_colour = 0x1F\n", "[serial]\n",
        "baud = 19200\n", "data_bits = 6\n", "parity = even\n", "port = 1\n", "[printer]\n",
        "type = postscript\n", "output_file = C:\\打印\\OUT.PRN\n", "lines_per_page = 66\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

TEST_F(SettingsFile, AHandWrittenFileIsReadOverTheDefaults) {
  // CR LF line ends, comments, spaces, hexadecimal and decimal numbers,
  // keys and sections of a later version, and a page length the setup
  // dialog wrote in hexadecimal.
  StoredSettings read;
  ASSERT_EQ(ParseSettingsText("; mine\r\n"
                              "[editor]\r\n"
                              "  auto_indent=0   \r\n"
                              "block_colour = 112\r\n"
                              "word_wrap = 1\r\n"
                              "# elsewhere\r\n"
                              "[window]\r\n"
                              "scale = 3\r\n"
                              "[serial]\r\n"
                              "baud = 4800\r\n"
                              "baud = 2400\r\n"  // the last one counts
                              "[printer]\r\n"
                              "lines_per_page = 0x40",
                              read),
            "");
  EXPECT_EQ(read.editor.autoIndent, 0);
  EXPECT_EQ(read.editor.blockColour, 112);
  EXPECT_EQ(read.editor.createBackup, 1);  // not in the file: its default
  EXPECT_EQ(read.comm.port.baudSetting, 2400);
  EXPECT_EQ(read.comm.line.lineBaud, 2400);
  EXPECT_EQ(read.printer.linesPerPage, 64);
  EXPECT_EQ(read.printer.linesPerPageText, "64");
}

struct Damaged {
  const char* text;
  const char* why;  // part of the reason given
};

TEST_F(SettingsFile, ADamagedFileGivesTheDefaultsAndSaysWhichLine) {
  const Damaged cases[] = {
      {"[editor]\nauto_indent = 0\nnormal_colour = blue\n", "line 3: 'normal_colour'"},
      {"[editor]\nauto_indent = 2\n", "line 2: 'auto_indent' wants a number from 0 to 1"},
      {"[serial]\nbaud = 99\n", "line 2: 'baud' wants a number from 100 to 115200"},
      {"[serial]\nbaud = 9600x\n", "line 2: 'baud'"},
      {"[serial]\nbaud =\n", "line 2: 'baud'"},
      {"[serial]\nreceive_buffer = 60001\n", "'receive_buffer'"},
      {"[serial]\ndata_bits = 4\n", "'data_bits' wants a number from 5 to 8"},
      {"[serial]\nparity = mark\n", "'parity' wants one of none, odd, even"},
      {"[printer]\ntype = laser\n", "'type' wants one of epson"},
      {"[printer]\ntab_width = 21\n", "'tab_width' wants a number from 1 to 20"},
      {"[printer]\nlines_per_page = 9\n", "'lines_per_page'"},
      {"auto_indent = 0\n", "line 1: 'auto_indent' is outside any section"},
      {"[editor\nauto_indent = 0\n", "line 1: a section name wants a closing ']'"},
      {"[editor]\nauto_indent 0\n", "line 2: wants 'key = value'"},
      {"[editor]\n= 0\n", "line 2: wants a key"},
      {"[editor]\nauto_indent = \x01\n", "line 2: holds a control character"},
      {"[editor]\n\x7f\x45LF\x02\x01\n", "line 2"},
  };
  for (const Damaged& c : cases) {
    StoredSettings read = ChangedSettings();
    const std::string why = ParseSettingsText(c.text, read);
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " gave: " << why;
    EXPECT_EQ(SettingsText(read), SettingsText(DefaultSettings())) << c.text;
  }
}

TEST_F(SettingsFile, APrintFileNameLongerThanDosAllowsOrAHugeFileIsRefused) {
  StoredSettings read;
  EXPECT_EQ(ParseSettingsText("[printer]\noutput_file = " + std::string(79, 'A') + "\n", read), "");
  EXPECT_EQ(read.printer.outFileName, std::string(79, 'A'));
  EXPECT_NE(ParseSettingsText("[printer]\noutput_file = " + std::string(80, 'A') + "\n", read)
                .find("'output_file' is longer than 79 bytes"),
            std::string::npos);
  EXPECT_EQ(read.printer.outFileName, "");
  std::string huge = "[editor]\n";
  while (huge.size() <= 64 * 1024) huge += "; padding padding padding padding\n";
  EXPECT_NE(ParseSettingsText(huge, read), "");
}

TEST_F(SettingsFile, TheFileLivesUnderXdgConfigHomeElseUnderHomeDotConfig) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* path;
  };
  const Case cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/veltrane/settings.ini"},
      {nullptr, "/home/u", "/home/u/.config/veltrane/settings.ini"},
      {"", "/home/u", "/home/u/.config/veltrane/settings.ini"},  // empty: not set
      {"relative", "/home/u", "/home/u/.config/veltrane/settings.ini"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsPathFor(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST_F(SettingsFile, SavedSettingsAreInForceAfterTheNextLoad) {
  const std::string path = (dir / "cfg" / "veltrane" / "settings.ini").string();
  UseSettings(ChangedSettings());
  ASSERT_EQ(SaveSettings(path), "");  // the directories are made
  EXPECT_EQ(Slurp(path), SettingsText(ChangedSettings()));
  // Nothing is left beside it.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "settings.ini");
  }
  EXPECT_EQ(entries, 1);

  UseSettings(DefaultSettings());
  EXPECT_EQ(LoadSettings(path), "");
  EXPECT_EQ(SettingsText(CurrentSettings()), SettingsText(ChangedSettings()));
  EXPECT_EQ(comm::TheCommSettings.line.lineBaud, 19200);
}

TEST_F(SettingsFile, SavingReplacesTheOldFileWhole) {
  const std::string path = (dir / "settings.ini").string();
  dir.Write("settings.ini", std::string(5000, 'x'));
  UseSettings(DefaultSettings());
  ASSERT_EQ(SaveSettings(path), "");
  EXPECT_EQ(Slurp(path), SettingsText(DefaultSettings()));
}

TEST_F(SettingsFile, LoadingAMissingFileGivesTheDefaultsSilently) {
  UseSettings(ChangedSettings());
  EXPECT_EQ(LoadSettings((dir / "none" / "settings.ini").string()), "");
  EXPECT_EQ(SettingsText(CurrentSettings()), SettingsText(DefaultSettings()));
}

TEST_F(SettingsFile, AnUnreadableOrDamagedFileGivesTheDefaultsAndOneWarningLine) {
  fs::create_directories(dir / "adir");  // a directory where the file should be
  dir.Write("bad.ini", "[serial]\nbaud = 115201\n");
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {{(dir / "adir").string(), "cannot be read"},
                        {(dir / "bad.ini").string(), "line 2: 'baud'"}};
  for (const Case& c : cases) {
    UseSettings(ChangedSettings());
    const std::string warning = LoadSettings(c.path);
    EXPECT_NE(warning.find(c.path), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.why), std::string::npos) << warning;
    EXPECT_NE(warning.find("using the default settings"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
    EXPECT_EQ(SettingsText(CurrentSettings()), SettingsText(DefaultSettings())) << c.path;
  }
}

TEST_F(SettingsFile, ASaveThatCannotBeWrittenSaysWhyAndLeavesTheOldFile) {
  dir.Write("settings.ini", "[editor]\nauto_indent = 0\n");
  fs::create_directories(dir / "settings.ini.new" / "x");  // the temporary name is taken
  EXPECT_NE(SaveSettings((dir / "settings.ini").string()), "");
  EXPECT_EQ(Slurp(dir / "settings.ini"), "[editor]\nauto_indent = 0\n");
  dir.Write("file", "");
  EXPECT_NE(SaveSettings((dir / "file" / "veltrane" / "settings.ini").string()), "");
}

}  // namespace
}  // namespace veltrane::app
