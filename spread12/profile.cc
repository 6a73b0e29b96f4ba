/*
 * Builds, on its first call, the one ProgramProfile that tells the shared start-up how this
 * program runs. It holds the program's name and abnormal-end line, the error trap's leading empty
 * line and its two advice lines, and the drive prompt. It also holds the description page with a
 * pause after it, the count of Control fields to read and the names of the answers the program
 * takes.
 */
#include "spread12/profile.h"

#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/startup.h"

namespace tv::spread12 {

// The Control record's printer codes are needed for condensed type, so all fourteen fields are
// read.
const ProgramProfile& profile() {
  // A function-local static is built once, on the first call, so every caller gets the same object
  // and the returned reference stays valid for the rest of the run.
  static const ProgramProfile kProfile{
      .name = "spread12",
      .abnormal_end_line = "Abnormal End of Job.",
      .trap_leading_empty_line = true,
      .trap_advice_1 = kTrapAdviceLine1,
      .trap_advice_2 = kTrapAdviceLine2,
      .highest_drive_prompt = kHighestDrivePrompt,
      .description =
          {
              "This program prints the 12 month Spreadsheet report of the",
              "General Ledger Chart of Accounts. The Master file is read",
              "randomly after the proper sequence for the Spreadsheet has",
              "been determined. The Spreadsheet prints summary totals on ",
              "each change in Center and Company number. A grand total of ",
              "all accounts is furnished at the end.",
              "",
              "You are given the option to print in full size type if you ",
              "have a wide printer. Condensed type fits an 8 1/2 inch form,",
              "and requires proper printer configuration on the Control file.",
              "",
              "You may optionally exclude all credit accounts from the re-",
              "port.",
              "",
              "A report furnishing Plan entries only, is available.",
              "",
              "-------------------------------------------------------------",
          },
      .pause_after_description = true,
      .control_fields = 14,
      .answer_names = {answer::kDrive, answer::kPassword, answer::kSystem, answer::kYear,
                       answer::kDate, answer::kReport, answer::kBalances, answer::kType},
  };
  return kProfile;
}

}  // namespace tv::spread12
