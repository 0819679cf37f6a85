/*
 * Turns a finished Assembly into the listing as one string, without touching any file. Each source
 * line becomes one or more fixed-column rows of up to four bytes, followed by its messages; the
 * totals and the optional symbol table come last.
 */
#include "listing_writer.h"

#include <cstdio>

namespace as11 {

namespace {

constexpr size_t kBytesPerLine = 4;

// A format with a single conversion leaves `b` unused, which printf allows.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

std::string Header(const Assembly& a, const std::string& sourceName) {
  std::string h = "AS11 68HC11 assembler  " + sourceName;
  if (!a.title.empty()) h += "  " + a.title;
  return h + "\r\n\r\n";
}

}  // namespace

std::string Listing(const Assembly& a, const std::string& sourceName) {
  std::string out = Header(a, sourceName);
  for (const ListedLine& l : a.listing) {
    if (l.pageBreak) out += "\f" + Header(a, sourceName);
    size_t shown = 0;
    // Runs at least once, so a line without bytes still gets its row. Six bytes at $8006 make two
    // rows, the second at $800A.
    do {
      std::string row = shown == 0 ? Format("%05u ", static_cast<unsigned>(l.line)) : "      ";
      row += l.address ? Format("%04X ", (*l.address + shown) & 0xFFFF) : "     ";
      std::string bytes;
      for (size_t i = shown; i < l.bytes.size() && i < shown + kBytesPerLine; ++i)
        bytes += Format("%02X ", l.bytes[i]);
      // Pads a short row to 12 characters so that the columns after it line up.
      bytes.resize(kBytesPerLine * 3, ' ');
      row += bytes;
      if (a.options.cycles)
        row += shown == 0 && l.cycles >= 0 ? Format("[%2u] ", static_cast<unsigned>(l.cycles))
                                           : "     ";
      if (shown == 0) row += (l.includeDepth > 0 ? "+" : " ") + l.source;
      while (!row.empty() && row.back() == ' ') row.pop_back();
      out += row + "\r\n";
      shown += kBytesPerLine;
    } while (shown < l.bytes.size());
    for (const std::string& m : l.messages) out += "***** " + m + "\r\n";
  }
  out += Format("\r\n%u error(s), %u warning(s)\r\n", static_cast<unsigned>(a.errors),
                static_cast<unsigned>(a.warnings));
  if (a.options.symbolTable) {
    out += "\r\nSymbol table\r\n\r\n";
    for (const SymbolEntry& s : a.symbols)
      out += s.name + std::string(s.name.size() < 20 ? 20 - s.name.size() : 1, ' ') +
             Format("%04X\r\n", static_cast<unsigned>(s.value) & 0xFFFF);
  }
  return out;
}

}  // namespace as11
