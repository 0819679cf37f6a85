#include "platform/host_directory_drive.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/gb2312_codec.h"

namespace veltrane::platform {

namespace fs = std::filesystem;

std::string HostDirectoryDrive::DosNameOf(const std::string& hostName) {
  if (auto gb = Utf8ToGb2312(hostName)) return *gb;
  return hostName;
}

std::string HostDirectoryDrive::HostNameFor(const std::string& dosName) {
  if (auto utf8 = Gb2312ToUtf8(dosName)) return *utf8;
  return dosName;
}

std::optional<std::vector<HostEntry>> HostDirectoryDrive::List(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  std::vector<HostEntry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string host = it->path().filename().string();
    std::string dos = DosNameOf(host);
    // A name no DOS path can spell (a backslash, a colon, a wildcard, a
    // control byte) would be listed but could never be opened: leave it out.
    if (!ValidDosComponent(dos, false)) continue;
    entries.push_back({std::move(host), std::move(dos)});
  }
  if (ec) return std::nullopt;
  std::sort(entries.begin(), entries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.dosName < b.dosName; });
  return entries;
}

std::optional<HostEntry> HostDirectoryDrive::Find(const fs::path& dir, std::string_view name) {
  if (!ValidDosComponent(name, false)) return std::nullopt;
  const std::string wanted(name);
  // Most lookups name the entry exactly as the host has it.
  const std::string direct = HostNameFor(wanted);
  struct stat st {};
  if (::lstat((dir / direct).c_str(), &st) == 0 && DosNameOf(direct) == wanted) {
    return HostEntry{direct, wanted};
  }
  auto entries = List(dir);
  if (!entries) return std::nullopt;
  for (const HostEntry& e : *entries) {
    if (e.dosName == wanted) return e;
  }
  for (const HostEntry& e : *entries) {
    if (EqualNoCase(e.dosName, wanted)) return e;
  }
  return std::nullopt;
}

std::optional<EntryInfo> HostDirectoryDrive::Stat(const fs::path& hostPath) {
  struct stat st {};
  // A link is seen as what it points at; a dangling one as itself.
  if (::stat(hostPath.c_str(), &st) != 0 && ::lstat(hostPath.c_str(), &st) != 0) {
    return std::nullopt;
  }
  EntryInfo info;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.mtime = st.st_mtime;
  if (info.isDirectory) {
    info.attr = dos_attr::kDirectory;
  } else {
    info.attr = dos_attr::kArchive;
    constexpr auto kMax = std::numeric_limits<uint32_t>::max();
    info.size = static_cast<uint64_t>(st.st_size) > kMax ? kMax : static_cast<uint32_t>(st.st_size);
  }
  if (!(st.st_mode & S_IWUSR)) info.attr |= dos_attr::kReadOnly;
  const std::string name = hostPath.filename().string();
  if (!name.empty() && name[0] == '.') info.attr |= dos_attr::kHidden;
  return info;
}

HostDirectoryDrive::Walk HostDirectoryDrive::Resolve(const std::vector<std::string>& parts) const {
  Walk walk{root_, {}};
  for (const std::string& part : parts) {
    auto entry = Find(walk.host, part);
    if (!entry) break;
    walk.host /= entry->hostName;
    walk.names.push_back(entry->dosName);
  }
  return walk;
}

}  // namespace veltrane::platform
