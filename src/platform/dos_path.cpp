/*
 * Splits DOS path text into a drive number and components, and supplies the matching name tests
 * and case folding. ParseDosPath leaves "." and ".." in its parts; NormalizeDosPath later resolves
 * them against a base directory. No state is kept between calls.
 */
#include "platform/dos_path.h"

#include "platform/dos.h"

namespace veltrane::platform {

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

uint16_t ParseDosPath(std::string_view text, DosPath& out) {
  out = DosPath{};
  if (text.empty() || text.size() > kMaxDosPath) return dos_error::kPathNotFound;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
    // control bytes.
    if (static_cast<unsigned char>(c) < 0x20) return dos_error::kPathNotFound;
  }
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = UpperByte(text[0]);
    if (letter < 'A' || letter > 'Z') return dos_error::kInvalidDrive;
    out.drive = letter - 'A';
    text.remove_prefix(2);
  }
  // Tested after the drive prefix is removed, so "C:\A" is absolute and "C:A" is not.
  if (!text.empty() && IsSeparator(text.front())) out.absolute = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    // Doubled or trailing separators give empty components, which name
    // nothing and are skipped.
    if (end > start) out.parts.emplace_back(text.substr(start, end - start));
    // Steps over the separator: "\A\\B" yields A and B. A bare "C:" leaves no text and succeeds
    // with no parts.
    start = end + 1;
  }
  return dos_error::kOk;
}

std::vector<std::string> NormalizeDosPath(std::vector<std::string> base,
                                          const std::vector<std::string>& parts) {
  for (const std::string& p : parts) {
    if (p == ".") continue;
    if (p == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(p);
  }
  return base;
}

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool ValidDosComponent(std::string_view name, bool allowWildcards) {
  // "." and ".." are refused even with wildcards allowed, since they steer a path instead of
  // naming an entry.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == ':' || IsSeparator(c)) return false;
  }
  return allowWildcards || !HasWildcards(name);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperByte(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperByte(a[i]) != UpperByte(b[i])) return false;
  }
  return true;
}

}  // namespace veltrane::platform
