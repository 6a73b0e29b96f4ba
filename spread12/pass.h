#ifndef TALLYVANE_SPREAD12_PASS_H_
#define TALLYVANE_SPREAD12_PASS_H_

#include "framework/run_state.h"
#include "ledger/chart_pass.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The report's arithmetic and its breaks, as the chart pass hands over the accounts. Each step
// marks its number for the trap; the lines go to run.out through the page layout.

// The account the chart pass holds: the first page header or the center and company totals
// its break calls for, the accumulation, the page check and its block.
void account_into_report(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart);

// The export's table (--export), once the report's questions are answered: its header row with
// the report's month headings; the amounts in whole units.
void begin_export(Run& run, const TwelveMonthReport& report);

// The report's end once the pass is over: the last center and company totals, the grand
// totals (on a new page in condensed type, or in full size when the page holds 41 lines or
// more), "End of Report", the Master file closed and, in condensed type, the printer back to
// normal. With no account printed: the first page header (no company), the grand totals of
// zero and "End of Report". A chart that ran out before its end record gets a note line before
// "End of Report". Then the end of job; returns its exit status.
int end_report(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_PASS_H_
