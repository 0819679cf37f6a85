// The print engine: sends a text file from disk to the printer LPT1 or into
// a file, through the strings of the chosen printer's record. TABs are
// expanded, form feeds start new pages, pages are counted, ESC "1" .. "8"
// in the text become the printer's highlight sequences, and Esc at the
// keyboard stops a job.
//
// A job is only reported as printed when every byte reached the printer or
// the file: any output error (a device error that the critical-error
// handler ignored included) and a failure when the output is closed answer
// false. Printing a file into itself is refused before anything is opened.
#pragma once

#include <cstdint>
#include <string>

#include "print/printer_record.h"
#include "print/printer_settings.h"

namespace veltrane::controls {
class StatusBox;
}

namespace veltrane::print {

class PrintEngine {
 public:
  static constexpr size_t kLineBufferSize = 255;
  static constexpr uint8_t kNoHighlight = 255;
  static constexpr size_t kOutputChunk = 4096;

  explicit PrintEngine(const PrinterSettings& settings) : settings_(settings) {}
  ~PrintEngine();
  PrintEngine(const PrintEngine&) = delete;
  PrintEngine& operator=(const PrintEngine&) = delete;

  // Prints the file `name` (a DOS path); true when the whole job went out.
  bool Print(const std::string& name);

  // Picks the record of the printer type and opens the output for writing
  // (an existing file is overwritten); a character device is switched to
  // raw mode.
  bool OpenPrinter();
  void PutChar(uint8_t b);
  bool FlushLine();
  void EndOfLine();
  void NewPage();

  std::string lineBuffer;
  int16_t pageLine = 0;
  int16_t column = 0;
  uint8_t currentHighlight = kNoHighlight;
  const PrinterRecord* record = nullptr;

 private:
  // Sends `bytes` unless an output error happened before; false once one
  // has. The bytes go out in chunks (a DOS write each) and when the output
  // is closed, so an error may show a few lines after the bytes it lost.
  bool Send(const std::string& bytes);
  void WritePending();
  void SetHighlight(uint8_t h);
  // Closes the output; false when that failed (a spooler that refused the
  // job), which is an output error too.
  bool CloseOutput();
  int16_t TabWidth() const;

  const PrinterSettings& settings_;
  uint16_t output_ = 0;
  bool outputOpen_ = false;
  bool outputError_ = false;
  std::string pending_;
};

// The print job as the print dialog runs it: `name` (cut to 79 bytes) is
// printed with the global settings while the status box "正在打印文件"
// stands under the title "打印". The box is left in `box` for the caller to
// close.
bool PrintFile(const std::string& name, controls::StatusBox*& box);

// Whether Esc is waiting at the keyboard; every other waiting key is read
// and dropped.
bool EscWaiting();

}  // namespace veltrane::print
