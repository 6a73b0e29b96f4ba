/*
 * Supplies the profile that the shared start-up reads for this program. It holds the trap texts,
 * the drive prompt, the description shown before set-up and the named answers the program uses.
 */
#include "spread3/profile.h"

#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/startup.h"

namespace tv::spread3 {

// The description runs straight on into the set-up questions, on the same screen.
const ProgramProfile& profile() {
  // A function-local static, built on the first call and returned by reference on every later one.
  // answer_names includes the report, window, balances and output answers that the menu and the
  // run questions look up.
  static const ProgramProfile kProfile{
      .name = "spread3",
      .abnormal_end_line = "Abnormal end of job.",
      .trap_leading_empty_line = false,
      .trap_advice_1 = kTrapAdviceLine1,
      .trap_advice_2 = kTrapAdviceLine2,
      .highest_drive_prompt = "Enter the highest disk drive on your system, A thru H ",
      .description =
          {
              "This program prints a 3 month Spreadsheet report of the",
              "General Ledger Chart of Accounts. The Master file is read",
              "randomly after the proper sequence for the Spreadsheet has",
              "been determined. The Spreadsheet prints summary totals on ",
              "each change in Center and Company number. A grand total of ",
              "all accounts is furnished at the end. This report includes",
              "dollars and cents in the totals for detail reconcilliation",
              "against the transaction files.",
              "",
              "You may optionally exclude all credit accounts from the re-",
              "port.",
              "",
              "--------------------------------------------------------------",
              "",
          },
      .pause_after_description = false,
      .control_fields = 14,
      .answer_names = {answer::kDrive, answer::kPassword, answer::kSystem, answer::kYear,
                       answer::kDate, answer::kReport, answer::kWindow, answer::kBalances,
                       answer::kOutput},
  };
  return kProfile;
}

}  // namespace tv::spread3
