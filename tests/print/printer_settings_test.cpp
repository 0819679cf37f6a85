#include "print/printer_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace veltrane::print {
namespace {

TEST(PrinterSettings, DefaultsArePlainText55LinesTab8ToLpt1) {
  ThePrinterSettings.printerType = 1;
  ThePrinterSettings.outFileName = "OUT.PRN";
  ThePrinterSettings.linesPerPageText = "60";
  ResetPrinterSettings();
  const PrinterSettings& s = ThePrinterSettings;
  EXPECT_EQ(s.printerType, static_cast<uint8_t>(PrinterType::kPlainText));
  EXPECT_EQ(s.linesPerPage, 55);
  EXPECT_EQ(s.linesPerPageText, "55");
  EXPECT_EQ(s.tabWidth, 8);
  EXPECT_EQ(s.tabWidthText, "8");
  EXPECT_EQ(s.toFile, 0);
  EXPECT_EQ(s.outFileName, "");
  EXPECT_EQ(s.printOption, 1);
}

struct TextCase {
  std::string lines, tab;
  int16_t wantLines, wantTab;
};
std::ostream& operator<<(std::ostream& o, const TextCase& c) {
  return o << '"' << c.lines << "\", \"" << c.tab << '"';
}

class PrinterTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrinterTexts, NumbersFollowTheirTexts) {
  const TextCase& c = GetParam();
  PrinterSettings s;
  s.linesPerPageText = c.lines;
  s.tabWidthText = c.tab;
  ApplyPrinterTexts(s);
  EXPECT_EQ(s.linesPerPage, c.wantLines);
  EXPECT_EQ(s.tabWidth, c.wantTab);
  EXPECT_EQ(s.linesPerPageText, c.lines);  // the texts stay as typed
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterTexts,
                         ::testing::Values(TextCase{"60", "4", 60, 4},
                                           TextCase{"40H", "AH", 64, 10},  // hexadecimal
                                           TextCase{"100", "20", 100, 20}));

}  // namespace
}  // namespace veltrane::print
