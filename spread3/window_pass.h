#ifndef TALLYVANE_SPREAD3_WINDOW_PASS_H_
#define TALLYVANE_SPREAD3_WINDOW_PASS_H_

#include "framework/run_state.h"
#include "spread3/three_month_report.h"

namespace tv::spread3 {

// The account pass, from the record of the sorted pass already read (report.account, or none
// when report.has_account is false) to "End of Report": leaves out blank records, centers
// "0000000" and, for debit accounts only, flag "C"; prints center and company totals at each
// change and the grand totals at the end; adds every reported account into the three levels
// and prints its block. A key table that runs out before the end record ends the report as the
// end record would, with a note line before "End of Report". With hard copy each record is read
// with the console current (its progress line on the screen) and handled on the printer; the
// printer gets the bytes 27 54 65 and a line end after "End of Report".
void run_window_pass(Run& run, ThreeMonthReport& report);

// Adds an account's window values into the center totals (plan only: only the plan row is
// not zero). Printed center totals pass into the company totals and printed company totals
// into the grand totals, so each level always holds the exact sum of the accounts added since
// it was last printed; the three-month sums of a level are made when it is printed.
void add_to_window_totals(ThreeMonthReport& report, const WindowAmounts& amounts);

// Prints one totals block for `level` (empty line, plan line and separator, with all balances
// the encumbrance, actual and variance lines each with a separator), adds 3 or 9 to
// line_count, then, when `closing_check`, ends the page and begins one with the last printed
// company if the page is full; finally passes the level's totals on to the next level up and
// clears them.
void print_window_totals(Run& run, ThreeMonthReport& report, TotalsLevel level,
                         bool closing_check = true);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_WINDOW_PASS_H_
