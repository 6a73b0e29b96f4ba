#ifndef TALLYVANE_SPREAD3_PASS_H_
#define TALLYVANE_SPREAD3_PASS_H_

#include "framework/run_state.h"
#include "ledger/chart_pass.h"
#include "spread3/report.h"

namespace tv::spread3 {

// The report's pass, its arithmetic and its breaks: each step marks its number for the trap,
// the lines go to run.out through the window layout.

// The account pass, from the first record already read to "End of Report": each account the
// chart pass hands over, after the center and company totals its break calls for, added into
// the totals and printed as its block; at the end the last totals and the grand totals. With
// hard copy each record is read with the console current (its progress line on the screen) and
// handled on the printer.
void run_window_pass(Run& run, ThreeMonthReport& report, ledger::ChartPass& chart);

// The end of the report once the accounts are done: the last center and company totals, the
// grand totals, a note line when the chart ran out before its end record, "End of Report" and,
// on the printer, the bytes 27 54 65 and a line end. `last`: the company of the last account
// printed (a totals page shows it). With no account in the report one page header, with no
// company, comes first.
void end_of_pass(Run& run, ThreeMonthReport& report, ledger::Company last, ledger::ChartEnd end);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_PASS_H_
