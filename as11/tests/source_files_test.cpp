// What AS11 reads as a source: a regular file of at most 16 MB, as the main
// file or through INCLUDE. A device that never ends, a FIFO that would
// block the open, a directory, a socket or a file too large is refused at
// once with an error naming it. Each run is bounded by a timeout, so a
// program that hangs fails the test instead of holding it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "command_line.h"
#include "support/gnu_twin.h"

namespace as11::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutSeconds = 10;

// A sparse file of `size` bytes: large on paper, nothing on the disk.
void Sparse(const fs::path& p, int64_t size) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// A listening-less Unix socket bound at `p`; the descriptor stays open.
int BoundSocket(const fs::path& p) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

struct RefusedCase {
  const char* name;  // made in the scratch directory, or an absolute path
  const char* fault;
};

class RefusedSource : public ::testing::TestWithParam<RefusedCase> {
 protected:
  void SetUp() override {
    fs::create_symlink("/dev/zero", dir_.Path() / "zero.asm");
    ASSERT_EQ(::mkfifo((dir_.Path() / "pipe.asm").c_str(), 0644), 0);
    fs::create_directory(dir_.Path() / "sub.asm");
    Sparse(dir_.Path() / "huge.asm", kMaxSourceBytes + 1);
    socket_ = BoundSocket(dir_.Path() / "sock.asm");
    ASSERT_GE(socket_, 0);
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
  }
  ProgramResult As11(const std::string& source) const {
    return RunProgram({AS11_BINARY, source}, dir_.Path(), {.seconds = kTimeoutSeconds});
  }

  ScratchDir dir_;
  int socket_ = -1;
};

TEST_P(RefusedSource, AsAnIncludedFile) {
  const RefusedCase& c = GetParam();
  dir_.Write("MAIN.ASM", std::string(" ORG 0\n FCB 1\n INCLUDE ") + c.name + "\n FCB 2\n");
  const ProgramResult r = As11("MAIN.ASM");
  ASSERT_FALSE(r.timedOut) << c.name;
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output, std::string("MAIN.ASM:3: error: cannot open include file '") + c.name +
                          "': " + c.fault + "\nMAIN.ASM: 1 error, 0 warnings\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "MAIN.S19"));
}

TEST_P(RefusedSource, AsTheMainFile) {
  const RefusedCase& c = GetParam();
  const ProgramResult r = As11(c.name);
  ASSERT_FALSE(r.timedOut) << c.name;
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output, std::string(c.name) + ": error: cannot open source file: " + c.fault + "\n" +
                          c.name + ": 1 error, 0 warnings\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSource,
    ::testing::Values(RefusedCase{"zero.asm", "a character device, not a regular file"},
                      RefusedCase{"pipe.asm", "a FIFO, not a regular file"},
                      RefusedCase{"sub.asm", "a directory, not a regular file"},
                      RefusedCase{"sock.asm", "a socket, not a regular file"},
                      RefusedCase{"huge.asm", "larger than 16 MB (16777217 bytes)"},
                      RefusedCase{"none.asm", "No such file or directory"}),
    [](const auto& info) {
      const std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

TEST(RefusedSource, TheDeviceItselfByItsAbsoluteName) {
  ScratchDir dir;
  dir.Write("MAIN.ASM", " INCLUDE /dev/zero\n");
  const ProgramResult r =
      RunProgram({AS11_BINARY, "MAIN.ASM"}, dir.Path(), {.seconds = kTimeoutSeconds});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, kExitErrors);
  EXPECT_EQ(r.output,
            "MAIN.ASM:1: error: cannot open include file '/dev/zero': a character device, not a "
            "regular file\nMAIN.ASM: 1 error, 0 warnings\n");
}

TEST(FileReader, ReadsARegularFileUpToTheLimitAndNoFurther) {
  ScratchDir dir;
  FileReader reader;
  std::string fault;
  Sparse(dir.Path() / "full.asm", kMaxSourceBytes);
  const std::optional<std::string> full = reader.Read((dir.Path() / "full.asm").string(), fault);
  ASSERT_TRUE(full) << fault;
  EXPECT_EQ(full->size(), static_cast<size_t>(kMaxSourceBytes));
  EXPECT_EQ(full->find_first_not_of('\0'), std::string::npos);

  Sparse(dir.Path() / "over.asm", kMaxSourceBytes + 1);
  EXPECT_FALSE(reader.Read((dir.Path() / "over.asm").string(), fault));
  EXPECT_EQ(fault, "larger than 16 MB (16777217 bytes)");

  dir.Write("small.asm", " NOP\r\n");
  const std::optional<std::string> small = reader.Read((dir.Path() / "small.asm").string(), fault);
  ASSERT_TRUE(small);
  EXPECT_EQ(*small, " NOP\r\n");
}

}  // namespace
}  // namespace as11::test
