#include "opcode_table.h"

#include <string>
#include <unordered_map>

#include "source_text.h"

namespace as11 {

namespace {

// Every spelling, canonical and alternative, with the forms of its
// mnemonic, built once from the table.
struct Index {
  std::unordered_map<std::string, Instruction> byName;
  Index() {
    for (const hc11::Form& f : hc11::AllForms()) {
      Instruction& ins = byName[std::string(f.mnemonic)];
      ins.mnemonic = f.mnemonic;
      ins.kind = f.kind;
      ins.forms[static_cast<int>(f.mode)] = &f;
    }
    for (const hc11::Alias& a : hc11::AllAliases())
      byName[std::string(a.spelling)] = byName.at(std::string(a.canonical));
  }
};

// A local static is built on the first call, and the language guards that against concurrent first
// calls.
const Index& TheIndex() {
  static const Index index;
  return index;
}

}  // namespace

const Instruction* FindInstruction(std::string_view mnemonic) {
  // The longest mnemonics in the table have five letters, so the limit loses none and spares
  // copying long words.
  if (mnemonic.empty() || mnemonic.size() > 8) return nullptr;
  const auto& byName = TheIndex().byName;
  const auto it = byName.find(Upper(mnemonic));
  return it == byName.end() ? nullptr : &it->second;
}

}  // namespace as11
