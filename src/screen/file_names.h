// File-name helpers over the DOS services: splitting and joining paths, the
// program's own directory, existence, replacement, changing to a file's
// directory and reading a whole file. Paths are GB2312 byte strings cut to
// 79 bytes.
#pragma once

#include <optional>
#include <string>

namespace veltrane::screen {

constexpr size_t kMaxPath = 79;
constexpr size_t kMaxDirPart = 67;
constexpr size_t kMaxExtPart = 4;

struct PathParts {
  std::string dir;   // drive and directory, ending in "\" or ":" (or empty)
  std::string name;  // up to the last dot; host long names are not cut
  std::string ext;   // from the last dot on, dot included
};

// Splits at the last "\", "/" or ":" and the name at its last dot; the
// directory is cut to 67 bytes and the extension to 4, as DOS paths go.
PathParts SplitPath(const std::string& path);

// The directory of the running program, ending in "\" ("Z:\"). Empty, the
// current directory, if the program's path had no directory.
std::string ProgramDir();
// Name and extension without drive and directory.
std::string FileNamePart(const std::string& path);
// Directory + name + "." + ext (ext cut to 4 bytes): ("A\X.ASM", "BAK") is
// "A\X.BAK".
std::string ChangeExt(const std::string& path, const std::string& ext);
// Makes the directory of the expanded path current, on its drive (which
// becomes the current drive too). False when that fails.
bool ChangeToDirOf(const std::string& path);
// A search for the path with read-only, hidden, system and archive (27h)
// finds an entry.
bool FileExists(const std::string& path);
// If `oldPath` exists: `newPath` is erased, then `oldPath` renamed to it.
// Nothing happens when `oldPath` does not exist, or when both name the same
// file (erasing "new" would erase the only copy).
void ReplaceFile(const std::string& oldPath, const std::string& newPath);
// All the bytes of the file at `path` (a DOS path, passed on as it is);
// nullopt when it cannot be opened or a read fails.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace veltrane::screen
