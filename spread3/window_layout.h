#ifndef TALLYVANE_SPREAD3_WINDOW_LAYOUT_H_
#define TALLYVANE_SPREAD3_WINDOW_LAYOUT_H_

#include <string_view>

#include "framework/edit_mask.h"
#include "framework/run_state.h"
#include "spread3/three_month_report.h"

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

// 74 "-": the line under each row of a totals block.
extern const std::string_view kTotalsSeparator;

// Begins a page on the current device: page number up by one, on the printer the control
// bytes 29 and 31 and a line end, the title line for the account scope, the report title, on
// the printer the byte 30 and a line end, the run-date line with the given header company and
// the page number, and the column heads of the window months. line_count is 4 afterwards.
void start_window_page(Run& run, ThreeMonthReport& report, std::string_view company_no,
                       std::string_view company_name);

// Ends the current page: on the screen the "Press 'return' to continue " pause and a cleared
// screen; on the printer one empty line for each count from line_count up to 63.
void end_window_page(Run& run, ThreeMonthReport& report);

// Prints the current account's block from report.account and report.amounts (description
// line, plan line, and with all balances the
// encumbrance, actual and variance lines, then the block separator), first ending the page
// and beginning one with this account's company when the page is full. Adds 6 (all balances)
// or 3 (plan only) to line_count.
void print_window_block(Run& run, ThreeMonthReport& report);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_WINDOW_LAYOUT_H_
