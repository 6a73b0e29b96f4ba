// The books tool run as a process on a hostile folder: `tvbooks check` where the settings file
// never ends or may be written by anyone, where a file may not be read, leads nowhere or is no
// file, and where a name holds a line feed; `tvbooks master` and `transactions` with --force
// killed half way. Each run must end by itself, say what it found and leave the books as they
// were.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "books_builder/books.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::read_file;

constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr int kLongestRunSeconds = 30;  // a hung run is killed, and fails
constexpr auto kLongestRun = std::chrono::seconds(kLongestRunSeconds);
const std::string kTvbooks = std::string(TV_BINARY_DIR) + "/bin/tvbooks";

// Starts tvbooks with `args`, its standard output and error into `out` and `err`; as another
// user when `as_other_user` and the tests run as root.
pid_t start(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            bool as_other_user) {
  test::ProcessRun run;
  run.argv = {kTvbooks};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  run.dir = fs::current_path();
  run.keys = "/dev/null";
  run.out = out;
  run.err = err;
  run.as_other_user = as_other_user;
  return test::start_process(run);
}

// The exit status, or 1000 + the signal that ended the run; a run still going after
// kLongestRun is killed (1000 + SIGKILL), and the test fails.
int wait_status(pid_t pid) {
  return test::wait_process(pid, kLongestRunSeconds);
}

// Whether the run as the other user can be made: as any user but root the run is the test's
// own, which permission bits stop as they stop the other user.
bool other_user_can_run() {
  return ::geteuid() != 0 || test::other_user_can_run(kTvbooks);
}

// A scratch folder that the other user may enter, removed with everything in it.
class Scratch {
 public:
  Scratch() : dir_(test::make_scratch_dir("tvbooks_run_test")) {
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  ~Scratch() {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
      if (!entry.is_symlink())
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// ---- tvbooks check on a hostile folder ----

struct FolderFault {
  const char* name;
  std::function<void(const fs::path& books)> arrange;
  std::string line;  // a whole line of the text, "BOOKS" standing for the books' folder
  int status = 1;    // 1 when the fault is an error, 0 when a warning
};

void PrintTo(const FolderFault& c, std::ostream* os) {
  *os << c.name;
}

std::string with_folder(std::string line, const std::string& books) {
  for (size_t at; (at = line.find("BOOKS")) != std::string::npos;) line.replace(at, 5, books);
  return line;
}

// What the JSON document holds, read by Python's own parser: "FILES ERRORS WARNINGS FINDINGS",
// or Python's complaint when the document is not whole.
std::string json_counts(const fs::path& document) {
  return test::run_shell(std::string(TV_PYTHON3) +
                         " -c 'import json, sys; d = json.load(open(sys.argv[1])); "
                         "print(len(d[\"files\"]), d[\"errors\"], d[\"warnings\"], "
                         "len(d[\"findings\"]))' " +
                         document.string())
      .out;
}

class CheckOnAHostileFolder : public ::testing::TestWithParam<FolderFault> {};

// The check ends by itself, names the fault on a line of its own, checks every other file of the
// demo books (every month's file summed up) and writes a whole JSON document of it.
TEST_P(CheckOnAHostileFolder, NamesTheFaultAndChecksTheRest) {
  if (!other_user_can_run())
    GTEST_SKIP() << "user " << test::kOtherUser << " cannot reach " << kTvbooks;
  const Scratch scratch;
  const fs::path books = scratch.dir() / "books";
  books::write_demo(books.string());
  GetParam().arrange(books);
  const fs::path out = scratch.dir() / "out";
  const fs::path err = scratch.dir() / "err";

  const int status = GetParam().status;
  EXPECT_EQ(wait_status(start({"check", books.string()}, out, err, true)), status)
      << read_file(err);
  const std::string text = read_file(out);
  EXPECT_NE(("\n" + text).find("\n" + with_folder(GetParam().line, books.string()) + "\n"),
            std::string::npos)
      << text << read_file(err);
  int summaries = 0;
  for (const char* month :
       {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}) {
    std::string summary(1, '\n');
    summary.append(month).append("86AB1: ");
    summaries += text.find(summary) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(summaries, 12) << text;

  EXPECT_EQ(wait_status(start({"check", books.string(), "--json"}, out, err, true)), status);
  std::istringstream counts(json_counts(out));
  int files = 0, errors = 0, warnings = 0, findings = 0;
  EXPECT_TRUE(counts >> files >> errors >> warnings >> findings) << counts.str();
  EXPECT_GE(files, 16);
  EXPECT_EQ(errors > 0 ? 1 : 0, status);
  EXPECT_EQ(findings, errors + warnings);
}

std::vector<FolderFault> folder_faults() {
  const auto settings = [](const std::function<void(const fs::path&)>& make) {
    return [make](const fs::path& books) { make(books / "tallyvane.cfg"); };
  };
  const auto write = [](const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  const std::string refused =
      ": spread12, spread3 and transprt end at start-up in this folder (the password file is "
      "checked with the password addend 77)";
  return {
      {"SettingsFileIsAFifo", settings([](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }),
       "tallyvane.cfg: error: the settings file BOOKS/tallyvane.cfg is not a regular file" +
           refused},
      {"SettingsFileLeadsToDevZero",
       settings([](const fs::path& p) { fs::create_symlink("/dev/zero", p); }),
       "tallyvane.cfg: error: the settings file BOOKS/tallyvane.cfg is not a regular file" +
           refused},
      {"SettingsFileOver64KiB",
       settings([write](const fs::path& p) { write(p, std::string(70'000, '#')); }),
       "tallyvane.cfg: error: the settings file BOOKS/tallyvane.cfg is larger than 64 KiB" +
           refused},
      // Its addend is not taken: the password file is read with the default one.
      {"SettingsFileAnyoneMayWrite", settings([write](const fs::path& p) {
         write(p, "password_addend = 12\n");
         fs::permissions(p, fs::perms::all);
       }),
       "tallyvane.cfg: error: the settings file BOOKS/tallyvane.cfg may be written by anyone: a "
       "settings file found in the current folder is read only when it belongs to you (or root) "
       "and no one else may write it, for its printer command runs as you; run chmod go-w "
       "BOOKS/tallyvane.cfg, or give your own file with --settings FILE" +
           refused},
      {"MasterMayNotBeRead",
       [](const fs::path& books) { fs::permissions(books / "GLMS86AB", fs::perms::none); },
       "GLMS86AB: error: cannot be read: Permission denied"},
      {"MonthFileIsALoopOfLinks",
       [](const fs::path& books) {
         fs::remove(books / "MAR86AB1");
         fs::create_symlink("LOOP", books / "MAR86AB1");
         fs::create_symlink("MAR86AB1", books / "LOOP");
       },
       "MAR86AB1: error: cannot be read: Too many levels of symbolic links"},
      {"MonthFileIsAFifo",
       [](const fs::path& books) {
         fs::remove(books / "APR86AB1");
         ::mkfifo((books / "APR86AB1").c_str(), 0644);
       },
       "APR86AB1: warning: a FIFO, not a file: the programs pass it over, and transprt ends the "
       "job when this month and file are chosen",
       0},
      {"ControlFileIsAFolder",
       [](const fs::path& books) {
         fs::remove(books / "GCTL86AB");
         fs::create_directory(books / "gctl86ab");
       },
       "gctl86ab: error: a folder, not a file: the programs pass it over, and spread12, spread3 "
       "and transprt end the job when asked for this system and year"},
      // The folder may be listed but not searched: no file of it can be opened.
      {"FolderWithoutSearchPermission",
       [](const fs::path& books) {
         fs::permissions(books,
                         fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
         if (::geteuid() != 0)
           fs::permissions(books, fs::perms::owner_exec, fs::perm_options::remove);
       },
       "TLYPASS: error: cannot be read: Permission denied"},
      {"NameHoldingALineFeed",
       [write](const fs::path& books) { write(books / "GLMS86\n\x1b", "forged"); },
       "GCTL86\\n\\x1B: error: not found: spread12, spread3 and transprt end the job when asked "
       "for this system and year"},
  };
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckOnAHostileFolder, ::testing::ValuesIn(folder_faults()),
                         [](const ::testing::TestParamInfo<FolderFault>& info) {
                           return std::string(info.param.name);
                         });

// ---- --force cut short ----

// Bytes the process has handed to write() so far (its /proc io count).
int64_t bytes_written(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

// The folder's names, each with its size and a digest of its bytes.
std::map<std::string, std::pair<size_t, size_t>> folder_account(const fs::path& dir) {
  std::map<std::string, std::pair<size_t, size_t>> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string bytes = read_file(entry.path());
    files[entry.path().filename().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
  }
  return files;
}

struct CutShort {
  const char* name;
  std::vector<std::string> args;  // "BOOKS" stands for the folder
};

void PrintTo(const CutShort& c, std::ostream* os) {
  *os << c.name;
}

class ForceKilledHalfWay : public ::testing::TestWithParam<CutShort> {};

// Killed (SIGKILL) once tens of megabytes of the new books are written, the run leaves the
// folder holding the earlier books byte for byte and nothing else: no temporary file stays.
TEST_P(ForceKilledHalfWay, LeavesTheEarlierBooksAndNoTemporaryFile) {
  const Scratch scratch;
  const fs::path books = scratch.dir() / "books";
  books::write_generated_master(50, books.string());
  books::write_generated_transactions(50, books.string(), "JAN86AB1");
  const auto before = folder_account(books);
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args) arg = with_folder(arg, books.string());

  const pid_t pid = start(args, scratch.dir() / "out", scratch.dir() / "err", false);
  constexpr int64_t kHalfWay = int64_t{40} << 20;
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  while (bytes_written(pid) < kHalfWay && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
  }
  ::kill(pid, SIGKILL);
  ASSERT_EQ(wait_status(pid), 1000 + SIGKILL) << "the run ended before it could be killed";
  EXPECT_EQ(folder_account(books), before);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ForceKilledHalfWay,
    ::testing::Values(CutShort{"Master", {"master", "1000000", "BOOKS", "--force"}},
                      CutShort{"Transactions",
                               {"transactions", "5000000", "BOOKS", "JAN86AB1", "--force"}}),
    [](const ::testing::TestParamInfo<CutShort>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
