// AS11's source parser on arbitrary bytes: the two passes, the listing and
// the S-records. The input is the main file; it may INCLUDE itself (which
// must be refused) but nothing else exists.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assembler.h"
#include "listing_writer.h"
#include "srecord_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  as11::MemoryReader reader;
  reader.files["FUZZ.ASM"] = std::string(reinterpret_cast<const char*>(data), size);
  as11::AssemblyOptions options;
  options.listing = true;
  options.symbolTable = true;
  options.cycles = true;
  const as11::Assembly a = as11::Assemble("FUZZ.ASM", reader, options);
  const std::string listing = as11::Listing(a, "FUZZ.ASM");
  const std::string records = as11::SRecords(a.segments, a.startAddress);
  return listing.empty() || records.empty() ? -1 : 0;
}
