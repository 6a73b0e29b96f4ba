/*
 * Runs a main line for each program profile through the test harness against an in-memory file
 * system, then checks how the run fails or ends. It checks the trap report's text on the printer,
 * the step number that report quotes, and the screen line and exit status of abnormal and normal
 * ends. Each run gets a fresh MemoryFileSystem, so no case sees another's files. The main lines
 * mark a step with StepMarker before calling raise_error, and the report quotes that marker's
 * number.
 */
#include "framework/error_trap.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "spread12/profile.h"
#include "spread3/profile.h"
#include "tests/support/doubles.h"
#include "tests/support/program_harness.h"
#include "transprt/profile.h"

namespace tv {
namespace {

using test::last_snapshot;
using test::run_program_for_test;
using test::snapshot_row;

// Pairs a profile with the exact text it must print after a trap and the line its abnormal end
// shows on screen row 1.
struct ProgramCase {
  const ProgramProfile& profile;
  std::string trap_report;  // what the printer receives after "partial"
  const char* abnormal_end_line;
};

// The three reports differ in their leading empty line and in the wording of the data-file check.
// Each quotes error RE at step 2345, to match fail_while_printing.
std::vector<ProgramCase> programs() {
  const std::string error_line = "Error RE has occurred in line no.  2345\r\n";
  const std::string support =
      "\r\nSave the error type and line number if you decide to call for support.\r\n";
  return {
      {spread12::profile(),
       "\r\n" + error_line +
           "Check the condition of your data files. Have any been improperly\r\n"
           "terminated due to power failures or improper shut-downs etc.?\r\n" +
           support,
       "Abnormal End of Job."},
      {spread3::profile(),
       error_line +
           "Check the condition of your data files. Have any been improperly\r\n"
           "terminated due to power failures or improper shut-downs etc.?\r\n" +
           support,
       "Abnormal end of job."},
      {transprt::profile(),
       "\r\n" + error_line +
           "Check the condition of your data files. Have any been improperly \r\n"
           "termininated due to power failures or improper shut-downs etc.?\r\n" +
           support,
       "End of job"},
  };
}

// A report that fails in the middle of a printed line.
int fail_while_printing(Run& run) {
  // Selecting the printer first makes it the current device, so the trap report must follow
  // "partial" there and leave the screen empty.
  run.out.select_printer();
  run.out.text("partial");
  // The report quotes 2345 as "line no.  2345", two spaces before the number.
  const StepMarker step(run, 2345);
  raise_error("RE");
}

int end_abnormally(Run& run) {
  return abnormal_end(run);
}
int end_normally(Run& run) {
  return end_of_job(run, kExitNormal);
}

TEST(ErrorTrap, EachProgramPrintsItsReportOnTheCurrentDevice) {
  for (const ProgramCase& p : programs()) {
    MemoryFileSystem books;
    const auto result = run_program_for_test(p.profile, fail_while_printing, books, "");
    EXPECT_EQ(result.status, kExitTrap) << p.profile.name;
    // spread3 has no empty line of its own: its report starts on the failed report line.
    const std::string expected = "partial" + p.trap_report;
    EXPECT_EQ(result.printer, expected) << p.profile.name;
    EXPECT_EQ(snapshot_row(last_snapshot(result), 1), "") << "nothing on the screen";
  }
}

// A nested step that ends gives its caller's step back; one that fails leaves its own number for
// the trap. `fail_inside` picks which of the two a run shows.
int nested_step_then_fail(Run& run, bool fail_inside) {
  run.out.select_printer();
  const StepMarker step(run, 2345);
  {
    // Moving from 1110 to 1120 leaves 1120 current. If the block ends without an error, the
    // marker's scope exit gives 2345 back to the outer raise.
    StepMarker nested(run, 1110);
    nested.next(1120);
    if (fail_inside) raise_error("EF");
  }
  raise_error("RE");
}

TEST(ErrorTrap, ANestedStepRestoresTheCallersStepUnlessItFails) {
  struct Case {
    MainLine main_line;
    const char* error_line;
  };
  // Without an inner failure the report names RE at 2345. With an inner EF it names 1120, the
  // nested marker's last number.
  const Case cases[] = {
      {[](tv::Run& run) { return nested_step_then_fail(run, false); },
       "Error RE has occurred in line no.  2345"},
      {[](tv::Run& run) { return nested_step_then_fail(run, true); },
       "Error EF has occurred in line no.  1120"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem books;
    const auto result = run_program_for_test(spread12::profile(), c.main_line, books, "");
    EXPECT_EQ(result.status, kExitTrap);
    EXPECT_NE(result.printer.find(c.error_line), std::string::npos) << result.printer;
  }
}

TEST(ErrorTrap, AbnormalEndPrintsTheProgramsLineAndEndsWithStatus1) {
  for (const ProgramCase& p : programs()) {
    MemoryFileSystem books;
    const auto result = run_program_for_test(p.profile, end_abnormally, books, "");
    EXPECT_EQ(result.status, kExitAbnormal);
    // Row 1 of the last screen snapshot holds the profile's own wording, and row 2 stays empty.
    EXPECT_EQ(snapshot_row(last_snapshot(result), 1), p.abnormal_end_line);
    EXPECT_EQ(snapshot_row(last_snapshot(result), 2), "");
  }
}

TEST(ErrorTrap, EndOfJobPrintsItsLineAndKeepsTheStatus) {
  MemoryFileSystem books;
  const auto result = run_program_for_test(spread12::profile(), end_normally, books, "");
  // end_normally passes kExitNormal, and the run reports that same status with "End of job" on row
  // 1.
  EXPECT_EQ(result.status, kExitNormal);
  EXPECT_EQ(snapshot_row(last_snapshot(result), 1), "End of job");
}

}  // namespace
}  // namespace tv
