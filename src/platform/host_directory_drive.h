// A DOS drive kept in a host directory. DOS names are matched against the
// host's entries case-insensitively on every call (nothing is cached, so a
// file another program creates is seen at once); host UTF-8 names appear as
// GB2312 where they convert and keep their bytes where they do not; new
// names are created as typed.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane::platform {

struct HostEntry {
  std::string hostName;  // the bytes the host has
  std::string dosName;   // the name DOS calls see
};

struct EntryInfo {
  bool isDirectory = false;
  uint8_t attr = 0;
  uint32_t size = 0;  // files over 4 GB show 0FFFFFFFFh
  std::time_t mtime = 0;
};

class HostDirectoryDrive {
 public:
  explicit HostDirectoryDrive(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }

  static std::string DosNameOf(const std::string& hostName);
  static std::string HostNameFor(const std::string& dosName);

  // The entries of a host directory that a DOS path can name, in DOS-name
  // byte order; nullopt when the directory cannot be read.
  static std::optional<std::vector<HostEntry>> List(const std::filesystem::path& dir);
  // The host entry of `dir` that the DOS name denotes: an exact match wins,
  // else the first case-insensitive one.
  static std::optional<HostEntry> Find(const std::filesystem::path& dir, std::string_view name);

  // DOS attributes: directory; read-only when the owner may not write;
  // hidden for dot files; archive for everything that is not a directory.
  static std::optional<EntryInfo> Stat(const std::filesystem::path& hostPath);

  struct Walk {
    std::filesystem::path host;      // host path of the part that exists
    std::vector<std::string> names;  // its components, as the host names them
  };
  // Follows the components from the root as far as they exist.
  Walk Resolve(const std::vector<std::string>& parts) const;

 private:
  std::filesystem::path root_;
};

}  // namespace veltrane::platform
