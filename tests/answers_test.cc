// Unattended runs of the real programs, started as processes on the demo books: named answers
// (--answers FILE, --answer NAME=VALUE) instead of keystrokes, the refusals, each said in one
// line on standard error with status 3 and the books untouched, the password gate through an
// answers file only its owner may read, and runs that never wait for a keyboard whatever state
// the books are in.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace tv {
namespace {

namespace fs = std::filesystem;

// How the program's standard input is left.
enum class Keyboard {
  kClosed,    // <&- : no descriptor 0 at all
  kOpenPipe,  // a pipe nothing is ever written to and that stays open: a read would wait
  kKeys,      // the keystrokes given, then the end
};

struct Outcome {
  int status = -1;  // 1000 + signal when it was killed (it waited too long)
  std::string out;
  std::string err;
};

using test::read_file;

void write_text(const fs::path& p, const std::string& text, mode_t mode) {
  fs::remove(p);
  {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }
  ASSERT_EQ(::chmod(p.c_str(), mode), 0);
}

// Every books file of `dir` by name: what a run must leave as it was.
std::map<std::string, std::string> books_in(const fs::path& dir) {
  std::map<std::string, std::string> books;
  for (const std::string& name : books::demo_file_names()) {
    if (fs::exists(dir / name)) books[name] = read_file(dir / name);
  }
  return books;
}

class AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_scratch_dir("tv-answers");
    books::write_demo(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The demo books with the password gate on (ALICE, OPEN1, system AB).
  void turn_gate_on() {
    books::Parameters p;
    p.highest_drive = "C";
    books::write_file(dir_.string(), books::kParameterFileName, books::parameter_file(p));
  }

  // Runs `program` in the books folder; a run that has not ended after 20 s is killed.
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              Keyboard keyboard = Keyboard::kClosed, const std::string& keys = "") {
    int pipe_fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keyboard == Keyboard::kClosed) {
      posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else {
      EXPECT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
      posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir_ / "stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir_ / "stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    std::vector<std::string> argv_text = {std::string(TV_BINARY_DIR) + "/bin/" + program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (pipe_fds[0] >= 0) ::close(pipe_fds[0]);
    if (keyboard == Keyboard::kKeys) {
      EXPECT_EQ(::write(pipe_fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
      ::close(pipe_fds[1]);
      pipe_fds[1] = -1;
    }
    Outcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
    outcome.status = WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
    outcome.out = read_file(dir_ / "stdout");
    outcome.err = read_file(dir_ / "stderr");
    return outcome;
  }

  // Where a file missing from the demo books was looked for: their folder; the demo's highest
  // drive is C and no drive is mapped.
  std::string looked_in_books() const {
    return "Looked in the current folder (" + fs::canonical(dir_).string() +
           "); A: to C: are not mapped.";
  }

  fs::path dir_;
};

// The spread12 answers up to the function menu, and a whole report.
const std::vector<std::string> kStartUp = {"--answer", "system=AB", "--answer",
                                           "year=86",  "--answer",  "date=03/07"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// "spread12: report written to FILE (N lines, P pages)" for the printer file FILE.
std::string report_written(const std::string& program, const std::string& file,
                           const std::string& bytes, const std::string& pages) {
  const auto lines = std::count(bytes.begin(), bytes.end(), '\n');
  return program + ": report written to " + file + " (" + std::to_string(lines) + " lines, " +
         pages + ")\n";
}

// A whole run of each program with named answers prints the bytes the same run prints with
// keystrokes, standard input closed, and says where the report went as its last word.
TEST_F(AnswersTest, NamedAnswersPrintWhatKeystrokesPrintWithStandardInputClosed) {
  struct Case {
    std::string program;
    std::vector<std::string> answers;
    std::string keys;
  };
  const std::vector<Case> cases = {
      {"spread12",
       with(kStartUp,
            {"--answer", "report=all", "--answer", "balances=plan", "--answer", "type=condensed"}),
       "\r\rAB\r86\r3\r7\r\r1\rP\rN\r\r"},
      {"spread3",
       with(kStartUp, {"--answer", "report=debit", "--answer", "window=4", "--answer",
                       "balances=all", "--answer", "output=printer"}),
       "\rAB\r86\r3\r7\r\r2\r4\rA\rY\r\r"},
      // Two listings, January (the seventh month of the demo's fiscal year) and February.
      {"transprt",
       with(kStartUp, {"--answer", "listing=7", "--answer", "listing=8/1", "--answer",
                       "output=printer", "--answer", "entry_dates=yes"}),
       "\r\rAB\r86\r3\r7\r\r1\r7\r1\rY\rY\r\r1\r8\r1\rY\rY\r\rE\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const Outcome keyed =
        run(c.program, {"--printer", "KEYED.PRN", "--screen", "none"}, Keyboard::kKeys, c.keys);
    ASSERT_EQ(keyed.status, 0) << keyed.err;
    const Outcome answered =
        run(c.program, with(c.answers, {"--printer", "ANSWERED.PRN", "--screen", "none"}));
    EXPECT_EQ(answered.status, 0) << answered.err;
    const std::string printed = read_file(dir_ / "ANSWERED.PRN");
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(printed, read_file(dir_ / "KEYED.PRN"));
    EXPECT_EQ(answered.out, "");
    const std::regex last_word(c.program + ": report written to ANSWERED\\.PRN \\(" +
                               std::to_string(std::count(printed.begin(), printed.end(), '\n')) +
                               " lines, [1-9][0-9]* pages?\\)\n");
    EXPECT_TRUE(std::regex_match(answered.err, last_word)) << answered.err;
    fs::remove(dir_ / "ANSWERED.PRN");
    fs::remove(dir_ / "KEYED.PRN");
  }
}

// The line of the printed report that carries the run date, up to the company's name.
std::string run_date_of(const std::string& printed) {
  const size_t at = printed.find("Run Date: ");
  if (at == std::string::npos) return {};
  return printed.substr(at, printed.find(' ', at + 10) - at);
}

// The date given twice: the last one counts, its year too, as the keystrokes of 3/7/91 would.
// The first date winning, or the year left to Enter (the system year), prints another date.
TEST_F(AnswersTest, TheLastOfTwoDatesCountsWithItsYear) {
  const Outcome keyed = run("spread12", {"--printer", "KEYED.PRN", "--screen", "none"},
                            Keyboard::kKeys, "\r\rAB\r86\r3\r7\r91\r1\rA\rY\r\r");
  ASSERT_EQ(keyed.status, 0) << keyed.err;
  const std::string keyed_bytes = read_file(dir_ / "KEYED.PRN");
  ASSERT_EQ(run_date_of(keyed_bytes), "Run Date: 3/7/91");
  const std::string first_date =
      "system = AB\nyear = 86\ndate = 01/02/85\nreport = all\nbalances = all\ntype = full\n";
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> args;
  } cases[] = {
      {"a second line of the file", first_date + "date = 03/07/91\n", {}},
      {"an --answer over the file's", first_date, {"--answer", "date=03/07/91"}},
      {"both", first_date + "date = 12/31/99\n", {"--answer", "date=1991-03-07"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_text(dir_ / "twice.answers", c.file, 0600);
    const Outcome answered =
        run("spread12",
            with({"--answers", "twice.answers", "--printer", "ANSWERED.PRN", "--screen", "none"},
                 c.args));
    EXPECT_EQ(answered.status, 0) << answered.err;
    const std::string printed = read_file(dir_ / "ANSWERED.PRN");
    EXPECT_EQ(run_date_of(printed), "Run Date: 3/7/91");
    EXPECT_EQ(printed, keyed_bytes);
    fs::remove(dir_ / "ANSWERED.PRN");
  }
}

// The demo's twelve-month report: the figures an operator reads in the last word.
TEST_F(AnswersTest, TheLastWordCountsTheReportsLinesAndPages) {
  write_text(dir_ / "month-end.answers",
             "# spread12, the twelve-month report\nsystem = AB\nyear = 86\ndate = 1986-03-07\n"
             "report = all\nbalances = all\ntype = full\n",
             0644);
  const Outcome r = run("spread12", {"--answers", "month-end.answers", "--screen", "none"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            report_written("spread12", "PRINTER.PRN", read_file(dir_ / "PRINTER.PRN"), "15 pages"));
}

// The gate takes the password from an answers file that only its owner may read; the password
// is then nowhere: not on the screens, not on standard error, not on the printer.
TEST_F(AnswersTest, PasswordGateOpensThroughAPrivateAnswersFile) {
  turn_gate_on();
  write_text(dir_ / "alice.answers",
             "password = OPEN1\nsystem = AB\nyear = 86\ndate = 03/07/86\nreport = 1\n"
             "balances = A\ntype = Y\n",
             0600);
  const Outcome keyed = run("spread12", {"--printer", "KEYED.PRN", "--screen", "none"},
                            Keyboard::kKeys, "OPEN1AB\r\r86\r3\r7\r86\r1\rA\rY\r\r");
  ASSERT_EQ(keyed.status, 0) << keyed.err;
  const Outcome answered = run("spread12", {"--answers", "alice.answers", "--printer",
                                            "ANSWERED.PRN", "--screen", "shots.txt"});
  EXPECT_EQ(answered.status, 0) << answered.err;
  const std::string printed = read_file(dir_ / "ANSWERED.PRN");
  EXPECT_EQ(printed, read_file(dir_ / "KEYED.PRN"));
  const std::string shots = read_file(dir_ / "shots.txt");
  EXPECT_NE(shots.find("Enter password"), std::string::npos);
  for (const std::string* text : {&shots, &answered.err, &printed, &answered.out}) {
    EXPECT_EQ(text->find("OPEN1"), std::string::npos);
  }
}

// Each refusal ends the run with status 3 and one line on standard error, and leaves the books
// and the printer file as they were.
TEST_F(AnswersTest, RefusalsEndTheRunWithOneLineAndTheBooksUntouched) {
  struct Case {
    std::string what;
    std::string program;
    std::vector<std::string> args;
    std::string answers_file;  // written as "my.answers" when not empty
    mode_t mode;
    bool gate_on;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"missing answer", "spread12",
       with(kStartUp, {"--answer", "report=all", "--answer", "balances=all"}), "", 0600, false,
       "spread12: no answer for 'type' (Do you want full size type, (wide carriage "
       "required)? Y/N)"},
      {"refused answer", "spread3",
       with(kStartUp, {"--answer", "report=all", "--answer", "window=0"}), "", 0600, false,
       "spread3: answer 'window = 0' refused: Error, try again"},
      {"refused by an input field", "spread12", with(kStartUp, {"--answer", "report=3"}), "", 0600,
       false,
       "spread12: answer 'report = 3' refused: Input not on list below. Press return and try "
       "again."},
      {"refused date",
       "spread3",
       {"--answer", "system=AB", "--answer", "year=86", "--answer", "date=13/07"},
       "",
       0600,
       false,
       "spread3: answer 'date = 13/07' refused: Data too high. Max value is 12 Press ret to try "
       "again."},
      {"unknown name", "transprt", with(kStartUp, {"--answer", "colour=red"}), "", 0600, false,
       "transprt: unknown answer 'colour'; the answers transprt takes: drive, password, system, "
       "year, date, listing, output, entry_dates"},
      {"name the program never asks",
       "spread12",
       {},
       "window = 3\n",
       0600,
       false,
       "spread12: answer 'window' is not asked by spread12; the answers spread12 takes: drive, "
       "password, system, year, date, report, balances, type"},
      {"password on the command line",
       "spread12",
       {"--answer", "password=OPEN1"},
       "",
       0600,
       true,
       "spread12: answer 'password' refused: a password is never taken from the command line, "
       "where anyone may read it in the list of processes; put it in an answers file only you "
       "may read (chmod 600 FILE) and give --answers FILE"},
      {"password in a file others may read",
       "spread12",
       {},
       "password = OPEN1\n",
       0644,
       true,
       "spread12: answer 'password' refused: the answers file my.answers may be read or "
       "written by others: a password is taken only from a file no one else may read; run "
       "chmod 600 my.answers"},
      {"password in a file its group may read",
       "spread12",
       {},
       "password = OPEN1\n",
       0640,
       true,
       "spread12: answer 'password' refused: the answers file my.answers may be read or "
       "written by its group: a password is taken only from a file no one else may read; run "
       "chmod 600 my.answers"},
      {"RENEW",
       "spread12",
       {},
       "password = renew\n",
       0600,
       true,
       "spread12: answer 'password' refused: RENEW, the password change, is a dialogue with the "
       "operator and never an answer; change the password at the screen"},
      {"a password no user has",
       "spread12",
       {},
       "password = WRONG\n",
       0600,
       true,
       "spread12: answer 'password' refused: That's all the tries you get!"},
      {"a system ID the password does not open",
       "spread12",
       {},
       "password = OPEN1\nsystem = XY\n",
       0600,
       true,
       "spread12: answer 'system = XY' refused: This system ID is illegal for your password."},
      // A refused value is quoted short and printable: never a flood of standard error, never
      // raw bytes of the PC character set or a terminal's control sequences.
      {"a value of 60,000 characters",
       "spread12",
       {"--answer", "system=" + std::string(60000, 'Z'), "--answer", "year=86"},
       "",
       0600,
       false,
       "spread12: answer 'system = " + std::string(40, 'Z') + "...' refused: Error, try again"},
      {"PC characters and an escape", "spread3",
       with(kStartUp, {"--answer", "report=all", "--answer", "window=\x82\x1b\x9c"}), "", 0600,
       false, "spread3: answer 'window = \\x82\\x1B\\x9C' refused: Error, try again"},
      {"an unknown name of control bytes", "transprt",
       with(kStartUp, {"--answer", "col\x1b[2Jour=red"}), "", 0600, false,
       "transprt: unknown answer 'col\\x1B[2Jour'; the answers transprt takes: drive, password, "
       "system, year, date, listing, output, entry_dates"},
  };
  write_text(dir_ / "PRINTER.PRN", "an earlier report\r\n", 0644);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.gate_on) turn_gate_on();
    std::vector<std::string> args = c.args;
    if (!c.answers_file.empty()) {
      write_text(dir_ / "my.answers", c.answers_file, c.mode);
      args = with(args, {"--answers", "my.answers"});
    }
    const std::map<std::string, std::string> before = books_in(dir_);
    const Outcome r = run(c.program, with(args, {"--screen", "none"}));
    EXPECT_EQ(r.status, kExitHost);
    EXPECT_EQ(r.err, c.line + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(books_in(dir_), before);
    EXPECT_EQ(read_file(dir_ / "PRINTER.PRN"), "an earlier report\r\n");
    if (c.gate_on) books::write_demo(dir_.string());
  }
}

// With answers the keyboard is never read: standard input left open with nothing ever coming
// does not hold the run up, whatever is wrong with the books. What ended the job is said on
// standard error even with --screen none.
TEST_F(AnswersTest, RunsNeverWaitForTheKeyboardWhateverStateTheBooksAreIn) {
  const std::vector<std::string> spread12_answers =
      with(kStartUp, {"--answer", "report=all", "--answer", "balances=all", "--answer", "type=full",
                      "--screen", "none"});
  {
    SCOPED_TRACE("no Control file");
    fs::remove(dir_ / "GCTL86AB");
    const Outcome r = run("spread12", spread12_answers, Keyboard::kOpenPipe);
    EXPECT_EQ(r.status, kExitAbnormal);
    EXPECT_EQ(r.err, "spread12: File GCTL86AB not found on your system drives. " +
                         looked_in_books() + "\n");
    books::write_demo(dir_.string());
  }
  {
    SCOPED_TRACE("a damaged Master file");
    const std::string master = read_file(dir_ / "GLMS86AB");
    write_text(dir_ / "GLMS86AB", master.substr(0, master.size() / 2 + 7), 0644);
    const Outcome r = run("spread12", spread12_answers, Keyboard::kOpenPipe);
    EXPECT_EQ(r.status, kExitTrap);
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex("spread12: Error [A-Z]{2} has occurred in line no\\. [0-9]+\n"
                          "(spread12: report written to PRINTER\\.PRN .*\n)?")))
        << r.err;
    books::write_demo(dir_.string());
  }
  {
    SCOPED_TRACE("no file for the month");
    const Outcome r = run("transprt",
                          with(kStartUp, {"--answer", "listing=3/2", "--answer", "output=printer",
                                          "--answer", "entry_dates=no", "--screen", "none"}),
                          Keyboard::kOpenPipe);
    EXPECT_EQ(r.status, kExitAbnormal);
    EXPECT_EQ(r.err, "transprt: File SEP86AB2 not found on your system drives. " +
                         looked_in_books() + "\n");
  }
}

}  // namespace
}  // namespace tv
