// Whole runs of the options a month-end job on a shared server needs, the real programs started
// as processes on the demo books: --quiet, --printer none, --wait, the choices spelled as
// operators spell them, usage errors against refusals, files shared by a group (as two users of
// one group, when the tests run as root), and no core file of a run that read the passwords.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "runner/printer_factory.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Two colleagues of one group, known to the kernel by their numbers alone: each has a group of
// their own as the primary group and the books group besides.
constexpr uid_t kAlice = 64101;
constexpr uid_t kBob = 64102;
constexpr gid_t kBooksGroup = 64100;

// A run that has not ended after this long is killed: a wait that never ends fails its case.
constexpr auto kRunLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(10);

struct Launch {
  std::string program = {};
  std::vector<std::string> args = {};
  std::optional<std::string> keys =
      {};                          // standard input: these keystrokes, then held open; or closed
  uid_t user = 0;                  // 0: as the test runs; else that user, in the books group
  bool core_limit_raised = false;  // core files allowed, as large as they come
};

struct Outcome {
  int status = -1;  // the exit status; 1000 + the signal when a signal ended the run
  bool core_dumped = false;
  std::string out;
  std::string err;
};

// A program started in the books folder, standard output and error to files there.
class Started {
 public:
  Started(const fs::path& dir, const Launch& launch) : dir_(dir) {
    std::vector<std::string> argv_text = {std::string(TV_BINARY_DIR) + "/bin/" + launch.program};
    argv_text.insert(argv_text.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir / "stdout").string();
    const std::string err = (dir / "stderr").string();
    int keys[2];
    EXPECT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::umask(022);
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out_fd < 0 || err_fd < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
      ::dup2(keys[0], STDIN_FILENO);
      if (!launch.keys) ::close(STDIN_FILENO);
      ::dup2(out_fd, STDOUT_FILENO);
      ::dup2(err_fd, STDERR_FILENO);
      if (launch.core_limit_raised) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_CORE, &unlimited) != 0) ::_exit(126);
      }
      if (launch.user != 0) {
        const gid_t groups[] = {kBooksGroup};
        const gid_t own = launch.user;
        if (::setgroups(1, groups) != 0 || ::setresgid(own, own, own) != 0 ||
            ::setresuid(launch.user, launch.user, launch.user) != 0) {
          ::_exit(126);
        }
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(keys[0]);
    keys_fd_ = keys[1];
    if (launch.keys) {
      ::signal(SIGPIPE, SIG_IGN);
      [[maybe_unused]] const ssize_t n =
          ::write(keys_fd_, launch.keys->data(), launch.keys->size());
    }
  }
  ~Started() {
    if (keys_fd_ >= 0) ::close(keys_fd_);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t pid() const { return pid_; }

  // True once `file` of the folder holds `text`; false when the run ends, or the limit passes,
  // first.
  bool shows(const std::string& file, const std::string& text) const {
    for (auto waited = kPoll; waited < kRunLimit; waited += kPoll) {
      if (read_file(dir_ / file).find(text) != std::string::npos) return true;
      siginfo_t ended{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid == pid_) {
        return false;
      }
      std::this_thread::sleep_for(kPoll);
    }
    return false;
  }

  Outcome finish() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the run did not end";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(kPoll);
    }
    Outcome outcome;
    outcome.status = WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
    outcome.core_dumped = WIFSIGNALED(status) && WCOREDUMP(status);
    outcome.out = read_file(dir_ / "stdout");
    outcome.err = read_file(dir_ / "stderr");
    return outcome;
  }

 private:
  const fs::path dir_;
  pid_t pid_ = -1;
  int keys_fd_ = -1;
};

// The spread12 answers of a whole report, all accounts, all balances, full size.
const std::vector<std::string> kSpread12Answers = {
    "--answer", "system=AB",  "--answer", "year=86",      "--answer", "date=03/07/86",
    "--answer", "report=all", "--answer", "balances=all", "--answer", "type=full"};

// A whole spread3 report (the debit accounts' window from the fourth month) and a whole
// transprt listing (January, the seventh month of the fiscal year), both on the printer.
const std::vector<std::string> kSpread3Answers = {
    "--answer",      "system=AB",    "--answer",     "year=86",       "--answer",
    "date=03/07/86", "--answer",     "report=debit", "--answer",      "window=4",
    "--answer",      "balances=all", "--answer",     "output=printer"};
const std::vector<std::string> kTransprtAnswers = {
    "--answer", "system=AB", "--answer", "year=86",        "--answer", "date=03/07/86",
    "--answer", "listing=7", "--answer", "output=printer", "--answer", "entry_dates=yes"};

// spread12 by keystrokes to the same report, the printer-ready pause included.
constexpr std::string_view kSpread12Keys = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Holds the exclusive lock of a printer file, as a report printing to it does.
class HeldPrinterFile {
 public:
  explicit HeldPrinterFile(const fs::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldPrinterFile() { ::close(fd_); }
  HeldPrinterFile(const HeldPrinterFile&) = delete;
  HeldPrinterFile& operator=(const HeldPrinterFile&) = delete;

 private:
  const int fd_;
};

class MonthEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_scratch_dir("tv-month-end");
    books::write_demo(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome run(const Launch& launch) { return Started(dir_, launch).finish(); }
  Outcome run(const std::string& program, const std::vector<std::string>& args) {
    return run(Launch{.program = program, .args = args});
  }

  fs::path dir_;
};

// A quiet run that succeeds says nothing at all, whatever it printed or exported; a quiet run
// that fails says its one line, and a file not found names the folders it was looked for in.
TEST_F(MonthEndTest, AQuietRunSaysNothingUnlessItFails) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string settings;  // tallyvane.cfg
  } quiet_runs[] = {
      {"--quiet", {"--quiet"}, ""},
      {"-q, an export and a PDF", {"-q", "--export", "xlsx:r.xlsx", "--printer", "pdf:r.pdf"}, ""},
      {"quiet = yes", {}, "quiet = yes\n"},
  };
  for (const auto& c : quiet_runs) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "tallyvane.cfg");
    if (!c.settings.empty()) write_text(dir_ / "tallyvane.cfg", c.settings);
    const Outcome r = run("spread12", with(kSpread12Answers, c.args));
    EXPECT_EQ(r.status, kExitNormal) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_FALSE(read_file(dir_ / "PRINTER.PRN").empty());
  EXPECT_FALSE(read_file(dir_ / "r.xlsx").empty());
  EXPECT_FALSE(read_file(dir_ / "r.pdf").empty());

  fs::remove(dir_ / "tallyvane.cfg");
  fs::create_directory(dir_ / "drive_a");
  fs::remove(dir_ / "GCTL86AB");
  const Outcome failed =
      run("spread12", with(kSpread12Answers, {"--quiet", "--drive", "A=drive_a"}));
  EXPECT_EQ(failed.status, kExitAbnormal);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err,
            "spread12: File GCTL86AB not found on your system drives. Looked in the current "
            "folder (" +
                fs::canonical(dir_).string() + ") and A: (drive_a); B: and C: are not mapped.\n");
}

// A quiet run prints the very bytes, to every kind of printer, that the run saying its last word
// prints; and that last word still counts the lines and pages of those bytes.
TEST_F(MonthEndTest, AQuietRunPrintsWhatARunThatSaysItsLastWordPrints) {
  const struct {
    std::string program;
    std::vector<std::string> answers;
    std::string target;   // --printer
    std::string printed;  // the file the report is printed in; empty for standard output
    std::string said;     // the last word of the run that is not quiet
  } cases[] = {
      {"spread12", kSpread12Answers, "SAID.PRN", "SAID.PRN",
       "spread12: report written to SAID.PRN (947 lines, 15 pages)\n"},
      {"spread12", kSpread12Answers, "-", "",
       "spread12: report written to standard output (947 lines, 15 pages)\n"},
      {"spread12", kSpread12Answers, "|cat >piped.prn", "piped.prn",
       "spread12: report sent to the printer command cat >piped.prn (947 lines, 15 pages)\n"},
      {"spread12", kSpread12Answers, "pdf:said.pdf", "said.pdf",
       "spread12: report written to said.pdf (15 pages)\n"},
      {"spread3", kSpread3Answers, "SAID.PRN", "SAID.PRN",
       "spread3: report written to SAID.PRN (613 lines, 10 pages)\n"},
      {"transprt", kTransprtAnswers, "SAID.PRN", "SAID.PRN",
       "transprt: report written to SAID.PRN (103 lines, 2 pages)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " --printer " + c.target);
    // A printer file is added to: each run starts without one.
    const auto printing = [&](const std::vector<std::string>& options) {
      if (!c.printed.empty()) fs::remove(dir_ / c.printed);
      const Outcome r = run(
          c.program, with(c.answers, with(options, {"--printer", c.target, "--screen", "none"})));
      return std::pair(r, c.printed.empty() ? r.out : read_file(dir_ / c.printed));
    };
    const auto [said, bytes] = printing({});
    ASSERT_EQ(said.status, kExitNormal) << said.err;
    EXPECT_EQ(said.err, c.said);
    ASSERT_FALSE(bytes.empty());
    const auto [quiet, quiet_bytes] = printing({"--quiet"});
    ASSERT_EQ(quiet.status, kExitNormal) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    // A PDF says the second it was made: two runs may fall in two seconds.
    const auto made_at = [](std::string pdf) {
      static const std::regex kCreationDate(R"(/CreationDate \(D:[0-9]{14}Z\))");
      return std::regex_replace(pdf, kCreationDate, "/CreationDate (D:-)");
    };
    EXPECT_TRUE(made_at(quiet_bytes) == made_at(bytes)) << "the quiet run printed other bytes";
  }
}

// No printer: no file of any name, no lock (a printer file another report holds is passed by),
// no page count; the export and the screen as ever. A file called "none" is "./none".
TEST_F(MonthEndTest, PrinterNoneOpensNoFileAndTakesNoLock) {
  const HeldPrinterFile held(dir_ / "PRINTER.PRN");
  const Outcome exported =
      run("spread12", with(kSpread12Answers, {"--printer", "none", "--export", "csv:r.csv"}));
  EXPECT_EQ(exported.status, kExitNormal) << exported.err;
  EXPECT_EQ(exported.err, "spread12: export written to r.csv\n");
  EXPECT_FALSE(read_file(dir_ / "r.csv").empty());

  // The printer-ready pause in script mode takes its Enter as ever.
  write_text(dir_ / "tallyvane.cfg", "printer = none\n");
  const Outcome keyed = run(
      {.program = "spread12", .args = {"--screen", "none"}, .keys = std::string(kSpread12Keys)});
  EXPECT_EQ(keyed.status, kExitNormal) << keyed.err;
  EXPECT_EQ(keyed.err, "");
  EXPECT_EQ(read_file(dir_ / "PRINTER.PRN"), "");
  EXPECT_FALSE(fs::exists(dir_ / "none"));

  const Outcome named = run("spread12", with(kSpread12Answers, {"--printer", "./none"}));
  EXPECT_EQ(named.status, kExitNormal) << named.err;
  EXPECT_FALSE(read_file(dir_ / "none").empty());
}

// A printer file another report holds is waited for as long as --wait says, then the run ends
// with one line naming the file and the wait, the file untouched; a signal still ends the wait
// at once.
TEST_F(MonthEndTest, WaitBoundsTheWaitForAPrinterFileAnotherReportHolds) {
  write_text(dir_ / "PRINTER.PRN", "an earlier report\r\n");
  const HeldPrinterFile held(dir_ / "PRINTER.PRN");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string settings;
    int waited;
  } cases[] = {
      {"--wait 1", {"--wait", "1"}, "", 1},
      {"wait = 0", {}, "wait = 0\n", 0},
      {"--wait=2 over the settings' forever", {"--wait=2"}, "wait = forever\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "tallyvane.cfg");
    if (!c.settings.empty()) write_text(dir_ / "tallyvane.cfg", c.settings);
    const Outcome r = run("spread12", with(kSpread12Answers, with({"--quiet"}, c.args)));
    EXPECT_EQ(r.status, kExitHost);
    EXPECT_EQ(r.err, "spread12: gave up waiting for the printer file PRINTER.PRN after " +
                         std::to_string(c.waited) +
                         " s: another report still holds it (--wait SECONDS sets how long to "
                         "wait)\n");
    EXPECT_EQ(read_file(dir_ / "PRINTER.PRN"), "an earlier report\r\n");
  }
  fs::remove(dir_ / "tallyvane.cfg");
  Started waiting(dir_, {.program = "spread12", .args = with(kSpread12Answers, {"--wait", "600"})});
  ASSERT_TRUE(waiting.shows("stderr", "Waiting for the printer file"));
  ::kill(waiting.pid(), SIGTERM);
  const Outcome r = waiting.finish();
  EXPECT_EQ(r.status, kExitHost);
  EXPECT_NE(r.err.find("spread12: interrupted by a signal"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(dir_ / "PRINTER.PRN"), "an earlier report\r\n");
}

// How long a run waits for a held printer file: --wait when given (forever included), else ten
// minutes when no one watches at a terminal, else as long as it takes.
TEST(PrinterFileRulesTest, ARunNoOneWatchesWaitsTenMinutesUnlessTold) {
  HostSettings settings;
  EXPECT_EQ(printer_file_rules(settings, false).longest_wait, std::chrono::seconds(600));
  EXPECT_EQ(printer_file_rules(settings, true).longest_wait, std::nullopt);
  settings.wait = PrinterWait{std::chrono::seconds(5)};
  EXPECT_EQ(printer_file_rules(settings, true).longest_wait, std::chrono::seconds(5));
  settings.wait = PrinterWait{};
  EXPECT_EQ(printer_file_rules(settings, false).longest_wait, std::nullopt);
  settings.share = FileSharing::kGroup;
  EXPECT_EQ(printer_file_rules(settings, false).sharing, FileSharing::kGroup);
}

// Paper named as operators name it, by the programs and by the books tool alike, through the one
// reader of papers.
TEST_F(MonthEndTest, PaperIsNamedInEitherCaseByTheProgramsAndTheBooksTool) {
  const Outcome r =
      run("spread12", with(kSpread12Answers, {"--printer", "pdf:a4.pdf", "--pdf-paper", "A4"}));
  ASSERT_EQ(r.status, kExitNormal) << r.err;
  EXPECT_NE(test::run_shell("pdfinfo " + (dir_ / "a4.pdf").string()).out.find("841.89 x 595.276"),
            std::string::npos);
  ASSERT_EQ(run("spread12", kSpread12Answers).status, kExitNormal);
  const Outcome tool = run("tvbooks", {"pdf", "PRINTER.PRN", "legal.pdf", "--paper", "LEGAL"});
  ASSERT_EQ(tool.status, 0) << tool.err;
  EXPECT_NE(test::run_shell("pdfinfo " + (dir_ / "legal.pdf").string()).out.find("1008 x 612"),
            std::string::npos);
}

// Only a command line the program cannot take points to --help; a settings file or a target that
// is refused says its own fix and nothing more.
TEST_F(MonthEndTest, OnlyAUsageErrorEndsWithTryHelp) {
  write_text(dir_ / "bad.cfg", "pdf_paper = A5\n");
  fs::create_directory(dir_ / "folder.pdf");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--colour"}, "spread12: unknown option --colour\nTry \"spread12 --help\".\n"},
      {{"--wait", "soon"},
       "spread12: option --wait wants a whole number of seconds from 0 to 86400, or forever, not "
       "\"soon\"\nTry \"spread12 --help\".\n"},
      {{"--settings", "bad.cfg"},
       "spread12: bad.cfg:1: pdf_paper must be fanfold, letter, a4 or legal, not \"A5\"\n"},
      {{"--printer", "pdf:folder.pdf"},
       "spread12: cannot write the PDF folder.pdf: it is a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome r = run("spread12", with(kSpread12Answers, c.args));
    EXPECT_EQ(r.status, kExitHost);
    EXPECT_EQ(r.err, c.err);
  }
}

// SIGQUIT, whose default is a core file, while a run that has read the password file waits at
// a question: however large core files may be, none is written.
TEST_F(MonthEndTest, NoCoreFileHoldsAPassword) {
  books::Parameters gate_on;
  gate_on.highest_drive = "C";
  books::write_file(dir_.string(), books::kParameterFileName, books::parameter_file(gate_on));
  Started waiting(dir_, {.program = "spread12",
                         .args = {"--screen", "shots.txt"},
                         .keys = std::string("OPEN1"),
                         .core_limit_raised = true});
  ASSERT_TRUE(waiting.shows("shots.txt", "Enter the 2 char. system ID code"))
      << read_file(dir_ / "shots.txt");
  ::kill(waiting.pid(), SIGQUIT);
  const Outcome r = waiting.finish();
  EXPECT_EQ(r.status, 1000 + SIGQUIT);
  EXPECT_FALSE(r.core_dumped);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind("core", 0), std::string::npos) << entry.path();
  }
}

// Whether the colleagues can reach and run the programs: a build inside a folder only its owner
// may enter keeps them out.
bool colleagues_can_run(const std::string& program) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {kBooksGroup};
    const bool dropped = ::setgroups(1, groups) == 0 && ::setresgid(kAlice, kAlice, kAlice) == 0 &&
                         ::setresuid(kAlice, kAlice, kAlice) == 0;
    ::_exit(dropped && ::access(program.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

struct Made {
  mode_t mode = 0;
  gid_t group = 0;
};
Made made(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_gid};
}

// Two users of one group print in turn to one printer file in a set-group-ID books folder: with
// share = group the file the first one makes takes the folder's group and its write, and the
// second appends to it. Without it the second is refused, told whose file it is, its mode and
// the fix.
TEST_F(MonthEndTest, TwoUsersOfOneGroupPrintInTurnToOnePrinterFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as two users of one group";
  if (!colleagues_can_run(std::string(TV_BINARY_DIR) + "/bin/spread12")) {
    GTEST_SKIP() << "the colleagues cannot reach the programs where they are built";
  }
  ASSERT_EQ(::chown(dir_.c_str(), 0, kBooksGroup), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 02775), 0);

  // Alice by the option, with a PDF and a workbook too; Bob by a tallyvane.cfg that root owns.
  const Outcome alice = run({.program = "spread12",
                             .args = with(kSpread12Answers, {"--share", "group", "--screen", "none",
                                                             "--export", "xlsx:r.xlsx"}),
                             .user = kAlice});
  ASSERT_EQ(alice.status, kExitNormal) << alice.err;
  const Outcome alice_pdf = run({.program = "spread12",
                                 .args = with(kSpread12Answers, {"--share", "group", "--screen",
                                                                 "none", "--printer", "pdf:r.pdf"}),
                                 .user = kAlice});
  ASSERT_EQ(alice_pdf.status, kExitNormal) << alice_pdf.err;
  for (const char* file : {"PRINTER.PRN", "r.xlsx", "r.pdf"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(made(dir_ / file).mode, 0664u);
    EXPECT_EQ(made(dir_ / file).group, kBooksGroup);
  }
  const std::string first = read_file(dir_ / "PRINTER.PRN");
  write_text(dir_ / "tallyvane.cfg", "share = group\n");
  ASSERT_EQ(::chmod((dir_ / "tallyvane.cfg").c_str(), 0644), 0);
  const Outcome bob =
      run({.program = "spread12",
           .args = with(kSpread12Answers, {"--screen", "none", "--printer", "pdf:r.pdf"}),
           .user = kBob});
  EXPECT_EQ(bob.status, kExitNormal) << bob.err;
  EXPECT_EQ(made(dir_ / "r.pdf").mode, 0664u);
  const Outcome bob_prints = run(
      {.program = "spread12", .args = with(kSpread12Answers, {"--screen", "none"}), .user = kBob});
  EXPECT_EQ(bob_prints.status, kExitNormal) << bob_prints.err;
  EXPECT_EQ(read_file(dir_ / "PRINTER.PRN"), first + first);

  // Without sharing: Alice's file is hers alone, and Bob is told so.
  fs::remove(dir_ / "tallyvane.cfg");
  const std::vector<std::string> to_own = with(kSpread12Answers, {"--printer", "OWN.PRN", "-q"});
  ASSERT_EQ(run({.program = "spread12", .args = to_own, .user = kAlice}).status, kExitNormal);
  EXPECT_EQ(made(dir_ / "OWN.PRN").mode, 0644u);
  const Outcome refused = run({.program = "spread12", .args = to_own, .user = kBob});
  EXPECT_EQ(refused.status, kExitHost);
  EXPECT_EQ(refused.err,
            "spread12: cannot open the printer file OWN.PRN: Permission denied; it belongs to user "
            "64101 and group 64100, mode -rw-r--r--: its owner can run chmod g+w OWN.PRN to let "
            "the group write it, and share = group (or --share group) has the reports make "
            "every file so\n");
  EXPECT_EQ(read_file(dir_ / "OWN.PRN"), first);

  // A PDF is made in its folder: a folder of Alice's alone is named with its owner and mode.
  fs::create_directory(dir_ / "alices");
  ASSERT_EQ(::chown((dir_ / "alices").c_str(), kAlice, kBooksGroup), 0);
  ASSERT_EQ(::chmod((dir_ / "alices").c_str(), 02755), 0);
  const Outcome no_folder =
      run({.program = "spread12",
           .args = with(kSpread12Answers, {"-q", "--printer", "pdf:alices/r.pdf"}),
           .user = kBob});
  EXPECT_EQ(no_folder.status, kExitHost);
  EXPECT_EQ(no_folder.err,
            "spread12: cannot write the PDF alices/r.pdf: Permission denied; the folder alices "
            "belongs to user 64101 and group 64100, mode drwxr-sr-x: its owner can run chmod "
            "g+w,g+s alices to let the group write there, and share = group (or --share group) "
            "has the reports make every file so\n");
}

}  // namespace
}  // namespace tv
