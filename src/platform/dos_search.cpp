// Directory search (4Eh, 4Fh). The first call lists the host directory
// afresh and keeps the matching entries in the caller's FindData; nothing is
// cached between searches, so files the host creates show up in the next one.
#include <algorithm>

#include "platform/dos.h"
#include "platform/dos_datetime.h"
#include "platform/dos_impl.h"
#include "platform/dos_wildcard.h"

namespace veltrane::platform {

namespace {

// Attributes an entry must be asked for to be found; read-only and archive
// entries are found with any mask.
constexpr uint8_t kSpecialAttrs = dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;

FindData MakeEntry(std::string name, uint8_t attr, const EntryInfo& info) {
  FindData d;
  d.name = std::move(name);
  d.attr = attr;
  d.size = info.size;
  const DosDateTime packed = PackDosDateTime(info.mtime);
  d.time = packed.time;
  d.date = packed.date;
  return d;
}

}  // namespace

uint16_t Dos::FindFirst(const std::string& pattern, uint8_t attrMask, FindData& found) {
  found = FindData{};
  DosTarget t;
  if (uint16_t e = impl_->Locate(pattern, Access::kRead, t)) return e;
  if (t.IsRoot()) return dos_error::kNoMoreFiles;
  const std::string& wild = t.leaf;
  std::vector<FindData> results;
  const bool atRoot = t.parentNames.empty();

  // The volume label lives in the root only, and only a search that asks
  // for it sees it; asking for nothing else gives nothing else.
  if ((attrMask & dos_attr::kVolume) && atRoot) {
    const std::string label = "DRIVE_" + std::string(1, static_cast<char>('A' + t.drive));
    auto info = HostDirectoryDrive::Stat(t.parentHost);
    if (info && WildcardMatch(wild, label)) {
      results.push_back(MakeEntry(label, dos_attr::kVolume, EntryInfo{false, 0, 0, info->mtime}));
    }
  }
  if (attrMask != dos_attr::kVolume) {
    if (!atRoot && (attrMask & dos_attr::kDirectory)) {
      const std::pair<const char*, std::filesystem::path> dots[] = {
          {".", t.parentHost}, {"..", t.parentHost.parent_path()}};
      for (const auto& [name, host] : dots) {
        auto info = HostDirectoryDrive::Stat(host);
        if (info && WildcardMatch(wild, name)) {
          results.push_back(MakeEntry(name, dos_attr::kDirectory, *info));
        }
      }
    }
    auto entries = HostDirectoryDrive::List(t.parentHost);
    if (!entries) return dos_error::kPathNotFound;
    for (const HostEntry& e : *entries) {
      if (!WildcardMatch(wild, e.dosName)) continue;
      auto info = HostDirectoryDrive::Stat(t.parentHost / e.hostName);
      if (!info || (info->attr & kSpecialAttrs & ~attrMask)) continue;
      results.push_back(MakeEntry(e.dosName, info->attr, *info));
    }
  }
  if (results.empty()) return dos_error::kNoMoreFiles;
  std::reverse(results.begin(), results.end());
  found = std::move(results.back());
  results.pop_back();
  found.pending = std::move(results);
  return dos_error::kOk;
}

uint16_t Dos::FindNext(FindData& found) {
  if (found.pending.empty()) return dos_error::kNoMoreFiles;
  FindData next = std::move(found.pending.back());
  found.pending.pop_back();
  found.attr = next.attr;
  found.time = next.time;
  found.date = next.date;
  found.size = next.size;
  found.name = std::move(next.name);
  return dos_error::kOk;
}

}  // namespace veltrane::platform
