#include "command_line.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "assembler.h"
#include "line_map_writer.h"
#include "listing_writer.h"
#include "output_file.h"
#include "srecord_writer.h"

namespace as11 {

namespace {

constexpr const char* kUsage =
    "Usage: AS11 FILE.ASM [-l] [-no] [-s] [-c] [-d] [-m MAPFILE]\n"
    "Assembles 68HC11 source in Motorola syntax into FILE.S19 beside it.\n"
    "  -l    write a listing, FILE.LST\n"
    "  -no   no listing (the default)\n"
    "  -s    a symbol table in the listing\n"
    "  -c    cycle counts in the listing\n"
    "  -d    direct addressing also for forward references into page 0\n"
    "        (extra passes; as OPT D in the source)\n"
    "  -m MAPFILE  write a line map for a debugger: the source file and line\n"
    "        of every byte range, and the symbols (not for a faulty source)\n"
    "  --help  this text\n"
    "Errors go to standard output as FILE:LINE: error: MESSAGE. Exit status:\n"
    "0 success, 1 errors in the source, 2 bad usage.\n";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HasLower(const std::string& s) {
  for (char c : s)
    if (std::islower(static_cast<unsigned char>(c))) return true;
  return false;
}

bool HasUpper(const std::string& s) {
  for (char c : s)
    if (std::isupper(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string Plural(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string OutputName(const std::string& source, const std::string& extension) {
  const std::filesystem::path p(source);
  const std::string name = p.filename().string();
  const std::string oldExt = p.extension().string();
  const std::string decides = oldExt.empty() ? name : oldExt;
  const bool lower = HasLower(decides) && !HasUpper(decides);
  std::filesystem::path out = p;
  out.replace_extension(lower ? Lower(extension) : extension);
  return out.string();
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> source;
  bool listing = false;
  AssemblyOptions options;
  bool optionsDone = false;
  std::optional<std::string> mapName;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string a = Lower(arg);
    if (!optionsDone && (a == "--help" || a == "-h" || a == "-?")) {
      out << kUsage;
      return kExitOk;
    }
    if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      if (a == "-l")
        listing = true;
      else if (a == "-no" || a == "-nol")
        listing = false;
      else if (a == "-s")
        options.symbolTable = true;
      else if (a == "-c")
        options.cycles = true;
      else if (a == "-d")
        options.directForward = true;
      else if (a == "-m") {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
          err << "AS11: -m wants the name of the line map file\n" << kUsage;
          return kExitUsage;
        }
        mapName = args[++i];
      } else {
        err << "AS11: unknown option '" << arg << "'\n" << kUsage;
        return kExitUsage;
      }
    } else if (source) {
      err << "AS11: one source file only ('" << *source << "' and '" << arg << "')\n" << kUsage;
      return kExitUsage;
    } else {
      source = arg;
    }
  }
  if (!source) {
    err << "AS11: no source file\n" << kUsage;
    return kExitUsage;
  }

  options.listing = listing;
  FileReader reader;
  const Assembly a = Assemble(*source, reader, options);
  int errors = a.errors;
  for (const Diagnostic& d : a.diagnostics) out << FormatDiagnostic(d) << '\n';

  // Both files are written out before either takes its name, so that a
  // failed write costs the S19 as an error in the source does.
  const std::string s19 = OutputName(*source, ".S19");
  const std::string lst = OutputName(*source, ".LST");
  PendingFile s19File(s19);
  PendingFile lstFile(lst);
  PendingFile mapFile(mapName.value_or(std::string()));
  const auto cannotWrite = [&](const std::string& name, const char* what, const PendingFile& f) {
    out << name << ": error: cannot write " << what << ": " << f.Fault() << '\n';
    ++errors;
  };
  bool s19Ready = false;
  if (errors == 0) {
    s19Ready = s19File.Write(SRecords(a.segments, a.startAddress));
    if (!s19Ready) cannotWrite(s19, "the S-record file", s19File);
  }
  bool mapReady = false;
  if (mapName && errors == 0) {
    mapReady = mapFile.Write(LineMap(a));
    if (!mapReady) cannotWrite(*mapName, "the line map", mapFile);
  }
  if (listing) {
    // The listing of a faulty source is written all the same: it shows
    // the errors in place.
    if (!lstFile.Write(Listing(a, *source)) || !lstFile.Commit()) {
      cannotWrite(lst, "the listing", lstFile);
      // An older listing beside the source would be taken for this one.
      RemoveFile(lst);
    }
  }
  if (mapReady && errors == 0 && !mapFile.Commit()) cannotWrite(*mapName, "the line map", mapFile);
  if (s19Ready && errors == 0 && !s19File.Commit()) cannotWrite(s19, "the S-record file", s19File);
  // No S19 or line map from a faulty source or a failed write: an older
  // one beside it would be taken for this one.
  if (errors > 0) {
    RemoveFile(s19);
    if (mapName) RemoveFile(*mapName);
  }
  if (errors > 0 || a.warnings > 0)
    out << *source << ": " << Plural(errors, "error") << ", " << Plural(a.warnings, "warning")
        << '\n';
  return errors > 0 ? kExitErrors : kExitOk;
}

}  // namespace as11
