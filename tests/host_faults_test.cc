// Whole runs of the real programs on a hostile host: output targets that name the books, settings
// files that never end or never answer, standard descriptors left closed, a password changed by
// another run meanwhile, a books folder the run may not read. Each case names the fault and the
// way the run must end; in every one the books are left byte for byte as they were (or as the
// other run left them).

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "host/byte_sink.h"
#include "host/file_system.h"
#include "host/terminal.h"
#include "runner/run_on_host.h"
#include "tests/support/doubles.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_dir.h"
#include "transprt/profile.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The demo books' files and the folder a case puts them in.
const std::vector<std::string> kBooksNames = books::demo_file_names();
constexpr const char* kDriveC = "drive_c";

// spread12 on the demo books, gate off: the description pause, system ID AB, year 86, the
// session date 3/7/86, then all accounts, all balances, full size, printer ready, exit.
constexpr std::string_view kToTheMenu = "\r\rAB\r86\r3\r7\r\r";
constexpr std::string_view kReportFromTheMenu = "1\rA\rY\r\r";
// Gate on: RENEW, ALICE's existing password; then the new one and the rest of the run.
constexpr std::string_view kRenewToNewPassword = "RENEWOPEN1";
constexpr std::string_view kNewPasswordAndReport = "BLUE7AB\r\r86\r3\r7\r\r1\rA\rY\r\r";

constexpr uid_t kOtherUser = 65534;  // nobody: permission bits stop it where they stop no root
constexpr int kPollMs = 10;
constexpr int kPollLimit = 3000;  // a hung run is killed and fails the case, never waited for

using test::read_file;

using Books = std::map<std::string, std::string>;

std::string small_letters(std::string name) {
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

// The books' files as they stand, by their capital names, whichever case they are stored in.
Books books_in(const fs::path& dir) {
  Books books;
  for (const std::string& name : kBooksNames) {
    const fs::path path = fs::exists(dir / name) ? dir / name : dir / small_letters(name);
    books[name] = fs::exists(path) ? read_file(path) : "<gone>";
  }
  return books;
}

enum class Descriptors {
  kKeysOnStandardInput,
  kStandardInputClosed,
  kAllThreeClosed,
  kStandardOutputClosed,  // keys on standard input
};

struct HostFault {
  const char* name;  // the fault, as a test name
  const char* program;
  std::vector<std::string> args;
  // Sets the fault up in the run's folder (the books are already there).
  std::function<void(const fs::path&)> arrange;
  std::string keys;
  int status;
  std::string error_text;  // on standard error; empty when it must stay empty
  bool books_on_drive_c = false;
  Descriptors descriptors = Descriptors::kKeysOnStandardInput;
  bool as_other_user = false;
  // Once the screen (--screen shots) shows `wait_for`: `meanwhile` runs, then `more_keys` go.
  std::string wait_for = {};
  std::function<void(const fs::path&)> meanwhile = {};
  std::string more_keys = {};
};

// Cases are named by their fault in test output.
void PrintTo(const HostFault& c, std::ostream* os) {
  *os << c.name;
}

struct Started {
  pid_t pid = -1;
  int keys_fd = -1;
};

// Starts `program` in `dir` with standard output and error to files there; standard input is
// a pipe unless the case closes it.
Started start(const HostFault& c, const fs::path& dir) {
  std::vector<std::string> argv_text = {std::string(TV_BINARY_DIR) + "/bin/" + c.program};
  argv_text.insert(argv_text.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out_path = (dir / "stdout").string();
  const std::string err_path = (dir / "stderr").string();
  const bool drop_root = c.as_other_user && ::geteuid() == 0;

  int keys[2];
  EXPECT_EQ(::pipe2(keys, O_CLOEXEC), 0);
  Started s;
  s.pid = ::fork();
  if (s.pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(keys[0], STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (c.descriptors == Descriptors::kStandardInputClosed ||
        c.descriptors == Descriptors::kAllThreeClosed) {
      ::close(STDIN_FILENO);
    }
    if (c.descriptors == Descriptors::kStandardOutputClosed) ::close(STDOUT_FILENO);
    if (c.descriptors == Descriptors::kAllThreeClosed) {
      ::close(STDOUT_FILENO);
      ::close(STDERR_FILENO);
    }
    if (drop_root &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) {
      ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(keys[0]);
  s.keys_fd = keys[1];
  return s;
}

// A run that refuses its host at once may have ended before its keys arrive: that is no
// failure of the test.
void send(int fd, std::string_view keys) {
  ::signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t n = ::write(fd, keys.data(), keys.size());
}

// The exit status; a run still going after the poll limit is killed and reported as 1000 +
// the signal, like a run a signal ended.
int wait_status(pid_t pid) {
  int status = 0;
  for (int i = 0; i < kPollLimit && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    if (i + 1 == kPollLimit) {
      ADD_FAILURE() << "the run did not end";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
  }
  if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

bool wait_for_screen(const fs::path& shots, const std::string& text) {
  for (int i = 0; i < kPollLimit; ++i) {
    if (read_file(shots).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  return false;
}

std::vector<HostFault> host_faults() {
  const auto write = [](const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  const auto gate_on = [](const fs::path& dir) {
    books::Parameters p;
    p.highest_drive = "C";
    books::write_file(dir.string(), books::kParameterFileName, books::parameter_file(p));
  };
  const std::string report = std::string(kToTheMenu) + std::string(kReportFromTheMenu);
  const std::string refused = "of the books; reports are never written into the books";

  std::vector<HostFault> cases;
  // ---- Output targets that are files of the books ----
  cases.push_back({"PrinterOptionNamesTheMasterFile",
                   "spread12",
                   {"--printer", "GLMS86AB"},
                   [](const fs::path&) {},
                   report,
                   kExitHost,
                   "the printer target GLMS86AB is the data file GLMS86AB " + refused});
  // Renamed into place at the end, a PDF would replace the Master file whole.
  cases.push_back({"PdfPrinterNamesTheMasterFile",
                   "spread3",
                   {"--printer", "pdf:GLMS86AB"},
                   [](const fs::path&) {},
                   report,
                   kExitHost,
                   "the printer target pdf:GLMS86AB is the data file GLMS86AB " + refused});
  cases.push_back({"ScreenOptionNamesThePasswordFileInSmallLetters",
                   "transprt",
                   {"--screen", "tlypass"},
                   [](const fs::path&) {},
                   report,
                   kExitHost,
                   "the screen target tlypass has a name the books use"});
  cases.push_back({"PrinterSettingIsASymbolicLinkToTheControlFile",
                   "spread3",
                   {},
                   [write](const fs::path& dir) {
                     write(dir / "tallyvane.cfg", "printer = report.prn\n");
                     fs::permissions(dir / "tallyvane.cfg", fs::perms::owner_read);
                     fs::create_symlink("GCTL86AB", dir / "report.prn");
                   },
                   report,
                   kExitHost,
                   "the printer target report.prn is the data file GCTL86AB"});
  cases.push_back({"PrinterIsAHardLinkOfTheMasterOnAMappedDrive",
                   "spread12",
                   {"--drive", "C=drive_c", "--printer", "out.prn"},
                   [](const fs::path& dir) {
                     fs::create_hard_link(dir / kDriveC / "GLMS86AB", dir / "out.prn");
                   },
                   report,
                   kExitHost,
                   "the printer target out.prn is the data file drive_c/GLMS86AB",
                   true});
  cases.push_back({"PrinterLinkLeadsToABooksNameNotYetThere",
                   "spread12",
                   {"--printer", "next.prn"},
                   [](const fs::path& dir) { fs::create_symlink("GLMS87AB", dir / "next.prn"); },
                   report,
                   kExitHost,
                   "the printer target next.prn leads to GLMS87AB, a name the books use"});
  cases.push_back({"PrinterFileBecomesTheMasterFileDuringTheRun",
                   "spread12",
                   {"--printer", "out.prn", "--screen", "shots"},
                   [write](const fs::path& dir) { write(dir / "out.prn", "last week's report\n"); },
                   std::string(kToTheMenu),
                   kExitHost,
                   "the printer target out.prn is the data file ./GLMS86AB",
                   false,
                   Descriptors::kKeysOnStandardInput,
                   false,
                   "Enter your menu selection",
                   [](const fs::path& dir) {
                     fs::remove(dir / "out.prn");
                     fs::create_hard_link(dir / "GLMS86AB", dir / "out.prn");
                   },
                   std::string(kReportFromTheMenu)});

  // ---- Settings files that never end or never answer ----
  cases.push_back(
      {"SettingsFileIsEndless",
       "spread12",
       {},
       [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "tallyvane.cfg"); },
       report,
       kExitHost,
       "the settings file tallyvane.cfg is not a regular file"});
  cases.push_back(
      {"SettingsFileIsAFifoWithNoWriter",
       "spread12",
       {},
       [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "tallyvane.cfg").c_str(), 0600), 0); },
       report,
       kExitHost,
       "the settings file tallyvane.cfg is not a regular file"});
  cases.push_back({"SettingsFileOver64KiB",
                   "transprt",
                   {"--settings", "big.cfg"},
                   [write](const fs::path& dir) {
                     write(dir / "big.cfg", std::string(kMaxSettingsFileBytes, '#') + "\n");
                   },
                   report,
                   kExitHost,
                   "the settings file big.cfg is larger than 64 KiB"});

  // ---- A password changed by another run while this one asks for the new one ----
  std::vector<books::PasswordUser> theirs = books::demo_users();
  theirs[0].clear_password = "THEIR";
  const std::string their_file = books::password_file(theirs);
  cases.push_back({"PasswordChangedByAnotherRunMeanwhileIsKept",
                   "spread12",
                   {"--screen", "shots"},
                   gate_on,
                   std::string(kRenewToNewPassword),
                   kExitAbnormal,
                   "spread12: Abnormal End of Job.\n",
                   false,
                   Descriptors::kKeysOnStandardInput,
                   false,
                   "Enter your new password",
                   // Written in place, as the other run's change writes its record.
                   [their_file](const fs::path& dir) {
                     std::fstream file(dir / books::kPasswordFileName,
                                       std::ios::in | std::ios::out | std::ios::binary);
                     file << their_file;
                   },
                   std::string(kNewPasswordAndReport)});

  // ---- Standard descriptors left closed ----
  cases.push_back({"StandardInputClosedAtThePasswordGate",
                   "spread12",
                   {"--screen", "none"},
                   gate_on,
                   "",
                   kExitHost,
                   "input ended while the program was waiting",
                   false,
                   Descriptors::kStandardInputClosed});
  cases.push_back({"AllStandardDescriptorsClosed",
                   "transprt",
                   {"--printer", "out.prn"},
                   gate_on,
                   "",
                   kExitHost,
                   "",
                   false,
                   Descriptors::kAllThreeClosed});

  // ---- A books folder the run may not read ----
  cases.push_back(
      {"BooksFolderThatMayNotBeRead",
       "spread12",
       {"--drive", "C=drive_c", "--screen", "none", "--printer", "none"},
       [](const fs::path& dir) { fs::permissions(dir / kDriveC, fs::perms::owner_all); },
       report,
       kExitHost,
       "cannot open drive_c/SOFFSET: Permission denied",
       true,
       Descriptors::kKeysOnStandardInput,
       true});
  // Names in small letters are found by listing the folder, which this one does not allow.
  cases.push_back({"BooksFolderThatMayNotBeListed",
                   "spread12",
                   {"--drive", "C=drive_c", "--screen", "none", "--printer", "none"},
                   [](const fs::path& dir) {
                     for (const std::string& name : kBooksNames) {
                       fs::rename(dir / kDriveC / name, dir / kDriveC / small_letters(name));
                     }
                     fs::permissions(dir / kDriveC, fs::perms::owner_write | fs::perms::owner_exec |
                                                        fs::perms::others_exec);
                   },
                   report,
                   kExitHost,
                   "cannot read the folder drive_c: Permission denied",
                   true,
                   Descriptors::kKeysOnStandardInput,
                   true});

  // ---- The password file replaced while the new password is asked for; the printer on a
  // standard output that was closed ----
  // Another books' password file renamed into place: its first record is CAROL's, which the
  // change of ALICE's record 1 would overwrite.
  std::vector<books::PasswordUser> others = books::demo_users();
  std::reverse(others.begin(), others.end());
  const std::string others_file = books::password_file(others);
  const std::string replaced = "the password file was replaced; your password is unchanged";
  cases.push_back({"PasswordFileRenamedIntoPlaceMeanwhileIsLeftAlone",
                   "spread12",
                   {"--screen", "shots"},
                   gate_on,
                   std::string(kRenewToNewPassword),
                   kExitHost,
                   replaced,
                   false,
                   Descriptors::kKeysOnStandardInput,
                   false,
                   "Enter your new password",
                   [write, others_file](const fs::path& dir) {
                     write(dir / "TLYPASS.NEW", others_file);
                     fs::rename(dir / "TLYPASS.NEW", dir / "TLYPASS");
                   },
                   std::string(kNewPasswordAndReport)});
  // Compared through the link: the file outside the books must keep its bytes.
  cases.push_back({"PasswordFileReplacedByALinkMeanwhileWritesNothingThere",
                   "spread12",
                   {"--screen", "shots"},
                   gate_on,
                   std::string(kRenewToNewPassword),
                   kExitHost,
                   replaced,
                   false,
                   Descriptors::kKeysOnStandardInput,
                   false,
                   "Enter your new password",
                   [write](const fs::path& dir) {
                     write(dir / "outside.txt", "a file outside the books, kept as it is\n");
                     fs::remove(dir / "TLYPASS");
                     fs::create_symlink("outside.txt", dir / "TLYPASS");
                   },
                   std::string(kNewPasswordAndReport)});
  cases.push_back({"PrinterOnStandardOutputThatWasClosed",
                   "spread12",
                   {"--printer", "-", "--screen", "none"},
                   [](const fs::path&) {},
                   report,
                   kExitHost,
                   "standard output is closed",
                   false,
                   Descriptors::kStandardOutputClosed});
  return cases;
}

class HostFaultsTest : public ::testing::TestWithParam<HostFault> {
 protected:
  void SetUp() override {
    dir_ = test::make_scratch_dir("tv-host-faults");
    // Another user must reach the run's folder for the case that runs as one.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_ / kDriveC, fs::perms::owner_all, ignored);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_P(HostFaultsTest, EndsAsTheFaultRequiresAndLeavesTheBooksAsTheyWere) {
  const HostFault& c = GetParam();
  const std::string program = std::string(TV_BINARY_DIR) + "/bin/" + c.program;
  if (c.as_other_user && ::geteuid() == 0 && !test::other_user_can_run(program)) {
    GTEST_SKIP() << "user " << kOtherUser << " cannot reach " << program;
  }
  const fs::path books_dir = c.books_on_drive_c ? dir_ / kDriveC : dir_;
  books::write_demo(books_dir.string());
  c.arrange(dir_);
  Books expected = books_in(books_dir);

  const Started run = start(c, dir_);
  send(run.keys_fd, c.keys);
  if (!c.wait_for.empty()) {
    EXPECT_TRUE(wait_for_screen(dir_ / "shots", c.wait_for)) << read_file(dir_ / "shots");
    c.meanwhile(dir_);
    expected = books_in(books_dir);
    send(run.keys_fd, c.more_keys);
  }
  ::close(run.keys_fd);
  const int status = wait_status(run.pid);
  const std::string errors = read_file(dir_ / "stderr");

  EXPECT_EQ(status, c.status) << errors;
  if (c.error_text.empty()) {
    EXPECT_EQ(errors, "");
  } else {
    EXPECT_NE(errors.find(c.error_text), std::string::npos) << errors;
  }
  const Books after = books_in(books_dir);
  for (const std::string& name : kBooksNames) {
    EXPECT_TRUE(after.at(name) == expected.at(name)) << name << " changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, HostFaultsTest, ::testing::ValuesIn(host_faults()),
                         [](const ::testing::TestParamInfo<HostFault>& info) {
                           return std::string(info.param.name);
                         });

// ---- Names like the books' that the books never use ----

// The books' names are matched as the programs build them: a month and a year of four digits
// is a report's name, free for the printer.
std::vector<HostFault> free_names_like_the_books() {
  const std::string report = std::string(kToTheMenu) + std::string(kReportFromTheMenu);
  std::vector<HostFault> cases;
  cases.push_back({"PdfPrinterNamedForAMonthAndFullYearPrints",
                   "spread12",
                   {"--printer", "pdf:dec2024.pdf", "--screen", "none"},
                   [](const fs::path&) {},
                   report,
                   kExitNormal,
                   "spread12: report written to dec2024.pdf (15 pages)\n"});
  cases.push_back({"PrinterFileNamedForAMonthAndFullYearPrints",
                   "spread12",
                   {"--printer", "JAN2025.PRN", "--screen", "none"},
                   [](const fs::path&) {},
                   report,
                   kExitNormal,
                   "spread12: report written to JAN2025.PRN (947 lines, 15 pages)\n"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FreeNames, HostFaultsTest,
                         ::testing::ValuesIn(free_names_like_the_books()),
                         [](const ::testing::TestParamInfo<HostFault>& info) {
                           return std::string(info.param.name);
                         });

// ---- A settings file another user put into the books folder ----

// Its printer command would run as whoever runs a report there, root included.
struct ForeignSettingsFile {
  const char* name;
  fs::perms mode;
  bool owned_by_other_user;
  std::vector<std::string> args;
  int status;
  std::string error_text;  // "" when standard error stays empty
};

void PrintTo(const ForeignSettingsFile& c, std::ostream* os) {
  *os << c.name;
}

class HostFaultsSettingsFileTest : public ::testing::TestWithParam<ForeignSettingsFile> {
 protected:
  void SetUp() override { dir_ = test::make_scratch_dir("tv-host-faults"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(HostFaultsSettingsFileTest, RunsTheCommandOnlyFromATrustedFile) {
  const ForeignSettingsFile& c = GetParam();
  if (c.owned_by_other_user && ::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  books::write_demo(dir_.string());
  const fs::path settings = dir_ / "tallyvane.cfg";
  std::ofstream(settings, std::ios::binary) << "printer = |cat > ran\n";
  fs::permissions(settings, c.mode);
  if (c.owned_by_other_user) {
    ASSERT_EQ(::chown(settings.c_str(), kOtherUser, kOtherUser), 0);
  }
  const Books before = books_in(dir_);

  HostFault run_case{c.name, "spread12", c.args, [](const fs::path&) {}, "", c.status, ""};
  const Started run = start(run_case, dir_);
  send(run.keys_fd, std::string(kToTheMenu) + std::string(kReportFromTheMenu));
  ::close(run.keys_fd);
  const int status = wait_status(run.pid);
  const std::string errors = read_file(dir_ / "stderr");

  EXPECT_EQ(status, c.status) << errors;
  if (c.status == kExitNormal) {
    // The report's last word, and nothing else.
    EXPECT_EQ(errors,
              "spread12: report sent to the printer command cat > ran (947 lines, 15 pages)\n");
    EXPECT_NE(read_file(dir_ / "ran").find("Run Date: "), std::string::npos);
  } else {
    EXPECT_NE(errors.find(c.error_text), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir_ / "ran")) << "the command of the settings file ran";
    EXPECT_EQ(read_file(dir_ / "stdout"), "") << "the run asked a question";
  }
  EXPECT_TRUE(books_in(dir_) == before) << "the books changed";
}

const fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
const fs::perms kEveryoneReads = kOwnerOnly | fs::perms::group_read | fs::perms::others_read;

INSTANTIATE_TEST_SUITE_P(
    ForeignSettingsFile, HostFaultsSettingsFileTest,
    ::testing::Values(
        ForeignSettingsFile{"WritableByEveryone",
                            fs::perms::all,
                            false,
                            {"--screen", "none"},
                            kExitHost,
                            "the settings file tallyvane.cfg may be written by anyone: "},
        ForeignSettingsFile{"WritableByTheGroup",
                            kOwnerOnly | fs::perms::group_write,
                            false,
                            {"--screen", "none"},
                            kExitHost,
                            "run chmod go-w tallyvane.cfg, or give your own file with "
                            "--settings FILE"},
        ForeignSettingsFile{"OfAnotherUser",
                            kEveryoneReads,
                            true,
                            {"--screen", "none"},
                            kExitHost,
                            "the settings file tallyvane.cfg belongs to user 65534"},
        ForeignSettingsFile{"OfAnotherUserNamedBySettings",
                            fs::perms::all,
                            true,
                            {"--screen", "none", "--settings", "tallyvane.cfg"},
                            kExitNormal,
                            ""},
        ForeignSettingsFile{"OwnAndWritableByNoOneElse",
                            kEveryoneReads,
                            false,
                            {"--screen", "none"},
                            kExitNormal,
                            ""}),
    [](const ::testing::TestParamInfo<ForeignSettingsFile>& info) {
      return std::string(info.param.name);
    });

// ---- Memory that runs out where the report is not running ----

// A terminal that cannot be given back for want of memory.
class TerminalOutOfMemory : public ScriptedKeys {
 public:
  TerminalOutOfMemory() : ScriptedKeys("") {}
  void finish(const VirtualScreen& /*screen*/) override { throw std::bad_alloc(); }
};

class CountingPrinter : public StringSink {
 public:
  void flush() override { ++flushes; }
  int flushes = 0;
};

TEST(HostFaultsMemory, OutOfMemoryOnTheWayOutIsStatus3WithAMessage) {
  TerminalOutOfMemory terminal;
  MemoryFileSystem files;
  CountingPrinter printer;
  const HostSettings settings;
  ::testing::internal::CaptureStderr();
  const int status = run_program_on(
      transprt::profile(), HostParts{terminal, files, printer, settings}, [](tv::Run& run) {
        run.out.select_printer();
        run.out.line("REPORT");
        return static_cast<int>(kExitNormal);
      });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kExitHost);
  EXPECT_EQ(errors, "transprt: out of memory\n");
  EXPECT_EQ(printer.bytes(), "REPORT\r\n");
  EXPECT_GE(printer.flushes, 1);
}

}  // namespace
}  // namespace tv
