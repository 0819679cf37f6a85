// How a source file keeps its text on disk: the encoding and the line ends
// found when it was read, so that a save writes it back the same way.
//
// The editor's text is GB2312. A file that is valid GB2312 or pure ASCII
// is read and written as its bytes. A valid UTF-8 file whose every
// character has a GB2312 form is converted for editing and written back as
// UTF-8 (a byte-order mark it started with included). A valid GBK file
// that is not valid UTF-8 is edited as its bytes (its GB2312 characters
// are GB2312 already) and so written back as GBK. Any other file
// (characters GB2312 lacks, invalid sequences) is edited as its bytes and
// written back byte for byte: nothing is ever converted with a loss.
//
// The line ends a save writes are those of the file's first line end (CR
// LF, LF or a lone CR); a file without any, and a new text, get CR LF.
// Every line ends with one, the last included, as the editor always writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/source_file_format.h"

namespace veltrane::editor {

enum class TextEncoding : uint8_t {
  kGb2312,  // the editor's own: bytes as they are
  kUtf8,    // converted to GB2312 when read, back to UTF-8 when written
  kGbk,     // bytes as they are; some of them are not GB2312
  kAsIs,    // no lossless conversion: bytes as they are
};

enum class LineEnd : uint8_t { kCrLf, kLf, kCr };

struct FileForm {
  TextEncoding encoding = TextEncoding::kGb2312;
  LineEnd lineEnd = LineEnd::kCrLf;
  bool utf8Bom = false;  // kUtf8: the file starts with EF BB BF
  bool operator==(const FileForm&) const = default;
};

std::string_view LineEndBytes(LineEnd end);
// What an editor window shows for the encoding: empty for GB2312, else
// "UTF-8", "GBK" or "原样" (in GB2312).
std::string EncodingTag(TextEncoding encoding);

// Watches a file's bytes go by and tells its form after the last one.
class FormSniffer {
 public:
  void Feed(const char* bytes, size_t n);
  FileForm Result() const;

 private:
  void FeedUtf8(unsigned char b);

  size_t seen_ = 0;
  bool ascii_ = true;
  bool gb2312_ = true;
  bool gbk_ = true;
  bool utf8_ = true;           // valid UTF-8 so far
  bool utf8ToGb_ = true;       // and every character has a GB2312 form
  bool bom_ = false;           // EF BB BF first
  unsigned char gbLead_ = 0;   // a GB2312 lead byte waiting for its trail
  unsigned char gbkLead_ = 0;  // a GBK lead byte waiting for its trail
  std::string utf8Char_;       // the UTF-8 character being read
  size_t utf8Need_ = 0;        // its length
  int firstEnd_ = -1;          // -1: none yet; else a LineEnd
  bool crPending_ = false;     // a CR was the last byte: CR LF or a lone CR?
};

// Reads UTF-8 from another source and gives the same text as GB2312; a
// byte-order mark at the start goes. A piece that does not convert (the
// file changed since it was looked at) comes through as its bytes.
class Utf8ToGbSource : public ByteSource {
 public:
  Utf8ToGbSource(ByteSource& inner, bool skipBom) : inner_(inner), skipBom_(skipBom) {}
  size_t Read(char* buffer, size_t capacity) override;

 private:
  ByteSource& inner_;
  bool skipBom_;
  std::string raw_;  // read, not converted yet (an incomplete character at its end)
  std::string out_;  // converted, not given yet
  size_t outPos_ = 0;
  bool ended_ = false;
};

// GB2312 text as the file's encoding wants it. For UTF-8, a byte that is
// no whole GB2312 character (a line cut inside a character) stays as it is.
std::string ForFile(std::string_view gb, TextEncoding encoding);

}  // namespace veltrane::editor
