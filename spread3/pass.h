#ifndef TALLYVANE_SPREAD3_PASS_H_
#define TALLYVANE_SPREAD3_PASS_H_

#include "framework/run_state.h"
#include "ledger/chart_pass.h"
#include "ledger/spreadsheet_writer.h"
#include "spread3/layout.h"
#include "spread3/report.h"

namespace tv::spread3 {

// The report's pass, its arithmetic, its breaks and its page decisions: each step marks its
// number for the trap, and each block goes once to the report's writer, which has the window
// pages (layout.h) print it. `run` and `report` must outlive the pass, made once the run
// questions are answered.
class WindowPass {
 public:
  WindowPass(Run& run, ThreeMonthReport& report);
  WindowPass(const WindowPass&) = delete;
  WindowPass& operator=(const WindowPass&) = delete;

  // The account the chart pass holds: the totals its change of center or company calls for,
  // then its sums and its block.
  void account_into_report(const ledger::ChartPass& chart);

  // The end of the report once the accounts are done: the last center and company totals, the
  // grand totals, a note line when the chart ran out before its end record, "End of Report"
  // and, on the printer, the bytes 27 54 65 and a line end. `last`: the company of the last
  // account printed (a totals page shows it). With no account in the report one page header,
  // with no company, comes first.
  void end_of_pass(ledger::Company last, ledger::ChartEnd end);

 private:
  void start_page(ledger::Company company);
  void end_page();
  void new_page_for_totals(ledger::Company last);
  void print_window_totals(TotalsLevel level, ledger::Company last, bool closing_check = true);
  void totals_on_room(TotalsLevel level, ledger::Company last);

  Run& run_;
  ThreeMonthReport& report_;
  ThreeMonthPages pages_;
  ledger::SpreadsheetWriter<WindowAmounts> writer_;
};

// The account pass, from the first record already read to "End of Report": each account the
// chart pass hands over, after the center and company totals its break calls for, added into
// the totals and printed as its block; at the end the last totals and the grand totals. With
// hard copy each record is read with the console current (its progress line on the screen) and
// handled on the printer.
void run_window_pass(Run& run, ThreeMonthReport& report, ledger::ChartPass& chart);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_PASS_H_
