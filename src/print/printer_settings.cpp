#include "print/printer_settings.h"

#include "screen/strings.h"

namespace veltrane::print {

PrinterSettings ThePrinterSettings;

void ResetPrinterSettings() { ThePrinterSettings = PrinterSettings{}; }

void ApplyPrinterTexts(PrinterSettings& s) {
  s.linesPerPage = static_cast<int16_t>(screen::StrToLong(s.linesPerPageText));
  s.tabWidth = static_cast<int16_t>(screen::StrToLong(s.tabWidthText));
}

}  // namespace veltrane::print
