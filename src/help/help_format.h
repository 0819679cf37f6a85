// The compiled help file: every topic of the help system with its title,
// the words that find it, and its text as blocks of styled spans. The build
// writes it from the topic sources (help/ in the source tree); the program
// reads it from its own directory. All text is GB2312.
//
// File layout: the signature "VELTHELP", a format byte, the number of
// topics (32 bits), the payload's length before and after compression and
// its CRC-32 (32 bits each, little-endian), then the payload, compressed
// with zlib. The payload holds the topics one after the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::help {

enum class SpanStyle : uint8_t { kPlain, kCode, kStrong, kLink };

struct Span {
  SpanStyle style = SpanStyle::kPlain;
  std::string text;
  std::string target;  // a topic id, for a link
  bool operator==(const Span&) const = default;
};

enum class BlockKind : uint8_t {
  kHeading,    // one part; `level` 1..3
  kParagraph,  // one part
  kCode,       // one part a line, each a single plain span
  kItem,       // one part: a list item, drawn with a bullet; `level` its depth
  kTable,      // `columns` parts a row, the first row the header
  kRule,       // no parts
};

using Spans = std::vector<Span>;

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  uint8_t level = 0;
  uint16_t columns = 0;
  std::vector<Spans> parts;
  bool operator==(const Block&) const = default;
};

struct Topic {
  std::string id;                 // ASCII: what links name
  std::string title;              // shown in the title bar and the Index
  std::vector<std::string> keys;  // upper-case words Topic search finds it by
  std::vector<Block> blocks;
  bool operator==(const Topic&) const = default;
};

constexpr char kSignature[] = "VELTHELP";
constexpr uint8_t kFormat = 1;
constexpr size_t kHeaderBytes = 8 + 1 + 4 * 4;

std::string EncodeHelp(const std::vector<Topic>& topics);
// The file around a payload already written: signature, counts, checksum
// and the compressed payload.
std::string PackHelp(uint32_t topicCount, const std::string& payload);

// Why a help file could not be read.
enum class HelpFault : uint8_t { kNone, kMissing, kNotHelp, kDamaged };

struct DecodedHelp {
  HelpFault fault = HelpFault::kNone;
  std::vector<Topic> topics;
};

// The topics of a help file's bytes; any fault of the signature, the
// sizes, the checksum or the payload's structure is kNotHelp or kDamaged,
// never a partial result.
DecodedHelp DecodeHelp(const std::string& bytes);

}  // namespace veltrane::help
