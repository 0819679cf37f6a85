#include "print/printer_record.h"

namespace veltrane::print {

namespace {

const std::string kEsc = "\x1b";
const std::string kCrLf = "\r\n";
const std::string kFormFeed = "\f";

// ESC "3" and "8" bold, "2" italic, "6" the fourth highlight; the others normal.
constexpr std::array<uint8_t, 8> kPrinterDigits = {0, 2, 1, 0, 0, 4, 0, 1};
constexpr std::array<uint8_t, 8> kPostScriptDigits = {0, 2, 1, 0, 0, 3, 0, 1};

PrinterRecord Epson() {
  PrinterRecord r;
  r.highlights[0] = {kEsc + "E", kEsc + "F"};
  r.highlights[1] = {kEsc + "4", kEsc + "5"};
  r.highlights[2] = {kEsc + "-" + '\x01', kEsc + "-" + std::string(1, '\0')};
  r.highlights[3] = {kEsc + "E" + kEsc + "4", kEsc + "F" + kEsc + "5"};
  r.digitMap = kPrinterDigits;
  r.pageEnd = kFormFeed;
  r.lineEnd = kCrLf;
  return r;
}

PrinterRecord HpLaser() {
  PrinterRecord r;
  r.initCount = 1;
  r.initStrings = {kEsc + "E" + kEsc + "(10U" + kEsc + "&k0S" + kEsc + "(s3T"};
  r.highlights[0] = {kEsc + "(s3B", kEsc + "(s0B"};
  r.highlights[1] = {kEsc + "(s1S", kEsc + "(s0S"};
  r.highlights[2] = {kEsc + "&dD", kEsc + "&d@"};
  r.highlights[3] = {kEsc + "(s3B" + kEsc + "(s1S", kEsc + "(s0B" + kEsc + "(s0S"};
  r.digitMap = kPrinterDigits;
  r.pageEnd = kFormFeed;
  r.lineEnd = kCrLf;
  r.documentEnd = kFormFeed;
  return r;
}

PrinterRecord PlainText() {
  PrinterRecord r;
  r.pageEnd = kFormFeed;
  r.lineEnd = kCrLf;
  return r;
}

PrinterRecord PostScript() {
  PrinterRecord r;
  r.initCount = 6;
  r.initStrings = {
      "\x04%!PS-Adobe-3.0" + kCrLf + "initgraphics" + kCrLf,
      "/fnr /Courier findfont 10 scalefont def" + kCrLf,
      "/fni /Courier-Oblique findfont 10 scalefont def" + kCrLf,
      "/fnb /Courier-Bold findfont 10 scalefont def" + kCrLf,
      "/fnbi /Courier-BoldOblique findfont 10 scalefont def" + kCrLf,
      "/newl {20 currentpoint exch pop 12 sub moveto} def" + kCrLf + "/newp {20 765 moveto} def" +
          kCrLf + "fnr setfont" + kCrLf,
  };
  const std::string normal = "fnr setfont" + kCrLf;
  r.highlights[0] = {"fnb setfont" + kCrLf, normal};
  r.highlights[1] = {"fni setfont" + kCrLf, normal};
  r.highlights[2] = {"fnbi setfont" + kCrLf, normal};
  r.digitMap = kPostScriptDigits;
  r.pageStart = "newp" + kCrLf;
  r.pageEnd = "showpage" + kCrLf;
  r.lineEnd = "newl" + kCrLf;
  r.documentEnd = "\x04";
  return r;
}

}  // namespace

const PrinterRecord& RecordFor(uint8_t printerType) {
  static const std::array<PrinterRecord, 4> records = {Epson(), HpLaser(), PlainText(),
                                                       PostScript()};
  if (printerType < 1 || printerType > records.size()) return records[2];
  return records[printerType - 1];
}

}  // namespace veltrane::print
