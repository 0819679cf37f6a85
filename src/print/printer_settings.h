// The printer settings for the run of the program: the kind of printer,
// page length and TAB width (each with the text the setup dialog edits),
// the output file, and the print dialog's last choice.
#pragma once

#include <cstdint>
#include <string>

namespace veltrane::print {

enum class PrinterType : uint8_t { kEpson = 1, kHpLaser = 2, kPlainText = 3, kPostScript = 4 };

struct PrinterSettings {
  uint8_t printerType = static_cast<uint8_t>(PrinterType::kPlainText);  // 1..4
  int16_t linesPerPage = 55;
  std::string linesPerPageText = "55";
  int16_t tabWidth = 8;
  std::string tabWidthText = "8";
  uint8_t toFile = 0;       // 1: into `outFileName` instead of LPT1
  std::string outFileName;  // at most 79 bytes
  uint8_t printOption = 1;  // 1 current file, 2 chosen file, 3 print queue
};

// The one set of printer settings of the program.
extern PrinterSettings ThePrinterSettings;

void ResetPrinterSettings();

// The numbers after their texts (decimal, or hexadecimal with a trailing
// "H"), as the setup dialog does when it ends with OK.
void ApplyPrinterTexts(PrinterSettings& s);

}  // namespace veltrane::print
