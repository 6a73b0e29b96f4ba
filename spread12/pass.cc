#include "spread12/pass.h"

#include <array>
#include <string>

#include "base/error.h"
#include "framework/error_trap.h"
#include "framework/report_texts.h"
#include "ledger/report_stops.h"
#include "spread12/layout.h"

namespace tv::spread12 {

namespace stops = ledger::stops::twelve_month;

namespace {

constexpr std::string_view kCenterTotals = " Center";
constexpr std::string_view kCompanyTotals = "Company";
constexpr std::string_view kGrandTotals = "  Grand";

// The grand totals start a new page in full size when the page holds at least this many lines.
constexpr int kGrandTotalsNewPageAt = 41;
// A block starts a new page when the page holds more lines than these.
constexpr int kFullSizeBreakAfter = 40;
constexpr int kCondensedBreakAfter = 64;

// The export shows the amounts as the report prints them: in whole units.
constexpr int kWholeUnits = 0;

constexpr int kStepCenterBreak = 2410;
constexpr int kStepCompanyBreak = 2420;
constexpr int kStepEndOfReport = 2440;

// A new page when the page is past its break line (40 full size, 64 condensed).
void page_check(Output& out, TwelveMonthReport& report, HeaderCompany company) {
  const int break_after = report.full_size ? kFullSizeBreakAfter : kCondensedBreakAfter;
  if (report.line_count > break_after) start_new_page(out, report, company);
}

// The account's block as export rows, from the amounts its printed block shows.
void export_account_block(ExportRows& rows, TwelveMonthReport& report,
                          const ledger::ChartPass& chart) {
  if (!rows.on()) return;
  ledger::SpreadsheetRows& exported = report.exported;
  const Level& r = report.account_rows;
  exported.begin_account(rows, chart.account(), chart.company());
  exported.account_row(rows, ledger::kPlanRow, r.plan.period, &r.plan.total);
  if (!report.all_balances()) return;
  exported.account_row(rows, ledger::kEncumbranceRow, r.encumbrance.period, &r.encumbrance.total);
  exported.account_row(rows, ledger::kActualRow, r.actual.period, &r.actual.total);
  exported.account_row(rows, ledger::kVarianceRow, r.variance.period, &r.variance.total);
  exported.account_row(rows, ledger::kYtdVarianceRow, r.ytd_variance, nullptr);
}

// A totals block as export rows at `level`, from the amounts the printed block shows.
void export_totals_block(ExportRows& rows, TwelveMonthReport& report, RowLevel level,
                         const Level& totals) {
  if (!rows.on()) return;
  ledger::SpreadsheetRows& exported = report.exported;
  exported.totals_row(rows, level, ledger::kPlanRow, totals.plan.period, &totals.plan.total);
  if (!report.all_balances()) return;
  exported.totals_row(rows, level, ledger::kEncumbranceRow, totals.encumbrance.period,
                      &totals.encumbrance.total);
  exported.totals_row(rows, level, ledger::kActualRow, totals.actual.period, &totals.actual.total);
  exported.totals_row(rows, level, ledger::kVarianceRow, totals.variance.period,
                      &totals.variance.total);
  exported.totals_row(rows, level, ledger::kYtdVarianceRow, totals.ytd_variance, nullptr);
}

void clear_level(Level& level) {
  level = Level{};
}

// Center totals, then the center totals cleared.
void center_break(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart) {
  const StepMarker step(run, kStepCenterBreak);
  page_check(run.out, report, chart.last_company());
  print_totals_block(run.out, report, kCenterTotals, report.center);
  export_totals_block(run.export_rows, report, RowLevel::kCenterTotal, report.center);
  clear_level(report.center);
}

// The grand totals, on a new page in condensed type, or in full size when the page holds 41
// lines or more.
void print_grand_totals(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart) {
  const StepMarker step(run, stops::kStepGrandTotals);
  Level& grand = report.grand;
  ledger::sum_grand_totals(grand);
  if (!report.full_size || report.line_count >= kGrandTotalsNewPageAt) {
    start_new_page(run.out, report, chart.last_company());
  }
  print_totals_block(run.out, report, kGrandTotals, grand);
  export_totals_block(run.export_rows, report, RowLevel::kGrandTotal, grand);
}

// Company totals; at the end of the report the grand totals follow, otherwise a new page for
// the next company and the company totals cleared.
void company_break(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart) {
  const StepMarker step(run, kStepCompanyBreak);
  page_check(run.out, report, chart.last_company());
  print_totals_block(run.out, report, kCompanyTotals, report.company);
  export_totals_block(run.export_rows, report, RowLevel::kCompanyTotal, report.company);
  if (report.end_reached) {
    print_grand_totals(run, report, chart);
    return;
  }
  start_new_page(run.out, report, chart.company());
  clear_level(report.company);
}

// "End of Report", the Master file closed, the printer back to normal type and the end of job,
// all in the report's last step.
int end_of_report(Run& run, TwelveMonthReport& report, ledger::ChartEnd end) {
  const StepMarker step(run, kStepEndOfReport);
  if (end == ledger::ChartEnd::kRanOut) run.out.line(ledger::kChartCutOffNote);
  run.out.line(kEndOfReport);
  run.export_rows.end_table();
  run.files.close(ledger::kMasterFileNumber);
  if (!report.full_size) send_printer_codes(run.out, report.normal_codes);
  return ledger::end_spreadsheet_job(run, kExitNormal);
}

// The first page with the grand totals of zero, when no account went into the report.
void print_empty_report(Run& run, TwelveMonthReport& report) {
  const StepMarker step(run, stops::kStepGrandTotals);
  print_page_header(run.out, report, HeaderCompany{});
  print_totals_block(run.out, report, kGrandTotals, report.grand);
  export_totals_block(run.export_rows, report, RowLevel::kGrandTotal, report.grand);
}

}  // namespace

int end_report(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart) {
  report.end_reached = true;
  if (report.any_account) {
    center_break(run, report, chart);
    company_break(run, report, chart);
  } else {
    print_empty_report(run, report);
  }
  return end_of_report(run, report, chart.end());
}

void account_into_report(Run& run, TwelveMonthReport& report, const ledger::ChartPass& chart) {
  const StepMarker step(run, stops::kStepAccount);
  switch (chart.found_break()) {
    case ledger::Break::kFirst:
      print_page_header(run.out, report, chart.company());
      break;
    case ledger::Break::kCompany:
      center_break(run, report, chart);
      company_break(run, report, chart);
      break;
    case ledger::Break::kCenter:
      center_break(run, report, chart);
      break;
    case ledger::Break::kNone:
      break;
  }
  ledger::accumulate_account(report, chart.account(), report.all_balances());
  report.any_account = true;
  page_check(run.out, report, chart.company());
  print_account_block(run.out, report, chart.account());
  export_account_block(run.export_rows, report, chart);
}

void begin_export(Run& run, const TwelveMonthReport& report) {
  if (!run.export_rows.on()) return;
  run.export_rows.begin_table(
      ledger::spreadsheet_table(run.program.name, report.heading.month_heading, kWholeUnits));
}

}  // namespace tv::spread12
