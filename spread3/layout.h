#ifndef TALLYVANE_SPREAD3_LAYOUT_H_
#define TALLYVANE_SPREAD3_LAYOUT_H_

#include <string_view>

#include "framework/edit_mask.h"
#include "framework/output.h"
#include "ledger/chart_pass.h"
#include "spread3/report.h"

namespace tv::spread3 {

// The 73-column masks of the account block and of the totals blocks, compiled once.
struct WindowMasks {
  EditMask plan;
  EditMask encumbrance;
  EditMask actual;
  EditMask variance;
  EditMask totals_plan;
  EditMask totals_encumbrance;
  EditMask totals_actual;
  EditMask totals_variance;
};
const WindowMasks& window_masks();

// The layout of the report's pages, written to `out` (the printer, or the screen without hard
// copy). The values they print come from the report: its heading, options and page counts.

// Begins a page: page number up by one, on the printer the control bytes 29 and 31 and a line
// end, the title line for the account scope, the report title, on the printer the byte 30 and
// a line end, the run-date line with `company` and the page number, and the column heads of
// the window months. line_count is 4 afterwards.
void start_window_page(Output& out, ThreeMonthReport& report, ledger::Company company);

// Ends a printed page: one empty line for each count from line_count up to 63.
void eject_window_page(Output& out, const ThreeMonthReport& report);

// An account's block (description line, plan line, and with all balances the encumbrance,
// actual and variance lines, then the block separator). Adds 6 (all balances) or 3 (plan only)
// to line_count.
void print_window_block(Output& out, ThreeMonthReport& report, const ledger::AccountRecord& account,
                        const WindowAmounts& amounts);

// A totals block for `level` from `totals`, its three-month sums made: an empty line, the plan
// line and separator, and with all balances the encumbrance, actual and variance lines each
// with a separator. Adds 3 or 9 to line_count.
void print_totals_block(Output& out, ThreeMonthReport& report, TotalsLevel level,
                        const WindowAmounts& totals);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_LAYOUT_H_
