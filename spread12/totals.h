#ifndef TALLYVANE_SPREAD12_TOTALS_H_
#define TALLYVANE_SPREAD12_TOTALS_H_

#include <string_view>

#include "framework/run_state.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The account's row totals, variances and YTD variances into report.account_rows, and its
// amounts added into the center, company and grand totals (plan only: the plan alone).
void accumulate_account(TwelveMonthReport& report);

// One account of the sorted pass that goes into the report: the first page header or the
// center and company breaks its company and center call for, the accumulation, the page check
// and its block.
void account_into_report(Run& run, TwelveMonthReport& report);

// A totals block: an empty line, then per row its first line (odd periods and the row total)
// and second line (even periods) and the separator; plan only, the plan row alone.
void print_totals_block(Run& run, TwelveMonthReport& report, std::string_view label,
                        const Level& level);

// Center totals, then the center totals cleared.
void center_break(Run& run, TwelveMonthReport& report);
// Company totals; at the end of the report the grand totals and the end of report follow,
// otherwise a new page for the next company and the company totals cleared.
void company_break(Run& run, TwelveMonthReport& report);
// The grand totals, on a new page in condensed type, or in full size when the page holds 41
// lines or more.
void print_grand_totals(Run& run, TwelveMonthReport& report);

// The report's end, at the end record: the last center and company totals, the grand totals,
// "End of Report", the Master file closed and, in condensed type, the printer back to normal.
// With no account printed: the first page header (no company), the grand totals of zero and
// "End of Report". `without_end_record`: the sorted pass ran out of records before an end
// record, and a note line before "End of Report" says so.
void end_report(Run& run, TwelveMonthReport& report, bool without_end_record);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_TOTALS_H_
