#include "platform/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host_tree.h"
#include "platform/machine.h"
#include "views/error_handlers.h"

namespace veltrane::platform {
namespace {

using testing::HostTree;
namespace err = dos_error;

// A command that keeps each run's input in a file of its own, jobN, so a
// test sees how many runs there were and what each one got.
void WriteJobRecorder(const std::filesystem::path& program, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::ofstream(program, std::ios::binary)
      << "#!/bin/sh\n"
         "n=$(ls '"
      << dir.string() << "' | wc -l)\ncat > '" << dir.string() << "/job'$n\n";
  ::chmod(program.c_str(), 0755);
}

std::vector<std::string> Jobs(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> jobs;
  for (const auto& name : names) {
    std::ifstream in(dir / name, std::ios::binary);
    jobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return jobs;
}

class PrinterDeviceTest : public ::testing::Test {
 protected:
  void Start(const std::string& lpt1) {
    tree.Dir("c");
    MachineConfig cfg;
    cfg.virtualClock = true;
    cfg.dos.startDir = (tree / "c").string();
    cfg.dos.printer = lpt1;
    machine = std::make_unique<Machine>(cfg);
    machine->vectors.Set(kCriticalErrorVector, [this](Registers& r) {
      calls.push_back(r);
      r.set_al(0);  // ignore, as the program's handler does for a device
    });
  }

  Dos& dos() { return machine->dos; }

  // One job: open the device by `name`, write the pieces, close it. The
  // DOS answers and counts are kept.
  struct Job {
    uint16_t openError = 0;
    std::vector<uint16_t> writeErrors;
    std::vector<uint32_t> written;
    uint16_t closeError = 0;
  };
  Job Print(const std::vector<std::string>& pieces, const std::string& name = "LPT1") {
    Job job;
    uint16_t h = 0;
    job.openError = dos().Open(name, OpenMode::kWrite, h);
    if (job.openError) return job;
    for (const std::string& p : pieces) {
      uint32_t n = 0;
      job.writeErrors.push_back(dos().Write(h, p.data(), static_cast<uint32_t>(p.size()), n));
      job.written.push_back(n);
    }
    job.closeError = dos().Close(h);
    return job;
  }

  HostTree tree;
  std::unique_ptr<Machine> machine;
  std::vector<Registers> calls;
};

TEST_F(PrinterDeviceTest, FileTakesEveryJobAppendedUnderBothNames) {
  tree.File("out.prn", "before\n");
  Start((tree / "out.prn").string());
  const Job first = Print({"one ", "job\f"});
  EXPECT_EQ(first.closeError, err::kOk);
  EXPECT_EQ(first.written, (std::vector<uint32_t>{4, 4}));
  Print({"second\f"}, "C:\\ANY\\prn.txt");
  EXPECT_EQ(tree.Read("out.prn"), "before\none job\fsecond\f");
  EXPECT_TRUE(calls.empty());
}

TEST_F(PrinterDeviceTest, RelativeFileIsTakenFromTheStartDirectory) {
  Start("printed.txt");
  Print({"x"});
  EXPECT_EQ(tree.Read("c/printed.txt"), "x");
}

TEST_F(PrinterDeviceTest, DeviceInformationSaysCharacterDeviceAndKeepsTheRawBit) {
  Start("");
  uint16_t h = 0, info = 0;
  ASSERT_EQ(dos().Open("LPT1", OpenMode::kWrite, h), err::kOk);
  ASSERT_EQ(dos().DeviceInfo(h, info), err::kOk);
  EXPECT_EQ(info & 0xA0, 0x80) << "a character device, cooked";
  ASSERT_EQ(dos().SetDeviceInfo(h, info | 0x20), err::kOk);
  ASSERT_EQ(dos().DeviceInfo(h, info), err::kOk);
  EXPECT_EQ(info & 0xA0, 0xA0) << "raw";
  dos().Close(h);
}

TEST_F(PrinterDeviceTest, PipeRunsTheCommandOncePerJobWithExactlyTheJobsBytes) {
  WriteJobRecorder(tree / "record", tree / "jobs");
  Start("|" + (tree / "record").string());
  std::string big(200000, 'p');  // more than a pipe holds at once
  big[0] = '\x1b';
  big.back() = '\0';
  const Job first = Print({"%!PS\r\n", big, "\x04"});
  EXPECT_EQ(first.closeError, err::kOk);
  EXPECT_EQ(first.written, (std::vector<uint32_t>{6, 200000, 1}));
  Print({"second job"});
  EXPECT_EQ(Jobs(tree / "jobs"),
            (std::vector<std::string>{"%!PS\r\n" + big + "\x04", "second job"}));
  EXPECT_TRUE(calls.empty());
}

TEST_F(PrinterDeviceTest, JobLastsUntilTheLastHandleIsClosed) {
  WriteJobRecorder(tree / "record", tree / "jobs");
  Start("|" + (tree / "record").string());
  uint16_t a = 0, b = 0;
  uint32_t n = 0;
  ASSERT_EQ(dos().Open("LPT1", OpenMode::kWrite, a), err::kOk);
  ASSERT_EQ(dos().Create("PRN", 0, b), err::kOk);
  dos().Write(a, "a", 1, n);
  dos().Write(b, "b", 1, n);
  dos().Close(a);
  dos().Write(b, "c", 1, n);
  dos().Close(b);
  EXPECT_EQ(Jobs(tree / "jobs"), (std::vector<std::string>{"abc"}));
}

// The command line is split into words, with no shell between: what a
// shell would expand or run reaches the program as it is.
TEST_F(PrinterDeviceTest, CommandIsSplitIntoWordsAndItsOutputRedirectionIsOurs) {
  Start("|printf [%s][%s] \"a;b $HOME\" `id` > said.txt");
  const Job job = Print({});
  EXPECT_EQ(job.closeError, err::kOk);
  EXPECT_EQ(tree.Read("c/said.txt"), "[a;b $HOME][`id`]");
}

// Every way a printer fails gives the device error: the handler hears of a
// character device (so it shows code 14), and an ignored error counts no
// bytes as written.
struct FailureCase {
  const char* name;
  std::string lpt1;   // "@" stands for the test's directory
  bool failsOnWrite;  // else only when the job is closed
};

class PrinterFailure : public PrinterDeviceTest,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrinterFailure, ReachesTheHandlerAsADeviceAccessError) {
  std::string lpt1 = GetParam().lpt1;
  if (const size_t at = lpt1.find('@'); at != std::string::npos)
    lpt1.replace(at, 1, tree.Root().string());
  Start(lpt1);
  // The command that exits with an error reads its input first.
  const Job job = Print({"page\f"});
  ASSERT_EQ(job.openError, err::kOk) << "DOS opens a printer even when it is not there";
  ASSERT_FALSE(calls.empty());
  for (const Registers& r : calls) {
    EXPECT_EQ(views::CriticalErrorCode(r), 14);
    EXPECT_TRUE(r.ah() & 0x01) << "a write";
  }
  EXPECT_EQ(calls.size(), 1u) << "reported once";
  if (GetParam().failsOnWrite) {
    EXPECT_EQ(job.writeErrors[0], err::kOk) << "ignored";
    EXPECT_EQ(job.written[0], 0u);
  } else {
    EXPECT_EQ(job.written[0], 5u);
    EXPECT_EQ(job.closeError, err::kWriteFault);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PrinterFailure,
    ::testing::Values(FailureCase{"NoPrinter", "", true},
                      FailureCase{"UnwritableFile", "@/missing/dir/out.prn", true},
                      FailureCase{"CommandNotFound", "|no-such-spooler-here -d x", true},
                      FailureCase{"CommandFails", "|sh -c \"cat >/dev/null; exit 3\"", false},
                      FailureCase{"RedirectionUnwritable", "|cat > @/missing/dir/out", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterDeviceTest, CommandThatStopsReadingBreaksTheJobWithoutEndingVeltrane) {
  Start("|true");
  const std::string big(1 << 20, 'x');
  const Job job = Print({big, "more"});
  ASSERT_EQ(job.written.size(), 2u);
  EXPECT_LT(job.written[0], big.size());
  EXPECT_EQ(job.written[1], 0u);
  EXPECT_FALSE(calls.empty());
  // The next job starts afresh.
  calls.clear();
  Print({});
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace veltrane::platform
