// (Placeholder bodies until the DOS layer lands; every call fails.)
#include "platform/dos.h"

namespace veltrane::platform {

struct Dos::Impl {};
Dos::Dos(const DosConfig&, InterruptVectors&, const Clock&) : impl_(std::make_unique<Impl>()) {}
Dos::~Dos() = default;
uint16_t Dos::Create(const std::string&, uint8_t, uint16_t&) { return dos_error::kAccessDenied; }
uint16_t Dos::Open(const std::string&, OpenMode, uint16_t&) { return dos_error::kFileNotFound; }
uint16_t Dos::Close(uint16_t) { return dos_error::kInvalidHandle; }
uint16_t Dos::Read(uint16_t, void*, uint32_t, uint32_t&) { return dos_error::kInvalidHandle; }
uint16_t Dos::Write(uint16_t, const void*, uint32_t, uint32_t&) { return dos_error::kInvalidHandle; }
uint16_t Dos::Seek(uint16_t, int32_t, SeekFrom, uint32_t&) { return dos_error::kInvalidHandle; }
uint16_t Dos::Delete(const std::string&) { return dos_error::kFileNotFound; }
uint16_t Dos::Rename(const std::string&, const std::string&) { return dos_error::kFileNotFound; }
uint16_t Dos::GetAttributes(const std::string&, uint8_t&) { return dos_error::kFileNotFound; }
uint16_t Dos::SetAttributes(const std::string&, uint8_t) { return dos_error::kFileNotFound; }
uint16_t Dos::GetFileTime(uint16_t, uint16_t&, uint16_t&) { return dos_error::kInvalidHandle; }
uint16_t Dos::SetFileTime(uint16_t, uint16_t, uint16_t) { return dos_error::kInvalidHandle; }
uint16_t Dos::DeviceInfo(uint16_t, uint16_t&) { return dos_error::kInvalidHandle; }
uint8_t Dos::CurrentDrive() const { return 2; }
uint8_t Dos::SetCurrentDrive(uint8_t) { return 26; }
bool Dos::DriveMounted(uint8_t) const { return false; }
uint16_t Dos::GetCurrentDir(uint8_t, std::string& dir) {
  dir.clear();
  return dos_error::kOk;
}
uint16_t Dos::ChangeDir(const std::string&) { return dos_error::kPathNotFound; }
uint16_t Dos::MakeDir(const std::string&) { return dos_error::kPathNotFound; }
uint16_t Dos::RemoveDir(const std::string&) { return dos_error::kPathNotFound; }
uint16_t Dos::Truename(const std::string&, std::string&) { return dos_error::kPathNotFound; }
uint16_t Dos::FindFirst(const std::string&, uint8_t, FindData&) { return dos_error::kNoMoreFiles; }
uint16_t Dos::FindNext(FindData&) { return dos_error::kNoMoreFiles; }
std::string Dos::ProgramPath() const { return "Z:\\VELTRANE.EXE"; }
std::optional<std::string> Dos::HostPath(const std::string&) { return std::nullopt; }

}  // namespace veltrane::platform
