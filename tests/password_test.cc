/*
 * Tests the password gate run when a program starts: entries of five keystrokes are read,
 * upper-cased and compared with the stored passwords of the TLYPASS file, which are kept scrambled
 * by an addend; a match then asks for the two-letter system ID that user may open. Typing RENEW
 * starts a change dialogue that confirms the existing password, refuses new passwords holding a
 * quote, a comma or a character that scrambles to a line feed, and rewrites only that user's
 * record under the file lock after reading it again. Each test drives a whole program with
 * scripted keys and checks the exit status, printer bytes, screen snapshots and the password file
 * afterwards.
 */
#include "framework/password.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/error.h"
#include "books_builder/books.h"
#include "framework/error_trap.h"
#include "spread12/profile.h"
#include "tests/support/doubles.h"
#include "tests/support/program_harness.h"
#include "tests/support/test_run.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

namespace tv {
namespace {

using test::any_snapshot_contains;
using test::last_snapshot;
using test::ProgramResult;
using test::run_program_for_test;

// The gate alone; the confirmed system ID is listed on the printer.
int gate_and_list(Run& run) {
  // password_gate holds a status only when it ended the job; reaching the next line means the gate
  // passed.
  if (const JobEnd end = password_gate(run)) return *end;
  run.out.select_printer();
  // The printer line shows the confirmed ID and whether file 1 is still open; no expected printer
  // text contains " file 1 open".
  run.out.line("id=" + run.system_id + (run.files.is_open(1) ? " file 1 open" : ""));
  return end_of_job(run, kExitNormal);
}

MemoryFileSystem demo_password_books() {
  MemoryFileSystem books;
  books.put("TLYPASS", books::password_file(books::demo_users()));
  return books;
}

// Repeats an entry n times, used to type a run of failed tries.
std::string times(std::string_view entry, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += entry;
  return keys;
}

// The last `n` rows of the screen that hold text, top to bottom.
std::vector<std::string> last_lines(const std::string& snapshot, size_t n) {
  std::vector<std::string> rows;
  std::istringstream in(snapshot);
  for (std::string row; std::getline(in, row);) {
    // Blank rows and form-feed rows are dropped so that the tail holds only rows with text.
    if (!row.empty() && row != "\f") rows.push_back(row);
  }
  if (rows.size() > n) rows.erase(rows.begin(), rows.end() - static_cast<ptrdiff_t>(n));
  return rows;
}

// One scripted run: printer bytes are checked for a passed gate, and closing_rows, the last text
// rows of the final screen, only when not empty.
struct GateCase {
  const char* about;
  std::string keys;
  int status;
  std::string printer;                    // for a passed gate
  std::vector<std::string> closing_rows;  // for a failed one
};

// For every case, the file must stay byte for byte as it was and no screen may show a typed
// password. Example keys: four WRONG entries fill four tries with no Enter, LEDG2 passes on the
// fifth, and "AB\n" answers the system ID. "OPEN\n" is OPEN plus Enter, five keystrokes that never
// match OPEN1. With only five entries, the gate still waits to read a sixth, so that case ends
// with status 3.
TEST(PasswordGate, PassesOrEndsTheJob) {
  const std::string no_more = "That's all the tries you get!";
  const std::string abnormal = "Abnormal End of Job.";
  const GateCase cases[] = {
      {"right password, ID in small letters", "OPEN1ab\n", 0, "id=AB\r\nEnd of job\r\n", {}},
      {"typed in small letters", "xy123XY\n", 0, "id=XY\r\nEnd of job\r\n", {}},
      {"fifth attempt passes", times("WRONG", 4) + "LEDG2AB\n", 0, "id=AB\r\nEnd of job\r\n", {}},
      {"ID of another user's books",
       "OPEN1XY\n",
       1,
       "",
       {"Enter the 2 char. system ID code  XY", "This system ID is illegal for your password.",
        abnormal}},
      {"the sixth entry is never compared",
       times("WRONG", 5) + "OPEN1",
       1,
       "",
       {"Enter password", no_more, abnormal}},
      {"four letters and Enter are five keystrokes",
       times("OPEN\n", 6),
       1,
       "",
       {no_more, abnormal}},
      {"the sixth entry is read before giving up", times("WRONG", 5), 3, "", {}},
      {"RENEW after the last try opens the change dialogue",
       times("WRONG", 5) + "RENEW" + "OPEN1BYPASab\n",
       0,
       "id=AB\r\nEnd of job\r\n",
       {}},
      {"RENEW again in the change dialogue",
       "RENEWrenew",
       1,
       "",
       {"You may change your password. Enter your existing password:", "Enter password", abnormal}},
      {"existing password not confirmed", "RENEW" + times("WRONG", 6), 1, "", {no_more, abnormal}},
  };
  for (const GateCase& c : cases) {
    MemoryFileSystem books = demo_password_books();
    const std::string before = *books.get("TLYPASS");
    const ProgramResult result =
        run_program_for_test(spread12::profile(), gate_and_list, books, c.keys);
    EXPECT_EQ(result.status, c.status) << c.about;
    EXPECT_EQ(result.printer, c.printer) << c.about;
    if (!c.closing_rows.empty()) {
      EXPECT_EQ(last_lines(last_snapshot(result), c.closing_rows.size()), c.closing_rows)
          << c.about;
    }
    // The gate never writes the password file, even when a change dialogue ends the job.
    EXPECT_EQ(*books.get("TLYPASS"), before) << c.about;
    EXPECT_FALSE(any_snapshot_contains(result, "OPEN1")) << "a password is never shown";
  }
}

TEST(PasswordGate, FirstScreenIsTheEntryPrompt) {
  MemoryFileSystem books = demo_password_books();
  const ProgramResult result =
      run_program_for_test(spread12::profile(), gate_and_list, books, "OPEN1ab\n");
  EXPECT_EQ(test::snapshot_row(result.snapshots.at(0), 1), "Enter password");
}

// A stored "#" is matched by a typed comma; typing "#" itself fails all six entries.
TEST(PasswordGate, HashInAStoredPasswordIsTypedAsAComma) {
  MemoryFileSystem books;
  books.put("TLYPASS", books::password_file({{"AB#CD", "DAVE", "AB"}}));
  EXPECT_EQ(run_program_for_test(spread12::profile(), gate_and_list, books, "AB,CDab\n").status, 0);
  EXPECT_EQ(
      run_program_for_test(spread12::profile(), gate_and_list, books, times("AB#CD", 6)).status, 1);
}

// An empty file leaves nothing to match, so six entries run out the tries. A missing file is
// reported with the opener's not-found line and the job ends abnormally without asking for a
// password.
TEST(PasswordGate, EmptyOrMissingPasswordFile) {
  MemoryFileSystem empty;
  empty.put("TLYPASS", "");
  const ProgramResult no_users =
      run_program_for_test(spread12::profile(), gate_and_list, empty, times("OPEN1", 6));
  EXPECT_EQ(no_users.status, kExitAbnormal);
  EXPECT_TRUE(any_snapshot_contains(no_users, "That's all the tries you get!"));

  MemoryFileSystem none;
  const ProgramResult missing = run_program_for_test(transprt::profile(), gate_and_list, none, "");
  EXPECT_EQ(missing.status, kExitAbnormal);
  EXPECT_EQ(
      last_lines(last_snapshot(missing), 2),
      (std::vector<std::string>{"File TLYPASS not found on your system drives.", "End of job"}));
}

// A record with only two fields raises run-time error RE, which ends the run through the error
// trap with kExitTrap.
TEST(PasswordGate, RecordWithTooFewFieldsEndsInTheTrap) {
  MemoryFileSystem books;
  books.put("TLYPASS", books::password_file(books::demo_users()) +
                           format_record({"abcde", "SHORT"}, books::kPasswordRecordLength));
  const ProgramResult result = run_program_for_test(spread12::profile(), gate_and_list, books, "");
  EXPECT_EQ(result.status, kExitTrap);
  EXPECT_TRUE(any_snapshot_contains(result, "Error RE has occurred in line no.  410"));
}

// Keys: RENEW, the existing password of BOB, then new entries refused in turn for a quote, a comma
// and a W, then "nex#1" accepted and stored upper-cased, and "ab" as the system ID. The refusals
// show that the first offending character is the one reported.
TEST(PasswordChange, NewPasswordIsCheckedScrambledAndWrittenIntoItsRecordOnly) {
  MemoryFileSystem books = demo_password_books();
  // A quote before a comma, a comma before a quote, a W (scrambled by the addend 77 into a line
  // feed, which would end the record), then a password with "#".
  const ProgramResult result = run_program_for_test(spread12::profile(), gate_and_list, books,
                                                    "RENEWLEDG2"
                                                    "A\"B,C"
                                                    "A,B\"C"
                                                    "new#1"
                                                    "nex#1"
                                                    "ab\n");
  EXPECT_EQ(result.status, kExitNormal);
  EXPECT_EQ(result.printer, "id=AB\r\nEnd of job\r\n") << "file 1 is closed after the gate";
  std::vector<books::PasswordUser> users = books::demo_users();
  users[1].clear_password = "NEX#1";
  EXPECT_EQ(*books.get("TLYPASS"), books::password_file(users));

  const std::string& screen = last_snapshot(result);
  EXPECT_NE(screen.find("\n\nYou entered the existing password for BOB\n\n"
                        "Enter your new password or BYPAS to Bypass:\n"
                        "Enter password\n"
                        "A quote is not a legal entry. Try again\n"
                        "Enter your new password or BYPAS to Bypass:\n"
                        "Enter password\n"
                        "A comma is not a legal entry. Try again\n"
                        "Enter your new password or BYPAS to Bypass:\n"
                        "Enter password\n"
                        "A W is not a legal entry. Try again\n"),
            std::string::npos)
      << screen;
  // From now on the "#" is typed as a comma.
  EXPECT_EQ(run_program_for_test(spread12::profile(), gate_and_list, books, "NEX,1ab\n").status, 0);
}

// on_lock runs each time the run takes the file lock; the first call puts another run's change in
// place. After taking the lock the file is read again: a change to another user's record is kept
// along with ours, while a change to this user's own record stops the job and writes nothing.
TEST(PasswordChange, IsCheckedAndWrittenUnderTheLockAgainstTheRecordAsItStandsThen) {
  // Another run's change, made just before this run gets the lock of the password file.
  struct Case {
    const char* about;
    size_t their_user;
    int status;
    bool ours_written;
  } const cases[] = {
      {"another user's record changed: both changes stay", 1, kExitNormal, true},
      {"this user's record changed: theirs stays, the job ends", 0, kExitAbnormal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    MemoryFileSystem books = demo_password_books();
    std::vector<books::PasswordUser> users = books::demo_users();
    users[c.their_user].clear_password = "THEIR";
    const std::string theirs = books::password_file(users);
    int locks = 0;
    books.on_lock([&] {
      if (++locks == 1) books.put("TLYPASS", theirs);
    });
    const ProgramResult result =
        run_program_for_test(spread12::profile(), gate_and_list, books, "RENEWOPEN1OURS1ab\n");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(locks, 1);
    if (c.ours_written) users[0].clear_password = "OURS1";
    EXPECT_EQ(*books.get("TLYPASS"), books::password_file(users));
  }
}

// A file replaced when the lock is taken is left as found; the run writes a message to stderr and
// exits with kExitHost before the system ID is asked.
TEST(PasswordChange, APasswordFileReplacedBeforeTheLockIsLeftAloneAndTheRunStops) {
  MemoryFileSystem books = demo_password_books();
  const std::string ours = *books.get("TLYPASS");
  // Another books' password file, renamed into place: CAROL's record comes first.
  std::vector<books::PasswordUser> users = books::demo_users();
  std::reverse(users.begin(), users.end());
  const std::string theirs = books::password_file(users);
  books.on_lock([&] { books.replace("TLYPASS", theirs); });
  ::testing::internal::CaptureStderr();
  const ProgramResult result =
      run_program_for_test(spread12::profile(), gate_and_list, books, "RENEWOPEN1OURS1ab\n");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.status, kExitHost);
  EXPECT_EQ(errors, "spread12: the password file was replaced; your password is unchanged\n");
  EXPECT_EQ(*books.get("TLYPASS"), theirs);
  EXPECT_EQ(result.printer, "");
}

// BYPAS leaves the file untouched, but the system ID is still checked, and XY is not open to
// ALICE.
TEST(PasswordChange, BypassLeavesTheFileAndStillAsksForTheSystemId) {
  MemoryFileSystem books = demo_password_books();
  const std::string before = *books.get("TLYPASS");
  const ProgramResult result =
      run_program_for_test(spread12::profile(), gate_and_list, books, "renewOPEN1bypasXY\n");
  EXPECT_EQ(result.status, kExitAbnormal) << "ALICE's password does not open XY";
  EXPECT_TRUE(any_snapshot_contains(result, "You entered the existing password for ALICE"));
  EXPECT_EQ(*books.get("TLYPASS"), before);
}

// With every write failing, the job ends with kExitHost and the file keeps its old bytes.
TEST(PasswordChange, FailedWriteEndsTheJobAndChangesNothing) {
  MemoryFileSystem books = demo_password_books();
  const std::string before = *books.get("TLYPASS");
  books.fail_writes(true);
  const ProgramResult result =
      run_program_for_test(spread12::profile(), gate_and_list, books, "RENEWOPEN1NEXT1ab\n");
  EXPECT_EQ(result.status, kExitHost);
  EXPECT_EQ(*books.get("TLYPASS"), before);
  EXPECT_EQ(result.printer, "");
}

// The rewritten record quotes each field, adding two bytes per field, so a 14-letter name that
// fits unquoted cannot be rewritten. The run stops with error ER in the trap and the file is
// unchanged.
TEST(PasswordChange, RecordThatWouldNotFitIsARunTimeError) {
  // Unquoted fields leave room for a longer name than a rewritten, quoted record can hold.
  const std::string fields =
      books::scramble("OPEN1", kDefaultPasswordAddend) + ",ABCDEFGHIJKLMN,AB";
  const std::string record = fields + std::string(27 - fields.size(), ' ') + "\r\n";
  MemoryFileSystem books;
  books.put("TLYPASS", record);
  const ProgramResult result =
      run_program_for_test(spread12::profile(), gate_and_list, books, "RENEWOPEN1NEXT1ab\n");
  EXPECT_EQ(result.status, kExitTrap);
  EXPECT_TRUE(any_snapshot_contains(result, "Error ER has occurred in line no.  440"));
  EXPECT_EQ(*books.get("TLYPASS"), record);
}

// transprt's whole start-up with a change of ALICE's password, typed the way an operator does it:
// "renew" in small letters, then new passwords with a comma and a quote (both refused) before
// "blue7". The books are the demo users with the gate on; only record 1 of the password file
// may change, and it must hold exactly these bytes afterwards.
TEST(PasswordChange, WorkedExampleRewritesOneRecordByteForByte) {
  books::Parameters parameters;
  parameters.parameter_text_2 = "TALLYVANE";
  parameters.highest_drive = "C";
  books::ControlFile control;
  control.report_title = "Tallyvane test books";
  control.system_id = "AB";
  control.companies = {{"001", "FIRST COMPANY"}, {"002", "SECOND COMPANY"}};
  control.end_company_no = "";
  // Only record 1 may change; every byte after it must match the file as it stood before.
  const std::string before = books::password_file(books::demo_users());
  MemoryFileSystem books;
  books.put("SOFFSET", books::parameter_file(parameters));
  books.put("GCTL86AB", books::control_file(control));
  books.put("TLYPASS", before);

  HostSettings settings;
  // The addend is set through HostSettings, so the stored bytes depend on this value.
  settings.password_addend = 77;
  const ProgramResult result =
      run_program_for_test(transprt::profile(), transprt::main_line, books,
                           "renewOPEN1ab,cdab\"cdblue7AB\n\n86\n3\n7\n\nE\n", settings);
  EXPECT_EQ(result.status, kExitNormal);
  // "BLUE7" less 77 in each code, quoted, then ALICE and AB, padded to 27 bytes and CR LF.
  const std::string record_1 =
      std::string("\"\xF5\xFF\x08\xF8\xEA\",\"ALICE\",\"AB\"") + std::string(7, ' ') + "\r\n";
  ASSERT_EQ(record_1.size(), static_cast<size_t>(books::kPasswordRecordLength));
  EXPECT_EQ(*books.get("TLYPASS"), record_1 + before.substr(record_1.size()));
  EXPECT_EQ(result.printer, "");
  for (const char* text :
       {"You may change your password. Enter your existing password:",
        "You entered the existing password for ALICE",
        "Enter your new password or BYPAS to Bypass:", "A comma is not a legal entry. Try again",
        "A quote is not a legal entry. Try again", "PROGRAM FUNCTION MENU"}) {
    EXPECT_TRUE(any_snapshot_contains(result, text)) << text;
  }
}

// Exactly five keystrokes are read and letters upper-cased; Enter is kept as CR and counts as one
// of the five, and nothing typed is echoed.
TEST(PasswordEntry, FiveKeystrokesUpperCasedEnterIncluded) {
  test::TestRun t(spread12::profile(), "abc\nd");
  EXPECT_EQ(read_password_entry(t.run), "ABC\rD");
  EXPECT_EQ(t.row(1), "Enter password");
  EXPECT_EQ(t.row(2), "") << "nothing typed is shown";
}

TEST(Scramble, StoresEachCodeLessTheAddendAndReadsHashAsComma) {
  EXPECT_EQ(scramble_password("OPEN1", 77), "\x02\x03\xF8\x01\xE4");
  EXPECT_EQ(unscramble_password("\x02\x03\xF8\x01\xE4", 77), "OPEN1");
  EXPECT_EQ(unscramble_password(scramble_password("AB#CD", 77), 77), "AB,CD");
  // With addend 200, larger than the codes of these characters, the round trip still gives them
  // back, so the subtraction wraps within a byte.
  EXPECT_EQ(unscramble_password(scramble_password("z~\x01", 200), 200), "z~\x01");
}

}  // namespace
}  // namespace tv
