#ifndef TALLYVANE_SPREAD3_LAYOUT_H_
#define TALLYVANE_SPREAD3_LAYOUT_H_

#include <string_view>

#include "framework/masked_row.h"
#include "framework/output.h"
#include "ledger/chart_pass.h"
#include "ledger/spreadsheet_writer.h"
#include "spread3/report.h"

namespace tv::spread3 {

// The 73-column rows of the account block and of the totals blocks under their masks, compiled
// when the report starts: each takes its leading strings, the three months and their sum.
struct WindowMasks {
  MaskedRow plan;         // company number, DrCr flag
  MaskedRow encumbrance;  // center
  MaskedRow actual;       // account number
  MaskedRow variance;
  MaskedRow totals_plan;  // the totals block's label
  MaskedRow totals_encumbrance;
  MaskedRow totals_actual;
  MaskedRow totals_variance;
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

// The report's blocks on its pages, as its writer hands them over, written to `out` with the
// options and line count of `report`; both must outlive the pages.
class ThreeMonthPages final : public ledger::SpreadsheetPages<WindowAmounts> {
 public:
  ThreeMonthPages(Output& out, ThreeMonthReport& report) : out_(out), report_(report) {}

  // An account's block (description line, plan line, and with all balances the encumbrance,
  // actual and variance lines, then the block separator). Adds 6 (all balances) or 3 (plan
  // only) to line_count.
  void print_account_block(const ledger::AccountRecord& account,
                           const WindowAmounts& amounts) override;

  // A totals block for `level` from `totals`, its three-month sums made: an empty line, the
  // plan line and separator, and with all balances the encumbrance, actual and variance lines
  // each with a separator. Adds 3 or 9 to line_count.
  void print_totals_block(TotalsLevel level, const WindowAmounts& totals) override;

 private:
  Output& out_;
  ThreeMonthReport& report_;
};

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_LAYOUT_H_
