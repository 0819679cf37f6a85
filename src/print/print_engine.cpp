#include "print/print_engine.h"

#include <exception>

#include "controls/message_box.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "print/line_reader.h"
#include "print/utf8_source.h"
#include "screen/glyph_store.h"
#include "screen/strings.h"
#include "views/error_handlers.h"
#include "views/status_line.h"

namespace veltrane::print {

namespace {

constexpr size_t kMaxName = 79;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kTab = 9;
constexpr uint8_t kFormFeed = 12;
constexpr uint16_t kCharacterDevice = 0x80;
constexpr uint16_t kRawMode = 0x20;
// Room a PostScript escape needs: the backslash and the byte.
constexpr size_t kEscapedRoom = PrintEngine::kLineBufferSize - 2;

platform::Dos& TheDos() { return platform::Machine::Current().dos; }

bool IsHighlightDigit(uint8_t b) { return b >= '1' && b <= '8'; }
bool IsLeadByte(uint8_t b) { return b >= 0xA1 && b <= 0xF7; }
bool IsTrailByte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

// A GB2312 character drawn by PostScript: its glyph's 16 rows of 16 dots
// as an image mask over a cell of two Courier columns (12 points) and one
// line (12 points), standing 2 points below the baseline as the screen's
// glyphs stand below the single bytes' baseline; the point moves on by the
// two columns.
const char* const kGlyphProcedure =
    "/hz {gsave currentpoint 2 sub translate 12 12 scale 16 16 true [16 0 0 -16 0 16] "
    "5 -1 roll imagemask grestore 12 0 rmoveto} bind def\r\n";

std::string Hex2(uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

// The PostScript name a GB2312 character's glyph is defined under: "gB0A1".
std::string GlyphName(uint16_t code) {
  return "g" + Hex2(static_cast<uint8_t>(code >> 8)) + Hex2(static_cast<uint8_t>(code & 0xFF));
}
bool IsPostScriptSpecial(uint8_t b) { return b == '(' || b == ')' || b == '\\'; }

class SourceFile {
 public:
  explicit SourceFile(uint16_t handle) : handle_(handle) {}
  ~SourceFile() { TheDos().Close(handle_); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

 private:
  uint16_t handle_;
};

// The job looks at the keyboard once a line, which is all a host sees of
// it. A host may take a program that polls again and again without input
// for an idle one and sleep between its polls (the window does after 200),
// so a job that runs says every so often that it is at work; between two
// such notes a host still sees the few quiet polls after which it takes a
// screenshot.
constexpr uint32_t kLinesPerBusyNote = 64;

void NoteBusy(uint32_t& lines) {
  if (++lines % kLinesPerBusyNote == 0) platform::Machine::Current().NoteActivity();
}

// Whether the whole source is UTF-8 with some character beyond ASCII.
bool SourceIsUtf8(uint16_t handle) {
  Utf8Check check;
  char buffer[4096];
  for (;;) {
    uint32_t got = 0;
    if (TheDos().Read(handle, buffer, sizeof buffer, got) != platform::dos_error::kOk) return false;
    if (got == 0) break;
    check.Feed(std::string_view(buffer, got));
    if (check.Failed()) return false;
  }
  return check.Complete() && check.Wide();
}

}  // namespace

bool EscWaiting() {
  auto& keyboard = platform::Machine::Current().keyboard;
  while (keyboard.KeyWaiting()) {
    if ((keyboard.ReadKey() & 0xFF) == kEsc) return true;
  }
  return false;
}

PrintEngine::~PrintEngine() {
  // Left open only by a stop on its way out: what waits to go out is lost
  // with the job.
  if (std::uncaught_exceptions() > 0) pending_.clear();
  CloseOutput();
}

bool PrintEngine::StopAsked() {
  if (!stopped_ && (EscWaiting() || (box_ != nullptr && box_->StopPressed()))) stopped_ = true;
  return stopped_;
}

bool PrintEngine::OpenPrinter() {
  record = &RecordFor(settings_.printerType);
  const std::string target =
      settings_.toFile == 1 ? settings_.outFileName.substr(0, kMaxName) : std::string("LPT1");
  auto& dos = TheDos();
  if (dos.Create(target, 0, output_) != platform::dos_error::kOk) return false;
  outputOpen_ = true;
  outputError_ = false;
  pending_.clear();
  afterLead_ = false;
  defined_.clear();
  uint16_t info = 0;
  if (dos.DeviceInfo(output_, info) == platform::dos_error::kOk && (info & kCharacterDevice))
    dos.SetDeviceInfo(output_, static_cast<uint16_t>((info | kRawMode) & 0xFF));
  return true;
}

bool PrintEngine::CloseOutput() {
  if (!outputOpen_) return true;
  WritePending();
  outputOpen_ = false;
  return TheDos().Close(output_) == platform::dos_error::kOk;
}

bool PrintEngine::Send(const std::string& bytes) {
  if (outputError_ || !outputOpen_) return false;
  pending_ += bytes;
  if (pending_.size() >= kOutputChunk) WritePending();
  return !outputError_;
}

void PrintEngine::WritePending() {
  if (pending_.empty() || outputError_) return;
  uint32_t written = 0;
  const auto count = static_cast<uint32_t>(pending_.size());
  if (TheDos().Write(output_, pending_.data(), count, written) != platform::dos_error::kOk ||
      written != count)
    outputError_ = true;
  pending_.clear();
}

int16_t PrintEngine::TabWidth() const {
  // The setup dialog keeps it in 1..20; a stop distance of 0 would divide
  // by zero.
  return settings_.tabWidth < 1 ? int16_t{1} : settings_.tabWidth;
}

void PrintEngine::PutChar(uint8_t b) {
  const bool trail = afterLead_ && IsTrailByte(b);
  afterLead_ = false;
  if (b == kTab) {
    const int16_t width = TabWidth();
    if (lineBuffer.size() > kLineBufferSize - static_cast<size_t>(width)) FlushLine();
    const int16_t n = static_cast<int16_t>(width - column % width);
    lineBuffer.append(static_cast<size_t>(n), ' ');
    column = static_cast<int16_t>(column + n);
    return;
  }
  const bool postScript = settings_.printerType == static_cast<uint8_t>(PrinterType::kPostScript);
  if (postScript && trail) {
    // Room was kept for it beside its lead.
  } else if (postScript && IsLeadByte(b)) {
    // A character is never cut between two pieces of a line.
    if (lineBuffer.size() >= kLineBufferSize - 1) FlushLine();
    afterLead_ = true;
  } else if (postScript && IsPostScriptSpecial(b)) {
    if (lineBuffer.size() > kEscapedRoom) FlushLine();
    lineBuffer += '\\';
  } else if (lineBuffer.size() >= kLineBufferSize) {
    FlushLine();
  }
  lineBuffer += static_cast<char>(b);
  ++column;
}

bool PrintEngine::FlushLine() {
  if (lineBuffer.empty()) return true;
  const bool ok = settings_.printerType == static_cast<uint8_t>(PrinterType::kPostScript)
                      ? Send(PostScriptPiece())
                      : Send(lineBuffer);
  lineBuffer.clear();
  return ok;
}

std::string PrintEngine::GlyphDefinition(uint16_t code) {
  uint8_t glyph[screen::kGlyphBytes];
  screen::GetGlyph(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), glyph);
  std::string text = "/" + GlyphName(code) + " <";
  for (const uint8_t b : glyph) text += Hex2(b);
  return text + "> def\r\n";
}

std::string PrintEngine::PostScriptPiece() {
  // The buffer holds the bytes with PostScript's escapes already in; a
  // lead byte followed by a trail byte is one character (a lead byte
  // without one, at the end of a line, is shown as the byte it is).
  std::string definitions, shows, run;
  auto endRun = [&] {
    if (!run.empty()) shows += "(" + run + ") show\r\n";
    run.clear();
  };
  for (size_t i = 0; i < lineBuffer.size(); ++i) {
    const auto b = static_cast<uint8_t>(lineBuffer[i]);
    if (b == '\\' && i + 1 < lineBuffer.size()) {
      run += lineBuffer.substr(i, 2);
      ++i;
      continue;
    }
    if (screen::GbCharacterBytes(lineBuffer, i) == 2) {
      const auto code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(lineBuffer[i + 1]));
      ++i;
      endRun();
      // The drawing procedure comes with the job's first character.
      if (defined_.empty()) definitions += kGlyphProcedure;
      if (defined_.insert(code).second) definitions += GlyphDefinition(code);
      shows += GlyphName(code) + " hz\r\n";
      continue;
    }
    run += static_cast<char>(b);
  }
  endRun();
  return definitions + shows;
}

void PrintEngine::EndOfLine() {
  FlushLine();
  afterLead_ = false;
  Send(record->lineEnd);
  ++pageLine;
  column = 0;
  if (pageLine > settings_.linesPerPage) NewPage();
}

void PrintEngine::NewPage() {
  FlushLine();
  Send(record->pageEnd);
  Send(record->pageStart);
  pageLine = 0;
  column = 0;
}

void PrintEngine::SetHighlight(uint8_t h) {
  if (h == currentHighlight) return;
  if (!FlushLine()) return;
  if (currentHighlight >= 1 && currentHighlight <= PrinterRecord::kHighlights)
    Send(record->highlights[currentHighlight - 1].off);
  if (h >= 1 && h <= PrinterRecord::kHighlights) Send(record->highlights[h - 1].on);
  currentHighlight = h;
}

bool PrintEngine::Print(const std::string& rawName) {
  failure_.clear();
  bool printed = false;
  {
    // While the printer keeps the job waiting, the keyboard and the box are
    // still looked at.
    const platform::Machine::WaitBreak stop(platform::Machine::Current(),
                                            [this] { return StopAsked(); });
    printed = PrintJob(rawName);
    if (!CloseOutput()) printed = false;
  }
  if (!printed && settings_.toFile != 1) failure_ = TheDos().DeviceFailure("LPT1");
  return printed;
}

bool PrintEngine::PrintJob(const std::string& rawName) {
  const std::string name = rawName.substr(0, kMaxName);
  if (name.empty()) return false;
  auto& dos = TheDos();
  // Written as it stands, the output would be created over the source
  // before a byte of it was read.
  if (settings_.toFile == 1 && dos.SameFile(settings_.outFileName.substr(0, kMaxName), name))
    return false;
  if (!OpenPrinter()) return false;
  uint16_t handle = 0;
  if (dos.Open(name, platform::OpenMode::kRead, handle) != platform::dos_error::kOk) return false;
  SourceFile source(handle);

  for (const std::string& s : record->initStrings) Send(s);
  if (outputError_) return false;
  pageLine = 0;
  currentHighlight = kNoHighlight;
  column = 0;
  Send(record->pageStart);

  // A UTF-8 source (as Linux keeps text) gives the PostScript printer its
  // characters in GB2312, as the editor shows them; every other source,
  // and every other printer, gets the file's bytes as they are.
  bool fromUtf8 = false;
  if (settings_.printerType == static_cast<uint8_t>(PrinterType::kPostScript)) {
    fromUtf8 = SourceIsUtf8(handle);
    uint32_t position = 0;
    if (dos.Seek(handle, 0, platform::SeekFrom::kStart, position) != platform::dos_error::kOk)
      return false;
  }
  Utf8ToGbPieces toGb;
  LineReader reader(handle);
  uint32_t linesRead = 0;
  std::string piece;
  bool lineEnded = true;
  bool escapeOpen = false;  // an ESC ended the last piece of an unfinished line
  for (;;) {
    if (outputError_) return false;
    if (piece.empty() && reader.AtEnd()) {
      if (FlushLine()) {
        if (pageLine > 0) Send(record->pageEnd);
        Send(record->documentEnd);
      }
      if (!CloseOutput() || outputError_) return false;
      if (views::CriticalNotice) {
        if (views::TheStatusLine != nullptr) views::TheStatusLine->SetText("");
        views::CriticalNotice = 0;
      }
      return true;
    }
    if (!reader.Read(piece, lineEnded) || StopAsked()) return false;
    if (fromUtf8) toGb.Convert(piece, lineEnded);
    NoteBusy(linesRead);
    for (size_t i = 0; i < piece.size(); ++i) {
      const auto b = static_cast<uint8_t>(piece[i]);
      if (escapeOpen) {
        escapeOpen = false;
        if (IsHighlightDigit(b)) {
          SetHighlight(record->digitMap[b - '1']);
          continue;
        }
      }
      if (b == kEsc) {
        // An ESC before anything but a highlight digit is dropped.
        if (i + 1 < piece.size()) {
          const auto next = static_cast<uint8_t>(piece[i + 1]);
          if (IsHighlightDigit(next)) {
            SetHighlight(record->digitMap[next - '1']);
            ++i;
          }
        } else {
          escapeOpen = !lineEnded;
        }
        continue;
      }
      if (b == kFormFeed)
        NewPage();
      else
        PutChar(b);
    }
    if (lineEnded) EndOfLine();
  }
}

bool PrintFile(const std::string& rawName, controls::StatusBox*& box, std::string* failure) {
  const std::string name = rawName.substr(0, kMaxName);
  box = controls::ShowStatusBox(platform::Gb("打印"), platform::Gb("正在打印文件") + name,
                                controls::mb::kStopButton);
  PrintEngine engine(ThePrinterSettings, box);
  const bool printed = engine.Print(name);
  if (failure != nullptr) *failure = engine.Failure();
  return printed;
}

}  // namespace veltrane::print
