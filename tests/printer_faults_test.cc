// Whole runs of spread12, started as processes in script mode, whose printer misbehaves the way
// a real one can: a command that hangs or ignores SIGTERM, a printer file held by another
// report, a signal in the middle of a report, a command that fails. Each case names the fault
// and the way the run must end; after every run the books are byte-identical and no printer
// command outlives it.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "books_builder/books.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace tv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A run that goes wrong must fail the case, not hang the suite.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr milliseconds kLook{10};

// Gate off: the pauses, system ID AB, year 86, session date 3/7/86, then the twelve-month
// report of all balances, full size, on the printer, which is ready.
constexpr std::string_view kReportKeys = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";
// Enough accounts for a report of megabytes: far more than a pipe holds.
constexpr int kAccounts = 2000;
constexpr size_t kPipeBytes = 65536;

using test::read_file;

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

// What the test does while the run goes on.
enum class Act {
  kNothing,
  kSigtermWhenCommandStarted,  // the command wrote its process id to cmd.pid
  kReleaseWhenWaiting,         // the test holds the printer file until the run waits for it
  kSigtermWhenWaiting,         // the same, but the run gets SIGTERM while it waits
  kSigtermMidReportFromAFifo,  // the test reads the printer from a FIFO and cuts it off
  kRenameWhenWaiting,          // the test renames the file it holds, then lets it go
  kDeleteWhenWaiting,          // the test deletes the file it holds, then lets it go
};

struct PrinterFault {
  const char* name;
  std::string printer;  // the --printer target; "{dir}" stands for the case's own folder
  Act act;
  int status;
  std::string stderr_part;
  std::string printed_end;  // how the printed bytes must end; "" when nothing may be printed
  bool mid_report = false;  // the printed bytes stop short of the report's end
};

// Names the case in test listings instead of its bytes.
void PrintTo(const PrinterFault& fault, std::ostream* out) {
  *out << fault.name;
}

std::vector<PrinterFault> faults() {
  constexpr const char* kInterrupted = "interrupted by a signal";
  constexpr const char* kMarkLine = "\n*** Report interrupted ***\r\n";
  return {
      {"HangingCommandIsStoppedBySigterm", "|echo $$ > '{dir}/cmd.pid'; exec sleep 60",
       Act::kSigtermWhenCommandStarted, 3, kInterrupted, ""},
      {"CommandIgnoringSigtermIsKilled", "|trap '' TERM; echo $$ > '{dir}/cmd.pid'; sleep 60",
       Act::kSigtermWhenCommandStarted, 3, kInterrupted, ""},
      {"PrinterFileInUseIsWaitedForAndThenPrinted", "{dir}/PRINTER.PRN", Act::kReleaseWhenWaiting,
       0, "Waiting for the printer file, in use by another report", "End of job\r\n"},
      {"PrinterFileRenamedWhileWaitedForIsPrintedUnderItsName", "{dir}/PRINTER.PRN",
       Act::kRenameWhenWaiting, 0, "Waiting for the printer file", "End of job\r\n"},
      {"PrinterFileDeletedWhileWaitedForIsPrintedUnderItsName", "{dir}/PRINTER.PRN",
       Act::kDeleteWhenWaiting, 0, "Waiting for the printer file", "End of job\r\n"},
      {"SignalWhileWaitingForThePrinterFile", "{dir}/PRINTER.PRN", Act::kSigtermWhenWaiting, 3,
       kInterrupted, ""},
      {"SignalMidReportMarksThePrinterFile", "{dir}/fifo", Act::kSigtermMidReportFromAFifo, 3,
       kInterrupted, kMarkLine, true},
      {"SignalMidReportMarksTheCommandsOutput", "|cat > '{dir}/fifo'",
       Act::kSigtermMidReportFromAFifo, 3, kInterrupted, kMarkLine, true},
      {"FailingCommandIsReportedByItsStatus", "|false", Act::kNothing, 3,
       "the printer command \"false\" ended with status 1", ""},
      {"MissingCommandIsReportedByItsStatus", "|no-such-printer-command-xyz", Act::kNothing, 3,
       "the printer command \"no-such-printer-command-xyz\" ended with status 127", ""},
  };
}

std::string with_dir(std::string text, const std::string& dir) {
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
    text.replace(at, 5, dir);
  }
  return text;
}

// Polls `ready` until it holds; false after kPatience.
template <typename F>
bool wait_until(F ready) {
  const auto deadline = Clock::now() + kPatience;
  while (!ready()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLook);
  }
  return true;
}

// spread12 in `books` with the report's answers on standard input and standard error in a file.
pid_t start_spread12(const fs::path& books, const std::string& printer, const fs::path& errors) {
  const fs::path keys = books.parent_path() / "keys";
  std::ofstream(keys, std::ios::binary) << kReportKeys;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, keys.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, books.c_str());
  std::vector<std::string> args = {std::string(TV_BINARY_DIR) + "/bin/spread12", "--screen", "none",
                                   "--printer", printer};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status, or -1 (after killing it) when the run does not end in time.
int exit_status(pid_t pid) {
  int status = 0;
  if (!wait_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Reads a FIFO's bytes as they come: at least `at_least`, or (with 0) until its writer closes.
void read_fifo(int fd, std::string& into, size_t at_least) {
  char chunk[65536];
  wait_until([&] {
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        into.append(chunk, static_cast<size_t>(n));
        if (at_least != 0 && into.size() >= at_least) return true;
        continue;
      }
      // 0 before the writer came is no end yet.
      return n == 0 && at_least == 0 && !into.empty();
    }
  });
}

class PrinterFaultTest : public ::testing::TestWithParam<PrinterFault> {
 protected:
  void SetUp() override {
    root_ = test::make_scratch_dir("tv-printer-faults");
    books::write_generated_master(kAccounts, (root_ / "books").string());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_P(PrinterFaultTest, EndsAsItShouldAndLeavesTheBooksAlone) {
  const PrinterFault& c = GetParam();
  const fs::path books = root_ / "books";
  const auto books_before = files_in(books);
  const std::string printer = with_dir(c.printer, root_.string());
  const fs::path errors = root_ / "stderr";
  const fs::path held = root_ / "PRINTER.PRN";
  int held_fd = -1;
  const fs::path renamed = root_ / "PRINTER.OLD";
  const bool holds = c.act == Act::kReleaseWhenWaiting || c.act == Act::kSigtermWhenWaiting ||
                     c.act == Act::kRenameWhenWaiting || c.act == Act::kDeleteWhenWaiting;
  if (holds) {
    held_fd = ::open(held.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
  }
  int fifo_fd = -1;
  if (c.act == Act::kSigtermMidReportFromAFifo) {
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    fifo_fd = ::open((root_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo_fd, 0);
  }

  const pid_t pid = start_spread12(books, printer, errors);
  std::string printed;
  switch (c.act) {
    case Act::kNothing:
      break;
    case Act::kSigtermWhenCommandStarted:
      EXPECT_TRUE(wait_until([&] { return !read_file(root_ / "cmd.pid").empty(); }));
      ::kill(pid, SIGTERM);
      break;
    case Act::kReleaseWhenWaiting:
    case Act::kSigtermWhenWaiting:
    case Act::kRenameWhenWaiting:
    case Act::kDeleteWhenWaiting:
      EXPECT_TRUE(wait_until([&] {
        return read_file(errors).find("Waiting for the printer file") != std::string::npos;
      }));
      EXPECT_EQ(read_file(held), "");  // not a byte while the other report holds the file
      if (c.act == Act::kSigtermWhenWaiting) ::kill(pid, SIGTERM);
      if (c.act == Act::kRenameWhenWaiting) fs::rename(held, renamed);
      if (c.act == Act::kDeleteWhenWaiting) fs::remove(held);
      ::close(held_fd);
      break;
    case Act::kSigtermMidReportFromAFifo:
      read_fifo(fifo_fd, printed, kPipeBytes);
      ::kill(pid, SIGTERM);
      read_fifo(fifo_fd, printed, 0);
      ::close(fifo_fd);
      break;
  }
  EXPECT_EQ(exit_status(pid), c.status);
  const std::string error_text = read_file(errors);
  EXPECT_NE(error_text.find(c.stderr_part), std::string::npos) << error_text;

  if (c.act != Act::kSigtermMidReportFromAFifo && fs::exists(held)) printed = read_file(held);
  if (c.act == Act::kRenameWhenWaiting) {
    EXPECT_EQ(read_file(renamed), "") << "the renamed file got the report";
  }
  if (c.printed_end.empty()) {
    EXPECT_EQ(printed, "");
  } else {
    ASSERT_GE(printed.size(), c.printed_end.size());
    EXPECT_EQ(printed.substr(printed.size() - c.printed_end.size()), c.printed_end);
    EXPECT_EQ(printed.find("End of job") == std::string::npos, c.mid_report);
    EXPECT_EQ(printed.find("*** Report interrupted ***") == std::string::npos, !c.mid_report);
  }
  if (fs::exists(root_ / "cmd.pid")) {
    // The command ran in a process group of its own: none of it may outlive the run (a killed
    // grandchild may take a moment to go; the sleep it ran would take a minute).
    const pid_t group = std::stoi(read_file(root_ / "cmd.pid"));
    EXPECT_TRUE(wait_until([&] { return ::kill(-group, 0) != 0 && errno == ESRCH; }))
        << "the printer command still runs";
  }
  EXPECT_EQ(files_in(books), books_before);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PrinterFaultTest, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<PrinterFault>& info) {
                           return std::string(info.param.name);
                         });

// ---- a file-size limit (ulimit -f) ------------------------------------------------------------

// The limit the runs below get: far less than the report.
constexpr rlim_t kFileSizeLimit = 100000;

// spread12 as start_spread12 starts it, under the file-size limit `limit`, set in the child
// before the program starts as a shell's ulimit -f would.
pid_t start_spread12_limited(const fs::path& books, const std::string& printer,
                             const fs::path& errors, rlim_t limit) {
  const fs::path keys = books.parent_path() / "keys";
  std::ofstream(keys, std::ios::binary) << kReportKeys;
  std::vector<std::string> args = {std::string(TV_BINARY_DIR) + "/bin/spread12", "--screen", "none",
                                   "--printer", printer};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe between fork and exec.
  const rlimit file_size{limit, limit};
  const int in = ::open(keys.c_str(), O_RDONLY);
  const int out = ::open("/dev/null", O_WRONLY);
  const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
      ::chdir(books.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &file_size) != 0) {
    ::_exit(127);
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

class FileSizeLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_scratch_dir("tv-file-size");
    books::write_generated_master(kAccounts, (root_ / "books").string());
    books_before_ = files_in(root_ / "books");
  }
  void TearDown() override {
    EXPECT_EQ(files_in(root_ / "books"), books_before_);
    fs::remove_all(root_);
  }

  fs::path root_;
  std::map<std::string, std::string> books_before_;
};

// The limit cuts the printer file at the limit's byte, exactly as far as the report had come;
// the run ends with the host's message instead of dying of SIGXFSZ. No line after the cut: the
// file can take no more bytes, not even the interrupted mark.
TEST_F(FileSizeLimitTest, APrinterFileStopsAtTheLimitAndTheRunSaysWhy) {
  const fs::path books = root_ / "books";
  const fs::path errors = root_ / "stderr";
  EXPECT_EQ(exit_status(start_spread12(books, (root_ / "whole.prn").string(), errors)), 0);
  const std::string whole = read_file(root_ / "whole.prn");
  ASSERT_GT(whole.size(), 10 * kFileSizeLimit);

  const fs::path printer = root_ / "PRINTER.PRN";
  EXPECT_EQ(exit_status(start_spread12_limited(books, printer.string(), errors, kFileSizeLimit)),
            3);
  const std::string error_text = read_file(errors);
  EXPECT_NE(error_text.find("cannot write to the printer " + printer.string() + ": " +
                            std::strerror(EFBIG)),
            std::string::npos)
      << error_text;
  const std::string printed = read_file(printer);
  EXPECT_EQ(printed.size(), kFileSizeLimit);
  EXPECT_TRUE(printed == whole.substr(0, kFileSizeLimit)) << "not the report's first bytes";
}

// A PDF over the limit leaves the earlier PDF and no temporary file beside it.
TEST_F(FileSizeLimitTest, APdfOverTheLimitKeepsTheEarlierPdfAndLeavesNoTemporaryFile) {
  const fs::path out = root_ / "out";
  fs::create_directories(out);
  const fs::path pdf = out / "report.pdf";
  std::ofstream(pdf, std::ios::binary) << "earlier";
  const fs::path errors = root_ / "stderr";
  EXPECT_EQ(exit_status(start_spread12_limited(root_ / "books", "pdf:" + pdf.string(), errors,
                                               kFileSizeLimit)),
            3);
  const std::string error_text = read_file(errors);
  EXPECT_NE(error_text.find("cannot write the PDF " + pdf.string() + ": " + std::strerror(EFBIG)),
            std::string::npos)
      << error_text;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(pdf), "earlier");
}

}  // namespace
}  // namespace tv
