// The state behind Dos, shared by its files (drives and directories, file
// handles, directory search). Private to the DOS layer.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/character_device.h"
#include "platform/dos.h"
#include "platform/dos_path.h"
#include "platform/host_directory_drive.h"

namespace veltrane::platform {

constexpr int kDriveCount = 26;
// A: and B: exist on every PC even with no disk in them.
constexpr int kFloppyDrives = 2;

enum class Access : uint8_t { kRead, kWrite };

// Where a DOS path leads: its drive, the directory that holds it (which
// exists) and its last component, with the entry it names if there is one.
struct DosTarget {
  uint8_t drive = 0;
  HostDirectoryDrive* mount = nullptr;
  std::vector<std::string> parentNames;  // as the host names them
  std::filesystem::path parentHost;
  std::string leaf;  // as typed; empty when the path is the root
  std::optional<HostEntry> entry;

  bool IsRoot() const { return leaf.empty(); }
  std::filesystem::path Host() const {
    return parentHost / (entry ? entry->hostName : HostDirectoryDrive::HostNameFor(leaf));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names = parentNames;
    if (!IsRoot()) names.push_back(entry ? entry->dosName : leaf);
    return names;
  }
};

struct OpenFile {
  int fd = -1;
  uint8_t drive = 0;
  OpenMode mode = OpenMode::kRead;
  bool written = false;
  std::shared_ptr<CharacterDevice> device;
  uint16_t rawBit = 0;  // a device's bit 5, set through 44h/01h
};

struct Dos::Impl {
  explicit Impl(InterruptVectors& v) : vectors(v) {}

  InterruptVectors& vectors;
  std::array<std::unique_ptr<HostDirectoryDrive>, kDriveCount> drives;
  std::array<std::vector<std::string>, kDriveCount> currentDir;  // host-named components
  uint8_t currentDrive = 2;
  std::string programName;
  std::array<std::optional<OpenFile>, kMaxOpenFiles> files;
  std::map<std::string, std::shared_ptr<CharacterDevice>> devices;

  // 0 when the drive can be used. An empty floppy drive asks the
  // critical-error handler as long as it answers retry.
  uint16_t DriveReady(uint8_t drive, Access access);
  // Parses and resolves a path; fails with 3 when its directory is missing.
  uint16_t Locate(const std::string& path, Access access, DosTarget& target);
  // The components a path names from its drive's root, "." and ".." done.
  uint16_t Expand(const std::string& path, uint8_t& drive, std::vector<std::string>& parts) const;
  std::shared_ptr<CharacterDevice> DeviceNamed(const std::string& path) const;

  OpenFile* File(uint16_t handle);
  uint16_t AddFile(OpenFile file, uint16_t& handle);
  // A handle on a character device; the device hears of the open.
  uint16_t AddDevice(std::shared_ptr<CharacterDevice> device, OpenMode mode, uint16_t& handle);
};

// DOS error code for a failed host call.
uint16_t DosErrorFromErrno(int error);

}  // namespace veltrane::platform
