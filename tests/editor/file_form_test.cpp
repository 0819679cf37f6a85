// The file form away from any disk: what the sniffer decides however the
// bytes are cut into reads, the UTF-8 reading source at any read size, and
// the writing of GB2312 text as UTF-8 when a character was cut in two.
#include "editor/file_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gb2312_codec.h"

namespace veltrane::editor {
namespace {

using platform::Gb;

FileForm SniffInPieces(const std::string& bytes, size_t piece) {
  FormSniffer s;
  for (size_t i = 0; i < bytes.size(); i += piece)
    s.Feed(bytes.data() + i, std::min(piece, bytes.size() - i));
  return s.Result();
}

struct Sniffed {
  std::string bytes;
  TextEncoding encoding;
  LineEnd lineEnd;
  bool bom;
};

TEST(FormSniffer, DecidesTheSameWhateverTheReadSizes) {
  const Sniffed cases[] = {
      {"", TextEncoding::kGb2312, LineEnd::kCrLf, false},
      {"plain\n", TextEncoding::kGb2312, LineEnd::kLf, false},
      {Gb("中文") + "\r\n", TextEncoding::kGb2312, LineEnd::kCrLf, false},
      {"中文\r", TextEncoding::kUtf8, LineEnd::kCr, false},
      {"\xEF\xBB\xBFx\n", TextEncoding::kUtf8, LineEnd::kLf, true},
      {"\xEF\xBB\xBF", TextEncoding::kUtf8, LineEnd::kCrLf, true},
      {"\xF0\x9F\x98\x80\n", TextEncoding::kAsIs, LineEnd::kLf, false},  // an emoji
      {"\xED\xA0\x80\n", TextEncoding::kAsIs, LineEnd::kLf, false},      // a surrogate
      {"\xE0\x80\xAF\n", TextEncoding::kAsIs, LineEnd::kLf, false},      // overlong "/"
      {"\x81\x40\r\n", TextEncoding::kGbk, LineEnd::kCrLf, false},
      {"\xA1", TextEncoding::kAsIs, LineEnd::kCrLf, false},  // a lead byte alone at the end
      {"a\r", TextEncoding::kGb2312, LineEnd::kCr, false},
      {"a\rb\r\n", TextEncoding::kGb2312, LineEnd::kCr, false},
  };
  for (const Sniffed& c : cases) {
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{4096}}) {
      const FileForm f = SniffInPieces(c.bytes, piece);
      EXPECT_EQ(f.encoding, c.encoding) << c.bytes << " in pieces of " << piece;
      EXPECT_EQ(f.lineEnd, c.lineEnd) << c.bytes << " in pieces of " << piece;
      EXPECT_EQ(f.utf8Bom, c.bom) << c.bytes << " in pieces of " << piece;
    }
  }
}

// Plain ASCII is passed over in bulk: a byte that decides the form is seen
// wherever it falls behind such a run, at any read size.
TEST(FormSniffer, SeesTheDecidingByteWhereverItFallsAfterPlainText) {
  const Sniffed tails[] = {
      {Gb("中"), TextEncoding::kGb2312, LineEnd::kLf, false},
      {"中", TextEncoding::kUtf8, LineEnd::kLf, false},
      {"\x81\x40", TextEncoding::kGbk, LineEnd::kLf, false},
      {"\x80", TextEncoding::kAsIs, LineEnd::kLf, false},
      {"\xA1", TextEncoding::kAsIs, LineEnd::kLf, false},  // a lead byte alone at the end
  };
  for (const Sniffed& tail : tails) {
    for (size_t run = 0; run < 20; ++run) {
      const std::string bytes = "ab\n" + std::string(run, 'x') + tail.bytes + "yz\r\n";
      for (size_t piece : {size_t{1}, size_t{3}, size_t{8}, size_t{4096}}) {
        const FileForm f =
            SniffInPieces(tail.bytes == "\xA1" ? bytes.substr(0, bytes.size() - 4) : bytes, piece);
        EXPECT_EQ(f.encoding, tail.encoding) << run << " bytes before, pieces of " << piece;
        EXPECT_EQ(f.lineEnd, tail.lineEnd) << run << " bytes before, pieces of " << piece;
      }
    }
  }
}

// Gives its bytes `step` at a time.
class DrippingSource : public ByteSource {
 public:
  DrippingSource(std::string bytes, size_t step) : bytes_(std::move(bytes)), step_(step) {}
  size_t Read(char* buffer, size_t capacity) override {
    const size_t n = std::min({capacity, step_, bytes_.size() - pos_});
    bytes_.copy(buffer, n, pos_);
    pos_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t step_;
  size_t pos_ = 0;
};

std::string ReadAllFrom(ByteSource& s, size_t capacity) {
  std::string out;
  std::string buf(capacity, '\0');
  while (size_t n = s.Read(buf.data(), buf.size())) out.append(buf, 0, n);
  return out;
}

TEST(Utf8ToGbSource, ConvertsWholeCharactersAtAnyReadSize) {
  const std::string utf8 = "\xEF\xBB\xBF; 中文注释 mov a,b ; 开始\n";
  const std::string gb = Gb("; 中文注释 mov a,b ; 开始\n");
  for (size_t step : {size_t{1}, size_t{2}, size_t{5}, size_t{100}}) {
    for (size_t capacity : {size_t{1}, size_t{3}, size_t{4096}}) {
      DrippingSource inner(utf8, step);
      Utf8ToGbSource source(inner, true);
      EXPECT_EQ(ReadAllFrom(source, capacity), gb) << step << " " << capacity;
    }
  }
  // Without skipping, a mark that is not there takes nothing away.
  DrippingSource inner("ab", 1);
  Utf8ToGbSource source(inner, true);
  EXPECT_EQ(ReadAllFrom(source, 10), "ab");
}

TEST(ForFile, WritesUtf8AndKeepsBytesThatAreNoWholeCharacter) {
  EXPECT_EQ(ForFile(Gb("中文") + "\n", TextEncoding::kUtf8), "中文\n");
  // A line cut between the two bytes of a character.
  EXPECT_EQ(ForFile(Gb("中") + "\xCE", TextEncoding::kUtf8), "中\xCE");
  EXPECT_EQ(ForFile("\xA1x" + Gb("文"), TextEncoding::kUtf8), "\xA1x文");
  for (TextEncoding e : {TextEncoding::kGb2312, TextEncoding::kGbk, TextEncoding::kAsIs})
    EXPECT_EQ(ForFile(Gb("中") + "\xCE", e), Gb("中") + "\xCE");
}

}  // namespace
}  // namespace veltrane::editor
