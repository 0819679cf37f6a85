// The listing file: line number, address, bytes, cycles (with -c) and the
// source line, each diagnostic under its line, and the symbol table (with
// -s).
#pragma once

#include <string>

#include "assembler.h"

namespace as11 {

std::string Listing(const Assembly& assembly, const std::string& sourceName);

}  // namespace as11
