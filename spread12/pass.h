#ifndef TALLYVANE_SPREAD12_PASS_H_
#define TALLYVANE_SPREAD12_PASS_H_

#include "framework/run_state.h"
#include "ledger/chart_pass.h"
#include "ledger/spreadsheet_writer.h"
#include "spread12/layout.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The report's arithmetic, its breaks and its page decisions, as the chart pass hands over the
// accounts. Each step marks its number for the trap; each block goes once to the report's
// writer, which has the pages (layout.h) print it. `run` and `report` must outlive the pass,
// made once the report's questions are answered.
class TwelveMonthPass {
 public:
  TwelveMonthPass(Run& run, TwelveMonthReport& report);
  TwelveMonthPass(const TwelveMonthPass&) = delete;
  TwelveMonthPass& operator=(const TwelveMonthPass&) = delete;

  // The account the chart pass holds: the first page header or the center and company totals
  // its break calls for, the accumulation, the page check and its block.
  void account_into_report(const ledger::ChartPass& chart);

  // The report's end once the pass is over: the last center and company totals, the grand
  // totals (on a new page in condensed type, or in full size when the page holds 41 lines or
  // more), "End of Report", the Master file closed and, in condensed type, the printer back to
  // normal. With no account printed: the first page header (no company), the grand totals of
  // zero and "End of Report". A chart that ran out before its end record gets a note line
  // before "End of Report". Then the end of job; returns its exit status.
  int end_report(const ledger::ChartPass& chart);

 private:
  void center_break(const ledger::ChartPass& chart);
  void company_break(const ledger::ChartPass& chart);
  void print_grand_totals(const ledger::ChartPass& chart);
  void print_empty_report();
  int end_of_report(ledger::ChartEnd end);
  void page_check(HeaderCompany company);

  Run& run_;
  TwelveMonthReport& report_;
  TwelveMonthPages pages_;
  ledger::SpreadsheetWriter<Level> writer_;
};

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_PASS_H_
