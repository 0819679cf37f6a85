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
//
// Esc, or "中止" in the job's status box, also stops a job that the printer
// keeps waiting (its command takes no more input, or has not ended): the
// printer's wait is given up and the job fails. What the host said about a
// failed job on LPT1 is kept (Failure).
#pragma once

#include <cstdint>
#include <set>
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

  // `box`, when given, is the job's status box, whose "中止" stops the job
  // as Esc does.
  explicit PrintEngine(const PrinterSettings& settings, controls::StatusBox* box = nullptr)
      : settings_(settings), box_(box) {}
  ~PrintEngine();
  PrintEngine(const PrintEngine&) = delete;
  PrintEngine& operator=(const PrintEngine&) = delete;

  // Prints the file `name` (a DOS path); true when the whole job went out.
  // The output is closed when it returns.
  bool Print(const std::string& name);
  // Why the last job on LPT1 failed, as the host said it ("lp: No such file
  // or directory"); empty when it said nothing or the job went into a file.
  const std::string& Failure() const { return failure_; }
  // Whether Esc (or "中止") asked for the job to stop; once asked, it stays so.
  bool StopAsked();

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
  bool PrintJob(const std::string& name);
  // A PostScript piece of a line: runs of single bytes shown in the current
  // Courier font, GB2312 characters drawn from the program's own 16 x 16
  // glyphs (each defined in the job the first time it is used).
  std::string PostScriptPiece();
  std::string GlyphDefinition(uint16_t code);
  void SetHighlight(uint8_t h);
  // Closes the output; false when that failed (a spooler that refused the
  // job), which is an output error too.
  bool CloseOutput();
  int16_t TabWidth() const;

  const PrinterSettings& settings_;
  controls::StatusBox* box_ = nullptr;
  bool stopped_ = false;
  std::string failure_;
  uint16_t output_ = 0;
  bool outputOpen_ = false;
  bool outputError_ = false;
  std::string pending_;
  bool afterLead_ = false;      // the line buffer ends in a GB2312 lead byte
  std::set<uint16_t> defined_;  // GB2312 characters the job defines already
};

// The print job as the print dialog runs it: `name` (cut to 79 bytes) is
// printed with the global settings while the status box "正在打印文件"
// stands under the title "打印", with the button "中止". The box is left in
// `box` for the caller to close; a failed job's reason (Failure) goes to
// `failure` when given.
bool PrintFile(const std::string& name, controls::StatusBox*& box,
               std::string* failure = nullptr);

// Whether Esc is waiting at the keyboard; every other waiting key is read
// and dropped.
bool EscWaiting();

}  // namespace veltrane::print
