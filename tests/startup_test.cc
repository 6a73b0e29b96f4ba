/*
 * Tests the start-up that every program runs before its report. Each test builds an in-memory file
 * system holding the parameter file SOFFSET and a Control file named GCTL, the two-digit year and
 * the system ID. It then runs start_up_and_list under one program's profile with scripted keyboard
 * answers and checks the exit status, the screen snapshots and the printer text. start_up_and_list
 * turns the run values that start-up leaves into one printer line, so a single string comparison
 * checks them all. The helpers below pick snapshots and count phrases in them.
 */
#include "framework/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "books_builder/books.h"
#include "framework/error_trap.h"
#include "spread12/profile.h"
#include "spread3/profile.h"
#include "tests/support/doubles.h"
#include "tests/support/program_harness.h"
#include "transprt/profile.h"

namespace tv {
namespace {

using test::any_snapshot_contains;
using test::last_snapshot;
using test::ProgramResult;
using test::run_program_for_test;
using test::snapshot_row;

// The start-up as every program's main line runs it; then the run values it left are listed
// on the printer, so that a test can see them.
int start_up_and_list(Run& run) {
  // A set JobEnd means start-up already ended the job, and its value is the exit status; nothing
  // is then printed, so such tests expect an empty printer.
  if (const JobEnd end = start_up(run)) return *end;
  const ControlRecord& c = run.control;
  std::string codes;
  // Four condensed codes, then four normal codes, each followed by a comma, so the text always
  // ends in ","; for example "27,15,27,48,18,27,50,0,".
  for (size_t i = 0; i < 4; ++i) codes += std::to_string(c.condensed_codes[i]) + ",";
  for (size_t i = 0; i < 4; ++i) codes += std::to_string(c.normal_codes[i]) + ",";
  // The listing must land in the printer capture (result.printer), not on the screen snapshots.
  run.out.select_printer();
  // Only the first character of the fill line is listed; control_open reports whether file slot 1
  // is still open after start-up.
  run.out.line("id=" + run.system_id + " year=" + run.year_text + " drive=" + run.highest_drive +
               " date=" + run.run_date + " fill=" + run.fill_line.substr(0, 1) +
               " first=" + c.first_month.bare_text() + " codes=" + codes + " control_open=" +
               (run.files.is_open(1) ? "Y" : "N") + " opened=" + run.control_file_name);
  // The expected printer text ends with "End of job" after the listing, so this call's closing
  // line is checked too.
  return end_of_job(run, kExitNormal);
}

// Only the exact text "YES" in gate_off switches the password gate off, as
// GateSwitchedOffOnlyByYesInCapitals shows; an empty highest_drive makes start-up ask for the
// drive.
books::Parameters parameters(std::string highest_drive, std::string gate_off) {
  books::Parameters p;
  p.parameter_text_2 = "TALLYVANE";
  p.highest_drive = std::move(highest_drive);
  p.password_gate_off = std::move(gate_off);
  return p;
}

// Line style 3 lists as fill "_" and first month 7 as first=7 in kListedAb86.
books::ControlFile control(std::string system_id = "AB") {
  books::ControlFile c;
  c.line_style = Number::from_int(3);
  c.report_title = "Test books";
  c.system_id = std::move(system_id);
  c.first_month = Number::from_int(7);
  c.companies = {{"01", "FIRST COMPANY"}};
  return c;
}

// Gate off, highest drive C, the Control file of AB/86 on the current drive.
MemoryFileSystem gate_off_books(std::string highest_drive = "C") {
  MemoryFileSystem books;
  // With year 86 and ID AB, the Control file name is GCTL86AB; a name without a drive prefix is on
  // the current drive.
  books.put("SOFFSET", books::parameter_file(parameters(std::move(highest_drive), "YES")));
  books.put("GCTL86AB", books::control_file(control()));
  return books;
}

// The typed answers of a gate-off start-up after the system ID question.
const std::string kYearAndDate = "86\n3\n7\n\n";

// Year 86, month 3 and day 7 from kYearAndDate give date=3/7/86; printer lines end in "\r\n".
const std::string kListedAb86 =
    "id=AB year=86 drive=C date=3/7/86 fill=_ first=7 codes=27,15,27,48,18,27,50,0, control_open=Y "
    "opened=GCTL86AB\r\n"
    "End of job\r\n";

// The snapshot that holds `text`, or an empty string.
std::string snapshot_with(const ProgramResult& result, std::string_view text) {
  // Returns the earliest match in run order.
  for (const std::string& s : result.snapshots) {
    if (s.find(text) != std::string::npos) return s;
  }
  return {};
}

// The last snapshot that holds `text`, or an empty string.
std::string last_snapshot_with(const ProgramResult& result, std::string_view text) {
  // Walks backwards so that the latest matching screen wins.
  for (auto s = result.snapshots.rbegin(); s != result.snapshots.rend(); ++s) {
    if (s->find(text) != std::string::npos) return *s;
  }
  return {};
}

int count_in(const std::string& snapshot, std::string_view text) {
  int count = 0;
  // Each search restarts one past the last hit, so overlapping hits count: "aa" occurs twice in
  // "aaa".
  for (size_t at = snapshot.find(text); at != std::string::npos; at = snapshot.find(text, at + 1)) {
    ++count;
  }
  return count;
}

TEST(StartUp, GateOffRunsEveryStepInOrderAndLeavesTheRunValues) {
  MemoryFileSystem books = gate_off_books();
  // The two leading returns answer the title pause and the description pause, then AB answers the
  // system ID question.
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "\n\nAB\n" + kYearAndDate);
  EXPECT_EQ(result.status, kExitNormal);
  EXPECT_EQ(result.printer, kListedAb86);

  // The title box, then the pause of a switched-off gate.
  const std::string& first = result.snapshots.at(0);
  // The title box is 63 columns wide: rows 1, 5, 18 and 19 are solid stars, and rows 6 to 17 have
  // six-star borders on both sides.
  const std::string stars(63, '*');
  for (int row : {1, 5, 18, 19}) EXPECT_EQ(snapshot_row(first, row), stars) << row;
  for (int row = 6; row <= 17; ++row) {
    const std::string text = snapshot_row(first, row);
    EXPECT_EQ(text.size(), 63u) << row;
    EXPECT_TRUE(text.starts_with("******") && text.ends_with("******")) << row;
    EXPECT_EQ(text.substr(6, 8), std::string(8, ' ')) << row;
  }
  // 6 + 51 + 6 = 63, so row 10 is blank inside the border.
  EXPECT_EQ(snapshot_row(first, 10), "******" + std::string(51, ' ') + "******");
  EXPECT_EQ(snapshot_row(first, 17).substr(14, 23), "           Release 1.21");
  EXPECT_EQ(snapshot_row(first, 20), "");
  EXPECT_EQ(snapshot_row(first, 21), "Press `return' to continue");

  // The description screen, at column 2, with its own pause.
  const std::string& description = result.snapshots.at(1);
  EXPECT_EQ(snapshot_row(description, 3), "                         Tallyvane G/L");
  EXPECT_EQ(snapshot_row(description, 4),
            " --------------The Departmental Accounting System-------------");
  EXPECT_EQ(snapshot_row(description, 6),
            " This program prints the 12 month Spreadsheet report of the");
  EXPECT_EQ(snapshot_row(description, 22), " " + std::string(61, '-'));
  EXPECT_EQ(snapshot_row(description, 23), "Press return to continue");

  // The screen is cleared after the pause: the first set-up question stands on row 2.
  EXPECT_EQ(snapshot_row(result.snapshots.at(2), 1), "");
  EXPECT_EQ(snapshot_row(result.snapshots.at(2), 2), "Enter 2 char. system ID code");

  const std::string date = snapshot_with(result, "A session date is required now:");
  EXPECT_EQ(snapshot_row(date, 10), "            A session date is required now:");
  // Waiting for the month: the answer's prompt space stands on the field's first column.
  EXPECT_EQ(snapshot_row(date, 12), "                  Month  _");
  // The day and year fields are two underscores wide.
  EXPECT_EQ(snapshot_row(date, 13), "                  Day   __");
  EXPECT_EQ(snapshot_row(date, 14), "                  Year  __");
}

TEST(StartUp, Spread3ShowsItsDescriptionAndTheFirstQuestionOnOneScreen) {
  // The empty highest drive makes start-up ask for the drive; "c" answers it in small letters
  // after one return for the title pause.
  MemoryFileSystem books = gate_off_books("");
  const ProgramResult result = run_program_for_test(spread3::profile(), start_up_and_list, books,
                                                    "\nc\nAB\n" + kYearAndDate);
  EXPECT_EQ(result.status, kExitNormal);
  // For spread3 the description and the drive question share snapshot 1.
  const std::string& screen = result.snapshots.at(1);
  EXPECT_NE(screen.find(" This program prints a 3 month Spreadsheet report of the"),
            std::string::npos);
  EXPECT_NE(screen.find("Enter the highest disk drive on your system, A thru H"),
            std::string::npos);
}

TEST(StartUp, MissingParameterFileEndsAbnormallyWithoutATrapReport) {
  // An empty file system with no answers: the SOFFSET lookup fails at once.
  MemoryFileSystem books;
  const ProgramResult result =
      run_program_for_test(spread12::profile(), start_up_and_list, books, "");
  EXPECT_EQ(result.status, kExitAbnormal);
  EXPECT_EQ(snapshot_row(last_snapshot(result), 1),
            "File SOFFSET not found on your system drives.");
  EXPECT_EQ(snapshot_row(last_snapshot(result), 2), "Abnormal End of Job.");
  // An empty row 3 shows that no trap report follows the abnormal end.
  EXPECT_EQ(snapshot_row(last_snapshot(result), 3), "");
}

TEST(StartUp, GateSwitchedOffOnlyByYesInCapitals) {
  MemoryFileSystem books = gate_off_books();
  // Small-letter "yes" leaves the gate on, so the password file is needed and the first answer
  // goes to the password prompt.
  books.put("SOFFSET", books::parameter_file(parameters("C", "yes")));
  books.put("TLYPASS", books::password_file(books::demo_users()));
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "OPEN1ab\n\n" + kYearAndDate);
  EXPECT_EQ(result.status, kExitNormal);
  EXPECT_EQ(snapshot_row(result.snapshots.at(0), 21), "Enter password");
  EXPECT_FALSE(any_snapshot_contains(result, "Press `return' to continue"));
  // The same listing as the gate-off run shows that start-up reaches the same run values with the
  // gate on.
  EXPECT_EQ(result.printer, kListedAb86);
}

TEST(SetUp, DriveAnswerIsCheckedAndLimitsTheControlFileSearch) {
  MemoryFileSystem books = gate_off_books("");
  MemoryFileSystem only_on_d;
  // The "D:" prefix puts the Control file on drive D only.
  only_on_d.put("SOFFSET", *books.get("SOFFSET"));
  only_on_d.put("D:GCTL86AB", *books.get("GCTL86AB"));
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list,
                                                    only_on_d, "\n\nI\nAB\n\nc\nAB\n86\n");
  // With highest drive C the search never reaches D, so the Control file is not found and the job
  // ends before any listing.
  EXPECT_EQ(result.status, kExitAbnormal);
  const std::string& last = last_snapshot(result);
  EXPECT_EQ(count_in(last, "Error, try again"), 2);
  EXPECT_EQ(count_in(last, "improper input - reenter"), 1);
  EXPECT_NE(last.find("File GCTL86AB not found on your system drives.\nEnd of job\n"),
            std::string::npos);
  EXPECT_EQ(result.printer, "");
}

TEST(SetUp, ControlFileFoundOnDriveBIsAnnouncedWithItsDrive) {
  MemoryFileSystem books;
  books.put("SOFFSET", books::parameter_file(parameters("C", "YES")));
  books.put("B:GCTL86AB", books::control_file(control()));
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "\n\nAB\n" + kYearAndDate);
  EXPECT_EQ(result.status, kExitNormal);
  // A file found off the current drive keeps its drive prefix in the opened name.
  EXPECT_TRUE(result.printer.ends_with(" opened=B:GCTL86AB\r\nEnd of job\r\n")) << result.printer;
}

TEST(SetUp, SystemIdAnswersAreCheckedAndTheBooksOwnIdTakesOver) {
  MemoryFileSystem books = gate_off_books();
  // This Control file carries its own ID, XY, which replaces the typed a1 in the run values.
  books.put("GCTL86a1", books::control_file(control("XY")));
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "\n\nA\nABC\nA*\na1\n" + kYearAndDate);
  EXPECT_EQ(result.status, kExitNormal);
  const std::string answers = last_snapshot_with(result, "Enter the system year");
  EXPECT_EQ(count_in(answers, "Error, try again"), 2);
  EXPECT_EQ(count_in(answers, "Illegal chars used, try again"), 1);
  // The ID is kept in small letters for the Control file's name, then the books' own ID rules.
  EXPECT_TRUE(result.printer.starts_with("id=XY year=86")) << result.printer;
  EXPECT_TRUE(result.printer.ends_with(" opened=GCTL86a1\r\nEnd of job\r\n")) << result.printer;
}

TEST(SetUp, YearMustBeTwoDigitsFrom01To99) {
  MemoryFileSystem books = gate_off_books();
  books.put("GCTL05AB", books::control_file(control()));
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "\n\nAB\n0\n100\nabc\n5\n05\n3\n7\n\n");
  EXPECT_EQ(result.status, kExitNormal);
  const std::string answers = last_snapshot_with(result, "Enter the system year");
  EXPECT_EQ(count_in(answers, "Error, try again"), 3);
  EXPECT_EQ(count_in(answers, "Must be 2 digit, use leading zero."), 1);
  EXPECT_TRUE(result.printer.ends_with(" opened=GCTL05AB\r\nEnd of job\r\n")) << result.printer;
  // The year text keeps "05", but the run date shows the year as 5.
  EXPECT_TRUE(result.printer.starts_with("id=AB year=05 drive=C date=3/7/5 ")) << result.printer;
}

TEST(SetUp, ShortControlRecordEndsInTheTrapReport) {
  MemoryFileSystem books = gate_off_books();
  // A record of only three fields, 95 wide, is too short for spread12's Control reads, so the run
  // ends with kExitTrap and the trap report instead of an abnormal end.
  books.put("GCTL86AB", format_record({Number::from_int(1), "Title", "AB"}, 95));
  const ProgramResult result =
      run_program_for_test(spread12::profile(), start_up_and_list, books, "\n\nAB\n86\n");
  EXPECT_EQ(result.status, kExitTrap);
  const std::string& last = last_snapshot(result);
  EXPECT_NE(last.find("\n\nError RE has occurred in line no.  240\n"
                      "Check the condition of your data files. Have any been improperly\n"
                      "terminated due to power failures or improper shut-downs etc.?\n\n"
                      "Save the error type and line number if you decide to call for support.\n"),
            std::string::npos)
      << last;
}

TEST(SetUp, TransprtReadsOnlySixControlFields) {
  MemoryFileSystem books = gate_off_books();
  // Six fields: line style 2, title, ID, 1, "D" and first month 4; transprt reads no further, so
  // this short record does not trap.
  books.put("GCTL86AB", format_record({Number::from_int(2), "Title", "AB", Number::from_int(1), "D",
                                       Number::from_int(4)},
                                      95));
  const ProgramResult result = run_program_for_test(transprt::profile(), start_up_and_list, books,
                                                    "\n\nAB\n" + kYearAndDate);
  EXPECT_EQ(result.status, kExitNormal);
  // Line style 2 lists as fill "-".
  EXPECT_TRUE(result.printer.starts_with("id=AB year=86 drive=C date=3/7/86 fill=- first=4 "))
      << result.printer;
}

TEST(SetUp, PrinterCodesAndLineStyleAreReadSoundly) {
  struct Case {
    int line_style;
    std::array<std::string, 4> condensed;
    const char* listed;
  };
  // Condensed codes are clamped to 0..255 and rounded: 300 and 1E40 give 255, -4 gives 0, 12.5
  // gives 13, and "" and "x" give 0. Line style 5 gives "=", 9 and 0 give ".", and the normal
  // codes stay 18,27,50,0.
  const Case cases[] = {
      {5, {"27", "15", "", "x"}, "fill== first=7 codes=27,15,0,0,18,27,50,0,"},
      {9, {"300", "-4", "12.5", "1E40"}, "fill=. first=7 codes=255,0,13,255,18,27,50,0,"},
      {0, {"27", "15", "0", "0"}, "fill=. first=7 codes=27,15,0,0,18,27,50,0,"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem books = gate_off_books();
    books::ControlFile file = control();
    file.line_style = Number::from_int(c.line_style);
    file.condensed_codes = c.condensed;
    books.put("GCTL86AB", books::control_file(file));
    const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                      "\n\nAB\n" + kYearAndDate);
    EXPECT_EQ(result.status, kExitNormal);
    EXPECT_NE(result.printer.find(c.listed), std::string::npos) << result.printer;
  }
}

TEST(SessionDate, WarnsOnRow23AndBuildsTheRunDate) {
  MemoryFileSystem books = gate_off_books();
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "\n\nAB\n86\n13\n\n3\n0\n\n7\n\n");
  EXPECT_EQ(result.status, kExitNormal);
  EXPECT_EQ(result.printer, kListedAb86);
  const std::string high = snapshot_with(result, "Data too high");
  EXPECT_EQ(snapshot_row(high, 23), " Data too high.  Max value is 12  Press ret to try again.");
  const std::string low = snapshot_with(result, "Data too low");
  EXPECT_EQ(snapshot_row(low, 23), " Data too low.  Min value is 1  Press ret to try again.");
  // After the low day, the month row still shows 3, so a day refusal does not undo the month.
  EXPECT_EQ(snapshot_row(low, 12).substr(17, 9), " Month 3_") << "the month stays accepted";
}

TEST(SessionDate, EmptyMonthIsRefusedAsTooLow) {
  MemoryFileSystem books = gate_off_books();
  const ProgramResult result = run_program_for_test(spread12::profile(), start_up_and_list, books,
                                                    "\n\nAB\n86\n\n\n3\n7\n\n");
  EXPECT_EQ(result.status, kExitNormal);
  EXPECT_TRUE(any_snapshot_contains(result, " Data too low.  Min value is 1"));
}

TEST(FiscalMonthNames, StartAtTheFirstMonthAndWrap) {
  // Twelve names start at the first month and wrap past December.
  const auto july = fiscal_month_names(Number::from_int(7));
  EXPECT_EQ(july[0], "Jul");
  EXPECT_EQ(july[5], "Dec");
  EXPECT_EQ(july[6], "Jan");
  EXPECT_EQ(july[11], "Jun");
  EXPECT_EQ(fiscal_month_names(Number::from_int(1))[11], "Dec");
  // 13 wraps round to January, and 0 gives December.
  EXPECT_EQ(fiscal_month_names(Number::from_int(13))[0], "Jan");
  EXPECT_EQ(fiscal_month_names(Number::from_int(0))[0], "Dec");
}

}  // namespace
}  // namespace tv
