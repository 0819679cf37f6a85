// Build-time generator of Veltrane's input-method dictionaries PY.QDX
// (smart pinyin) and WB.QDX (Wubi). The program reads only a dictionary's
// 51-byte header (signature, title, code width) and types with its own
// syllable table, so each file is that header and nothing more.
// Usage: make_dicts OUT_DIR
#include <fstream>
#include <iostream>
#include <string>

#include "input/dict_header.h"
#include "platform/gb2312_codec.h"

namespace {

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::cerr << "make_dicts: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_dicts OUT_DIR\n";
    return 2;
  }
  using veltrane::input::MakeDictHeader;
  using veltrane::platform::Gb;
  const std::string dir = argv[1];
  const bool ok = Write(dir + "/PY.QDX", MakeDictHeader(Gb("智能全拼"), 8)) &&
                  Write(dir + "/WB.QDX", MakeDictHeader(Gb("五笔"), 4));
  return ok ? 0 : 1;
}
