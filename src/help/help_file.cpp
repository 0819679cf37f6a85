#include "help/help_file.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/dos.h"
#include "platform/gb2312_codec.h"
#include "platform/machine.h"
#include "screen/file_names.h"
#include "screen/strings.h"

namespace veltrane::help {

namespace {

std::optional<std::string> ReadDosFile(const std::string& path, uint32_t maxBytes, bool& tooLarge) {
  platform::Dos& dos = platform::Machine::Current().dos;
  uint16_t handle = 0;
  if (dos.Open(path, platform::OpenMode::kRead, handle) != 0) return std::nullopt;
  uint32_t size = 0, start = 0;
  std::optional<std::string> bytes;
  if (dos.Seek(handle, 0, platform::SeekFrom::kEnd, size) == 0 &&
      dos.Seek(handle, 0, platform::SeekFrom::kStart, start) == 0) {
    if (size > maxBytes) {
      tooLarge = true;
    } else {
      std::string b(size, '\0');
      uint32_t got = 0;
      if (dos.Read(handle, b.data(), size, got) == 0 && got == size) bytes = std::move(b);
    }
  }
  dos.Close(handle);
  return bytes;
}

std::unique_ptr<HelpFile>& Held() {
  static std::unique_ptr<HelpFile> held;
  return held;
}

}  // namespace

std::optional<std::string> ReadDosFile(const std::string& path, uint32_t maxBytes) {
  bool tooLarge = false;
  return ReadDosFile(path, maxBytes, tooLarge);
}

HelpFile::HelpFile(DecodedHelp decoded)
    : fault_(decoded.fault), topics_(std::move(decoded.topics)) {
  for (size_t i = 0; i < topics_.size(); ++i) {
    byId_.emplace(topics_[i].id, i);
    for (const std::string& k : topics_[i].keys) byKey_.emplace(k, i);
    sorted_.push_back(&topics_[i]);
  }
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const Topic* a, const Topic* b) {
    return screen::UpperCase(a->title) < screen::UpperCase(b->title);
  });
}

const Topic* HelpFile::Find(const std::string& id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &topics_[it->second];
}

const Topic* HelpFile::FindKey(const std::string& word) const {
  const auto it = byKey_.find(word);
  return it == byKey_.end() ? nullptr : &topics_[it->second];
}

HelpFile ReadHelpFile(const std::string& dosPath) {
  bool tooLarge = false;
  const std::optional<std::string> bytes = ReadDosFile(dosPath, kMaxHelpFileBytes, tooLarge);
  if (!bytes) {
    DecodedHelp d;
    d.fault = tooLarge ? HelpFault::kNotHelp : HelpFault::kMissing;
    return HelpFile(std::move(d));
  }
  return HelpFile(DecodeHelp(*bytes));
}

const HelpFile& TheHelp() {
  std::unique_ptr<HelpFile>& held = Held();
  if (!held || !held->Ok())
    held = std::make_unique<HelpFile>(ReadHelpFile(screen::ProgramDir() + kHelpFileName));
  return *held;
}

void ForgetHelp() { Held().reset(); }

std::string HelpFaultText(HelpFault fault) {
  const std::string name = kHelpFileName;
  switch (fault) {
    case HelpFault::kNone:
      return {};
    case HelpFault::kMissing:
      return platform::Gb("找不到帮助文件 ") + name + platform::Gb(",\r请把它放回程序目录。");
    case HelpFault::kNotHelp:
      return platform::Gb("帮助文件 ") + name + platform::Gb(" 不是这个版本的\r帮助文件。");
    case HelpFault::kDamaged:
      return platform::Gb("帮助文件 ") + name + platform::Gb(" 已损坏,\r请重新安装它。");
  }
  return {};
}

}  // namespace veltrane::help
