#include "screen/file_names.h"

#include "platform/dos_path.h"
#include "platform/machine.h"

namespace veltrane::screen {

namespace {

platform::Dos& TheDos() { return platform::Machine::Current().dos; }

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// Index just past the directory part (drive and directories).
size_t NameStart(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? 0 : sep + 1;
}

constexpr uint8_t kFileAttrs = 0x27;  // read-only, hidden, system, archive

}  // namespace

PathParts SplitPath(const std::string& path) {
  const std::string p = Cut(path, kMaxPath);
  const size_t start = NameStart(p);
  const std::string file = p.substr(start);
  const size_t dot = file.rfind('.');
  PathParts parts;
  parts.dir = Cut(p.substr(0, start), kMaxDirPart);
  parts.name = file.substr(0, dot);
  if (dot != std::string::npos) parts.ext = Cut(file.substr(dot), kMaxExtPart);
  return parts;
}

std::string ProgramDir() {
  const std::string path = TheDos().ProgramPath();
  std::string dir = Cut(path.substr(0, NameStart(path)), kMaxDirPart);
  if (!dir.empty() && dir.back() != '\\') dir = Cut(dir + '\\', kMaxDirPart);
  return dir;
}

std::string FileNamePart(const std::string& path) {
  const std::string p = Cut(path, kMaxPath);
  return p.substr(NameStart(p));
}

std::string ChangeExt(const std::string& path, const std::string& ext) {
  const std::string p = Cut(path, kMaxPath);
  const size_t start = NameStart(p);
  const size_t dot = p.rfind('.');
  const std::string stem = (dot == std::string::npos || dot < start) ? p : p.substr(0, dot);
  return Cut(stem + "." + Cut(ext, kMaxExtPart), kMaxPath);
}

bool ChangeToDirOf(const std::string& path) {
  auto& dos = TheDos();
  std::string full;
  if (dos.Truename(Cut(path, kMaxPath), full) != platform::dos_error::kOk) return false;
  std::string dir = full.substr(0, NameStart(full));
  // "C:\" stays whole: without its "\" it would name C:'s current
  // directory instead of its root.
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  const auto drive = static_cast<uint8_t>(full[0] - 'A');
  if (!dos.DriveMounted(drive)) return false;
  if (dos.ChangeDir(dir) != platform::dos_error::kOk) return false;
  dos.SetCurrentDrive(drive);
  return true;
}

bool FileExists(const std::string& path) {
  platform::FindData found;
  return TheDos().FindFirst(Cut(path, kMaxPath), kFileAttrs, found) == platform::dos_error::kOk;
}

void ReplaceFile(const std::string& oldPath, const std::string& newPath) {
  if (!FileExists(oldPath)) return;
  auto& dos = TheDos();
  std::string oldFull, newFull;
  if (dos.Truename(Cut(oldPath, kMaxPath), oldFull) == platform::dos_error::kOk &&
      dos.Truename(Cut(newPath, kMaxPath), newFull) == platform::dos_error::kOk &&
      platform::EqualNoCase(oldFull, newFull)) {
    return;
  }
  dos.Delete(Cut(newPath, kMaxPath));
  dos.Rename(Cut(oldPath, kMaxPath), Cut(newPath, kMaxPath));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  auto& dos = TheDos();
  uint16_t handle = 0;
  if (dos.Open(path, platform::OpenMode::kRead, handle) != platform::dos_error::kOk)
    return std::nullopt;
  std::string bytes;
  char chunk[8192];
  for (;;) {
    uint32_t got = 0;
    if (dos.Read(handle, chunk, sizeof chunk, got) != platform::dos_error::kOk) {
      dos.Close(handle);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  dos.Close(handle);
  return bytes;
}

}  // namespace veltrane::screen
