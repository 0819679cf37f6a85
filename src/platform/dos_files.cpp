// File handles: create, open, read, write, seek, close, and the calls on
// names (delete, rename, attributes) and on handles (time stamp, device
// information). Handles are host file descriptors, unbuffered, so a time
// stamp set after the last write stays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/dos.h"
#include "platform/dos_datetime.h"
#include "platform/dos_impl.h"

namespace veltrane::platform {

namespace {

// 44h/00h of the standard handles: CON in and out, AUX, PRN.
constexpr uint16_t kStandardInfo[Dos::kFirstHandle] = {0x80D3, 0x80D3, 0x80D3, 0x80C0, 0x80A0};
constexpr uint16_t kCharacterDevice = 0x80;
constexpr uint16_t kRawMode = 0x20;
constexpr uint16_t kNotWritten = 0x40;

// Critical error of a character device: bit 7 of AH stays clear so that the
// handler shows the device's own code (9: out of paper), except for a
// general failure, which DOS reports as not a disk error; SI bit 15 says
// character device, as the device header's attribute word would.
constexpr uint8_t kDeviceWriteError = 0x39;
constexpr uint8_t kNotDiskError = 0x80;
constexpr uint16_t kCharacterDeviceAttr = 0x8000;
constexpr uint8_t kRetry = 1;

enum class DeviceAnswer : uint8_t { kRetry, kIgnore, kFail };

// Asks the critical-error handler about a device's failure `code`.
DeviceAnswer AskAboutDevice(const InterruptVectors& vectors, uint8_t code) {
  Registers regs;
  regs.set_ah(code == device_error::kGeneralFailure ? kDeviceWriteError | kNotDiskError
                                                    : kDeviceWriteError);
  regs.di = code;
  regs.si = kCharacterDeviceAttr;
  if (!vectors.Raise(kCriticalErrorVector, regs)) return DeviceAnswer::kFail;
  if (regs.al() == kRetry) return DeviceAnswer::kRetry;
  if (regs.al() == 0 && !(regs.flags & Registers::kCarry)) return DeviceAnswer::kIgnore;
  return DeviceAnswer::kFail;
}

uint16_t OpenHostFile(const std::string& host, int flags, mode_t mode, int& fd) {
  do {
    fd = ::open(host.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? DosErrorFromErrno(errno) : dos_error::kOk;
}

}  // namespace

uint16_t Dos::CreateFile(const std::string& path, uint8_t attr, bool fresh, uint16_t& handle) {
  if (auto device = impl_->DeviceNamed(path)) {
    if (fresh) return dos_error::kFileExists;
    return impl_->AddDevice(device, OpenMode::kReadWrite, handle);
  }
  if (attr & (dos_attr::kVolume | dos_attr::kDirectory)) return dos_error::kAccessDenied;
  DosTarget t;
  if (uint16_t e = impl_->Locate(path, Access::kWrite, t)) return e;
  if (t.IsRoot()) return dos_error::kAccessDenied;
  if (!ValidDosComponent(t.leaf, false)) return dos_error::kPathNotFound;
  if (t.entry) {
    if (fresh) return dos_error::kFileExists;
    auto info = HostDirectoryDrive::Stat(t.Host());
    if (info && (info->isDirectory || (info->attr & dos_attr::kReadOnly))) {
      return dos_error::kAccessDenied;
    }
  }
  // A read-only attribute only takes effect for later opens: the new handle
  // may still write, as under DOS.
  const mode_t mode = (attr & dos_attr::kReadOnly) ? 0444 : 0666;
  const int flags = O_RDWR | O_CREAT | (fresh ? O_EXCL : O_TRUNC);
  int fd = -1;
  if (uint16_t e = OpenHostFile(t.Host(), flags, mode, fd)) {
    return fresh && errno == EEXIST ? dos_error::kFileExists : e;
  }
  return impl_->AddFile({fd, t.drive, OpenMode::kReadWrite, false, nullptr, 0}, handle);
}

uint16_t Dos::Create(const std::string& path, uint8_t attr, uint16_t& handle) {
  return CreateFile(path, attr, false, handle);
}

uint16_t Dos::CreateNew(const std::string& path, uint8_t attr, uint16_t& handle) {
  return CreateFile(path, attr, true, handle);
}

uint16_t Dos::Open(const std::string& path, OpenMode mode, uint16_t& handle) {
  if (mode != OpenMode::kRead && mode != OpenMode::kWrite && mode != OpenMode::kReadWrite) {
    return dos_error::kInvalidAccessMode;
  }
  if (auto device = impl_->DeviceNamed(path)) return impl_->AddDevice(device, mode, handle);
  DosTarget t;
  if (uint16_t e = impl_->Locate(path, Access::kRead, t)) return e;
  if (t.IsRoot()) return dos_error::kAccessDenied;
  if (!t.entry) return dos_error::kFileNotFound;
  auto info = HostDirectoryDrive::Stat(t.Host());
  if (!info) return dos_error::kFileNotFound;
  if (info->isDirectory) return dos_error::kAccessDenied;
  // The attribute decides, not the host's leniency (root may write anything).
  if (mode != OpenMode::kRead && (info->attr & dos_attr::kReadOnly)) {
    return dos_error::kAccessDenied;
  }
  const int flags = mode == OpenMode::kRead    ? O_RDONLY
                    : mode == OpenMode::kWrite ? O_WRONLY
                                               : O_RDWR;
  // Without O_NONBLOCK a FIFO would hold the program until a writer came;
  // the type is checked on what was opened, so a swap in between is seen.
  int fd = -1;
  if (uint16_t e = OpenHostFile(t.Host(), flags | O_NONBLOCK, 0, fd)) return e;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos_error::kAccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return impl_->AddFile({fd, t.drive, mode, false, nullptr, 0}, handle);
}

uint16_t Dos::Close(uint16_t handle) {
  if (handle < kFirstHandle) return dos_error::kOk;  // the standard devices stay
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->fd >= 0) ::close(f->fd);
  const std::shared_ptr<CharacterDevice> device = std::move(f->device);
  impl_->files[handle - kFirstHandle].reset();
  // A printer job that failed only at its end (the spooler refused it) is
  // reported like a failed write; there is nothing left to retry.
  if (device) {
    if (const uint8_t code = device->Close()) {
      AskAboutDevice(impl_->vectors, code);
      return dos_error::kWriteFault;
    }
  }
  return dos_error::kOk;
}

uint16_t Dos::Read(uint16_t handle, void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->mode == OpenMode::kWrite) return dos_error::kAccessDenied;
  auto* out = static_cast<uint8_t*>(buffer);
  if (f->device) {
    got = f->device->Read(out, count);
    return dos_error::kOk;
  }
  while (got < count) {
    const ssize_t n = ::read(f->fd, out + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos_error::kReadFault;
    if (n == 0) break;
    got += static_cast<uint32_t>(n);
  }
  return dos_error::kOk;
}

uint16_t Dos::Write(uint16_t handle, const void* buffer, uint32_t count, uint32_t& written) {
  written = 0;
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->mode == OpenMode::kRead) return dos_error::kAccessDenied;
  const auto* in = static_cast<const uint8_t*>(buffer);
  if (f->device) {
    for (;;) {
      uint32_t took = 0;
      const uint8_t code = f->device->Write(in + written, count - written, took);
      written += took;
      if (code == 0) return dos_error::kOk;
      const DeviceAnswer answer = AskAboutDevice(impl_->vectors, code);
      if (answer == DeviceAnswer::kRetry) continue;
      // Ignore (without the handler's carry) lets the call succeed, but the
      // count says what really went out, so the caller sees the bytes that
      // were lost instead of taking the job for printed.
      if (answer == DeviceAnswer::kIgnore) return dos_error::kOk;
      return dos_error::kWriteFault;
    }
  }
  f->written = true;
  if (count == 0) {
    // A write of no bytes cuts the file at the current position, as in DOS.
    const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(f->fd, pos) != 0) return dos_error::kAccessDenied;
    return dos_error::kOk;
  }
  while (written < count) {
    const ssize_t n = ::write(f->fd, in + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    // A full disk shows as fewer bytes written, not as an error.
    if (n < 0 && errno == ENOSPC) break;
    if (n < 0) return dos_error::kWriteFault;
    written += static_cast<uint32_t>(n);
  }
  return dos_error::kOk;
}

uint16_t Dos::Seek(uint16_t handle, int32_t offset, SeekFrom from, uint32_t& position) {
  position = 0;
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->device) return dos_error::kOk;
  int64_t base = 0;
  if (from == SeekFrom::kCurrent) {
    base = ::lseek(f->fd, 0, SEEK_CUR);
  } else if (from == SeekFrom::kEnd) {
    struct stat st {};
    base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
  } else if (from != SeekFrom::kStart) {
    return dos_error::kInvalidFunction;
  }
  if (base < 0) return dos_error::kAccessDenied;
  // Before the start, or beyond what a 32-bit position holds, is refused.
  const int64_t target = base + offset;
  if (target < 0 || target > std::numeric_limits<uint32_t>::max()) {
    return dos_error::kInvalidFunction;
  }
  if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) return dos_error::kAccessDenied;
  position = static_cast<uint32_t>(target);
  return dos_error::kOk;
}

uint16_t Dos::Delete(const std::string& path) {
  if (impl_->DeviceNamed(path)) return dos_error::kAccessDenied;
  DosTarget t;
  if (uint16_t e = impl_->Locate(path, Access::kWrite, t)) return e;
  if (t.IsRoot() || !t.entry) return dos_error::kFileNotFound;
  auto info = HostDirectoryDrive::Stat(t.Host());
  if (info && (info->isDirectory || (info->attr & dos_attr::kReadOnly))) {
    return dos_error::kAccessDenied;
  }
  if (::unlink(t.Host().c_str()) != 0) return DosErrorFromErrno(errno);
  return dos_error::kOk;
}

uint16_t Dos::Rename(const std::string& oldPath, const std::string& newPath) {
  uint8_t oldDrive = 0, newDrive = 0;
  std::vector<std::string> ignored;
  if (uint16_t e = impl_->Expand(oldPath, oldDrive, ignored)) return e;
  if (uint16_t e = impl_->Expand(newPath, newDrive, ignored)) return e;
  if (oldDrive != newDrive) return dos_error::kNotSameDevice;
  if (impl_->DeviceNamed(oldPath) || impl_->DeviceNamed(newPath)) return dos_error::kAccessDenied;
  DosTarget from, to;
  if (uint16_t e = impl_->Locate(oldPath, Access::kWrite, from)) return e;
  if (from.IsRoot() || !from.entry) return dos_error::kFileNotFound;
  if (uint16_t e = impl_->Locate(newPath, Access::kWrite, to)) return e;
  if (to.IsRoot()) return dos_error::kAccessDenied;
  if (!ValidDosComponent(to.leaf, false)) return dos_error::kPathNotFound;
  // The target may be the source itself under another case ("readme.txt"
  // to "README.TXT"); anything else already there blocks the rename.
  if (to.entry && to.Host() != from.Host()) return dos_error::kAccessDenied;
  const auto target = to.parentHost / HostDirectoryDrive::HostNameFor(to.leaf);
  if (target == from.Host()) return dos_error::kOk;
  if (::rename(from.Host().c_str(), target.c_str()) != 0) return DosErrorFromErrno(errno);
  return dos_error::kOk;
}

bool Dos::SameFile(const std::string& a, const std::string& b) {
  if (impl_->DeviceNamed(a) || impl_->DeviceNamed(b)) return false;
  DosTarget ta, tb;
  if (impl_->Locate(a, Access::kRead, ta) || impl_->Locate(b, Access::kRead, tb)) return false;
  if (!ta.entry || !tb.entry) return false;
  struct stat sa {
  }, sb{};
  if (::stat(ta.Host().c_str(), &sa) != 0 || ::stat(tb.Host().c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

uint16_t Dos::GetAttributes(const std::string& path, uint8_t& attr) {
  attr = 0;
  DosTarget t;
  if (uint16_t e = impl_->Locate(path, Access::kRead, t)) return e;
  if (t.IsRoot()) {
    attr = dos_attr::kDirectory;
    return dos_error::kOk;
  }
  if (!t.entry) return dos_error::kFileNotFound;
  auto info = HostDirectoryDrive::Stat(t.Host());
  if (!info) return dos_error::kFileNotFound;
  attr = info->attr;
  return dos_error::kOk;
}

// Only read-only maps onto the host (its write permission). Hidden comes
// from a dot in front of the host name and archive from being a file, so
// setting those changes nothing.
uint16_t Dos::SetAttributes(const std::string& path, uint8_t attr) {
  if (attr & (dos_attr::kVolume | dos_attr::kDirectory)) return dos_error::kAccessDenied;
  DosTarget t;
  if (uint16_t e = impl_->Locate(path, Access::kWrite, t)) return e;
  if (t.IsRoot()) return dos_error::kAccessDenied;
  if (!t.entry) return dos_error::kFileNotFound;
  struct stat st {};
  if (::stat(t.Host().c_str(), &st) != 0) return DosErrorFromErrno(errno);
  mode_t mode = st.st_mode & 07777;
  mode = (attr & dos_attr::kReadOnly) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (::chmod(t.Host().c_str(), mode) != 0) return DosErrorFromErrno(errno);
  return dos_error::kOk;
}

uint16_t Dos::GetFileTime(uint16_t handle, uint16_t& time, uint16_t& date) {
  time = date = 0;
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->device) return dos_error::kInvalidFunction;
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return DosErrorFromErrno(errno);
  const DosDateTime packed = PackDosDateTime(st.st_mtime);
  time = packed.time;
  date = packed.date;
  return dos_error::kOk;
}

uint16_t Dos::SetFileTime(uint16_t handle, uint16_t time, uint16_t date) {
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->device) return dos_error::kInvalidFunction;
  const std::time_t t = UnpackDosDateTime(time, date);
  if (t == static_cast<std::time_t>(-1)) return dos_error::kInvalidFunction;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (::futimens(f->fd, times) != 0) return DosErrorFromErrno(errno);
  return dos_error::kOk;
}

uint16_t Dos::DeviceInfo(uint16_t handle, uint16_t& info) {
  info = 0;
  if (handle < kFirstHandle) {
    info = kStandardInfo[handle];
    return dos_error::kOk;
  }
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (f->device) {
    info = static_cast<uint16_t>(kCharacterDevice | f->device->InfoBits() | f->rawBit);
  } else {
    info = static_cast<uint16_t>(f->drive | (f->written ? 0 : kNotWritten));
  }
  return dos_error::kOk;
}

uint16_t Dos::SetDeviceInfo(uint16_t handle, uint16_t info) {
  OpenFile* f = impl_->File(handle);
  if (!f) return dos_error::kInvalidHandle;
  if (!f->device) return dos_error::kInvalidFunction;
  f->rawBit = info & kRawMode;
  return dos_error::kOk;
}

}  // namespace veltrane::platform
