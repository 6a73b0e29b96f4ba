/*
 * Runs a main line through run_program_on with in-memory doubles (scripted keys, a memory file
 * system, a printer that counts flushes) and checks the status, last screen, standard error and
 * flushes for each way a run can end. It then starts the built programs as child processes in a
 * per-test scratch folder and checks what scripts see: option checks, a missing data file, input
 * ending at the password gate, signals while waiting, and refusal of a screen target that is the
 * printer file. Each process test follows the same order: start, write the keys, close the pipe,
 * wait. Each start truncates "stderr", so err() reads only the latest run.
 */
#include "runner/run_on_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "framework/error_trap.h"
#include "framework/output.h"
#include "host/console.h"
#include "tests/support/doubles.h"
#include "tests/support/scratch_dir.h"
#include "transprt/profile.h"

// Passed to posix_spawn so each child gets the test's own environment.
extern char** environ;

namespace tv {
namespace {

namespace fs = std::filesystem;

// The printer of these tests: keeps the bytes and counts the flushes.
class CountingSink : public StringSink {
 public:
  // Counts flushes and keeps no bytes of its own; the first test needs at least one flush on every
  // way out.
  void flush() override { ++flushes; }
  int flushes = 0;
};

// What a run_on call leaves behind; printer holds the bytes the sink kept.
struct RunOutcome {
  int status;
  std::string stderr_text;
  std::string last_screen;
  std::string printer;
  int printer_flushes;
};

// With no keys scripted, any read of the console finds input at its end. Standard error is
// captured only around run_program_on, so stderr_text holds just that run's messages.
RunOutcome run_on(MainLine main_line, std::string keys = "") {
  ScriptedKeys terminal(std::move(keys));
  MemoryFileSystem files;
  CountingSink printer;
  const HostSettings settings;
  ::testing::internal::CaptureStderr();
  const int status =
      run_program_on(transprt::profile(), HostParts{terminal, files, printer, settings}, main_line);
  // The printer's bytes and flush count are read only after run_program_on has returned.
  RunOutcome outcome{status, ::testing::internal::GetCapturedStderr(), "", printer.bytes(),
                     printer.flushes};
  // last_screen stays "" when the terminal took no snapshot, so back() is never called on an empty
  // list.
  if (!terminal.snapshots().empty()) outcome.last_screen = terminal.snapshots().back();
  return outcome;
}

TEST(RunProgramOnTest, EachWayOutGivesItsStatusAndEverythingIsFlushedAndShown) {
  struct Case {
    const char* name;
    MainLine main_line;
    int status;
    const char* screen_part;  // on the last snapshot
    // "" when standard error stays empty; where no one watches the screen, what ended the job
    // is said there too.
    const char* stderr_part;
  } const cases[] = {
      {"returns",
       [](tv::Run& run) {
         run.out.line("done");
         return static_cast<int>(kExitNormal);
       },
       kExitNormal, "done", ""},
      {"end of job", [](tv::Run& run) { return end_of_job(run, kExitNormal); }, kExitNormal,
       "End of job", ""},
      {"abnormal end", [](tv::Run& run) { return abnormal_end(run); }, kExitAbnormal, "End of job",
       "transprt: End of job\n"},
      {"run-time error",
       [](tv::Run& run) -> int {
         // The step marker puts 1234 into the trap message; the expected screen text has two
         // spaces before the number, while the standard-error text has one.
         const StepMarker step(run, 1234);
         raise_error("EF");
       },
       kExitTrap, "Error EF has occurred in line no.  1234",
       "transprt: Error EF has occurred in line no. 1234\n"},
      {"out of memory", [](tv::Run&) -> int { throw std::bad_alloc(); }, kExitTrap, "Error OM",
       "transprt: Error OM has occurred in line no. 0\n"},
      {"host failure", [](tv::Run&) -> int { throw HostError("the printer is on fire"); },
       kExitHost, "", "transprt: the printer is on fire\n"},
      {"input ended",
       [](tv::Run& run) {
         run.out.text("Answer? ");
         // Nothing is scripted, so this read ends the input, and the expected status is kExitHost
         // rather than the kExitNormal it would return.
         run.console.read_line();
         return static_cast<int>(kExitNormal);
       },
       kExitHost, "Answer?", "input ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome r = run_on(c.main_line);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.last_screen.find(c.screen_part), std::string::npos) << r.last_screen;
    // An empty stderr_part means standard error must be wholly empty, not merely contain "".
    if (*c.stderr_part == '\0') {
      EXPECT_EQ(r.stderr_text, "");
    } else {
      EXPECT_NE(r.stderr_text.find(c.stderr_part), std::string::npos) << r.stderr_text;
    }
    EXPECT_GE(r.printer_flushes, 1);
  }
}

TEST(RunProgramOnTest, TheTrapReportGoesToThePrinterWhenThePrinterIsCurrent) {
  const RunOutcome r = run_on([](tv::Run& run) -> int {
    // The printer is made current before the error is raised, so the trap report must follow
    // "REPORT" in the printer's bytes.
    run.out.select_printer();
    run.out.line("REPORT");
    const StepMarker step(run, 2001);
    raise_error("OF");
  });
  EXPECT_EQ(r.status, kExitTrap);
  EXPECT_NE(r.printer.find("REPORT\r\n"), std::string::npos);
  EXPECT_NE(r.printer.find("Error OF has occurred"), std::string::npos) << r.printer;
}

// ---- The real programs, started as processes in script mode ----

using test::read_file;

struct Process {
  pid_t pid = -1;
  // The caller must close this to give the child the end of its input.
  int keys_fd = -1;  // the write end of its standard input
};

// Starts the program in `dir` with standard input from a pipe and standard error to a file;
// standard output goes to the file "stdout", emptied first, or appended to `out_file` in `dir`.
Process start(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
              const std::string& out_file = "stdout") {
  int keys[2];
  // O_CLOEXEC keeps the write end out of the child; if the child held it, its standard input would
  // never reach end of file. The dup2 onto standard input gives a descriptor without
  // close-on-exec.
  EXPECT_EQ(::pipe2(keys, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
  // "stdout" is emptied for each run; any other name is appended to, so bytes already in it
  // survive unless the program writes there.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / out_file).c_str(),
                                   O_WRONLY | O_CREAT | (out_file == "stdout" ? O_TRUNC : O_APPEND),
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> argv_text = {std::string(TV_BINARY_DIR) + "/bin/" + program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  Process p;
  EXPECT_EQ(::posix_spawn(&p.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(keys[0]);
  p.keys_fd = keys[1];
  return p;
}

int wait_status(const Process& p) {
  int status = 0;
  ::waitpid(p.pid, &status, 0);
  // A death by signal maps to 1000 plus the signal number, so it cannot match an exit code such as
  // kExitHost.
  if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

class ProgramProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::make_scratch_dir("tv-program"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Books whose start-up stops at the password gate, waiting for a keystroke.
  void books_with_password_gate() {
    // A parameter file plus one password entry: start-up reaches the password prompt and waits
    // there for keys.
    books::Parameters params;
    params.highest_drive = "C";
    books::write_file(dir_.string(), books::kParameterFileName, books::parameter_file(params));
    books::write_file(dir_.string(), books::kPasswordFileName,
                      books::password_file({{"BLUE7", "ALICE", "AB"}}));
  }

  int run(const std::string& program, const std::vector<std::string>& args,
          const std::string& keys) {
    const Process p = start(program, args, dir_);
    // All keys are written and the pipe closed at once, so the program sees end of input right
    // after the last key.
    EXPECT_EQ(::write(p.keys_fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(p.keys_fd);
    return wait_status(p);
  }
  std::string err() const { return read_file(dir_ / "stderr"); }
  std::string out() const { return read_file(dir_ / "stdout"); }

  fs::path dir_;
};

TEST_F(ProgramProcessTest, OptionsAreCheckedBeforeAnythingRuns) {
  EXPECT_EQ(run("spread12", {"--bogus"}, ""), kExitHost);
  EXPECT_NE(err().find("spread12: unknown option --bogus"), std::string::npos) << err();
  EXPECT_EQ(run("spread3", {"--help"}, ""), kExitNormal);
  EXPECT_NE(out().find("usage: spread3"), std::string::npos) << out();
  EXPECT_EQ(run("transprt", {"--printer", "-"}, ""), kExitHost);
  EXPECT_NE(err().find("cannot both go to standard output"), std::string::npos) << err();
}

TEST_F(ProgramProcessTest, AMissingDataFileEndsWithStatus1AndTheLastScreen) {
  EXPECT_EQ(run("transprt", {}, ""), kExitAbnormal);
  const std::string screens = out();
  EXPECT_NE(screens.find("File SOFFSET not found on your system drives."), std::string::npos)
      << screens;
  EXPECT_EQ(screens.substr(screens.size() - 2), "\f\n");
  // Said on standard error too, as one line with the folders looked in: with --screen none it is
  // all a script sees.
  EXPECT_EQ(err(),
            "transprt: File SOFFSET not found on your system drives. Looked in the current "
            "folder (" +
                fs::canonical(dir_).string() + "); A: to H: are not mapped. End of job\n");
}

TEST_F(ProgramProcessTest, InputThatEndsAtTheGateIsStatus3WithAMessage) {
  books_with_password_gate();
  // "BL" is only part of the password and has no Enter, so the input ends at the gate.
  EXPECT_EQ(run("spread12", {"--screen", "shots.txt"}, "BL"), kExitHost);
  EXPECT_NE(err().find("input ended"), std::string::npos) << err();
  EXPECT_NE(read_file(dir_ / "shots.txt").find("Enter password"), std::string::npos);
  EXPECT_EQ(out(), "");
}

TEST_F(ProgramProcessTest, ASignalWhileWaitingEndsTheRunThroughTheNormalWayOut) {
  books_with_password_gate();
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove(dir_ / "shots.txt");
    const Process p = start("transprt", {"--screen", "shots.txt"}, dir_);
    // Wait until the program shows the gate and waits for a key (bounded, never a timing test).
    for (int i = 0;
         i < 1000 && read_file(dir_ / "shots.txt").find("Enter password") == std::string::npos;
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(p.pid, sig);
    // The keys pipe is still open, so it is the signal, not the end of input, that ends the run,
    // and it must end with kExitHost instead of dying of the signal.
    EXPECT_EQ(wait_status(p), kExitHost);
    ::close(p.keys_fd);
    EXPECT_NE(err().find("interrupted by a signal"), std::string::npos) << err();
  }
}

// The screen snapshots never overwrite the reports already in the printer file, nor stand among
// them, whatever name leads to it; the run is refused before a byte is written.
TEST_F(ProgramProcessTest, AScreenTargetThatIsThePrinterFileIsRefused) {
  const std::vector<std::string> books_names = {"SOFFSET",  "TLYPASS",  "GCTL86AB",
                                                "GLMS86AB", "JAN86AB1", "FEB86AB1"};
  // Snapshot of the listed books files, compared before and after each run to show a refused run
  // changes none of them.
  const auto books_now = [&] {
    std::vector<std::string> bytes;
    for (const std::string& name : books_names) bytes.push_back(read_file(dir_ / name));
    return bytes;
  };
  const std::string earlier = "last week's report\r\n\f";
  const struct {
    const char* about;
    std::vector<std::string> args;
    std::string out_file;  // standard output, appended to
    void (*arrange)(const fs::path& dir);
  } cases[] = {
      {"the same name",
       {"--printer", "out.prn", "--screen", "out.prn"},
       "stdout",
       [](const fs::path&) {}},
      {"another path to it",
       {"--printer", "out.prn", "--screen", "sub/../out.prn"},
       "stdout",
       [](const fs::path& dir) { fs::create_directory(dir / "sub"); }},
      {"a hard link",
       {"--printer", "out.prn", "--screen", "shots"},
       "stdout",
       [](const fs::path& dir) { fs::create_hard_link(dir / "out.prn", dir / "shots"); }},
      {"a symbolic link",
       {"--printer", "shots", "--screen", "out.prn"},
       "stdout",
       [](const fs::path& dir) { fs::create_symlink("out.prn", dir / "shots"); }},
      {"standard output appended to the printer file",
       {"--printer", "out.prn"},
       "out.prn",
       [](const fs::path&) {}},
      {"the printer on standard output appended to the screen file",
       {"--printer", "-", "--screen", "out.prn"},
       "out.prn",
       [](const fs::path&) {}},
      {"the file a PDF replaces",
       {"--printer", "pdf:out.prn", "--screen", "out.prn"},
       "stdout",
       [](const fs::path&) {}},
  };
  ::signal(SIGPIPE, SIG_IGN);  // a refused run ends before it reads its keys
  const std::string keys = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";
  books::write_demo(dir_.string());
  const std::vector<std::string> books_before = books_now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    std::error_code ignored;
    // The error_code overload lets names that do not exist pass without throwing; "sub" is empty
    // by then, so it can be removed.
    for (const char* name : {"out.prn", "shots", "sub"}) fs::remove(dir_ / name, ignored);
    // out.prn is written before arrange runs, because the hard link case needs it to exist.
    std::ofstream(dir_ / "out.prn", std::ios::binary) << earlier;
    c.arrange(dir_);
    const Process p = start("spread12", c.args, dir_, c.out_file);
    [[maybe_unused]] const ssize_t sent = ::write(p.keys_fd, keys.data(), keys.size());
    ::close(p.keys_fd);
    EXPECT_EQ(wait_status(p), kExitHost);
    // Whichever way the names meet, the refusal must come with this message and leave out.prn
    // exactly as it was.
    EXPECT_NE(err().find("is the same file as the printer target"), std::string::npos) << err();
    EXPECT_EQ(read_file(dir_ / "out.prn"), earlier);
    EXPECT_TRUE(books_now() == books_before) << "the books changed";
  }

  // A screen file of its own is emptied and written as before.
  std::ofstream(dir_ / "shots", std::ios::binary) << std::string(5000, '\x01');
  const Process p = start("spread12", {"--printer", "out.prn", "--screen", "shots"}, dir_);
  EXPECT_EQ(::write(p.keys_fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  ::close(p.keys_fd);
  EXPECT_EQ(wait_status(p), kExitNormal) << err();
  const std::string shots = read_file(dir_ / "shots");
  EXPECT_EQ(shots.find('\x01'), std::string::npos);
  EXPECT_NE(shots.find("PROGRAM FUNCTION MENU"), std::string::npos);
  // The printer file keeps last week's report at its start, so the printer appends to it.
  EXPECT_EQ(read_file(dir_ / "out.prn").substr(0, earlier.size()), earlier);
  EXPECT_TRUE(books_now() == books_before) << "the books changed";
}

}  // namespace
}  // namespace tv
