#include "spread12/pass.h"

#include <array>
#include <string>

#include "base/error.h"
#include "framework/error_trap.h"
#include "ledger/report_stops.h"

namespace tv::spread12 {

namespace stops = ledger::stops::twelve_month;

namespace {

// The grand totals start a new page in full size when the page holds at least this many lines.
constexpr int kGrandTotalsNewPageAt = 41;
// A block starts a new page when the page holds more lines than these.
constexpr int kFullSizeBreakAfter = 40;
constexpr int kCondensedBreakAfter = 64;

// The report prints its amounts in whole units.
constexpr int kWholeUnits = 0;

constexpr int kStepCenterBreak = 2410;
constexpr int kStepCompanyBreak = 2420;
constexpr int kStepEndOfReport = 2440;

void clear_level(Level& level) {
  level = Level{};
}

}  // namespace

TwelveMonthPass::TwelveMonthPass(Run& run, TwelveMonthReport& report)
    : run_(run),
      report_(report),
      pages_(run.out, report),
      writer_(run, pages_,
              {.months = report.heading.month_heading,
               .places = kWholeUnits,
               .all_balances = report.all_balances()}) {}

// A new page when the page is past its break line (40 full size, 64 condensed).
void TwelveMonthPass::page_check(HeaderCompany company) {
  const int break_after = report_.full_size ? kFullSizeBreakAfter : kCondensedBreakAfter;
  if (report_.line_count > break_after) start_new_page(run_.out, report_, company);
}

// Center totals, then the center totals cleared.
void TwelveMonthPass::center_break(const ledger::ChartPass& chart) {
  const StepMarker step(run_, kStepCenterBreak);
  page_check(chart.last_company());
  writer_.totals_block(ledger::TotalsLevel::kCenter, report_.center);
  clear_level(report_.center);
}

// The grand totals, on a new page in condensed type, or in full size when the page holds 41
// lines or more.
void TwelveMonthPass::print_grand_totals(const ledger::ChartPass& chart) {
  const StepMarker step(run_, stops::kStepGrandTotals);
  Level& grand = report_.grand;
  ledger::sum_grand_totals(grand);
  if (!report_.full_size || report_.line_count >= kGrandTotalsNewPageAt) {
    start_new_page(run_.out, report_, chart.last_company());
  }
  writer_.totals_block(ledger::TotalsLevel::kGrand, grand);
}

// Company totals; at the end of the report the grand totals follow, otherwise a new page for
// the next company and the company totals cleared.
void TwelveMonthPass::company_break(const ledger::ChartPass& chart) {
  const StepMarker step(run_, kStepCompanyBreak);
  page_check(chart.last_company());
  writer_.totals_block(ledger::TotalsLevel::kCompany, report_.company);
  if (report_.end_reached) {
    print_grand_totals(chart);
    return;
  }
  start_new_page(run_.out, report_, chart.company());
  clear_level(report_.company);
}

// "End of Report", the Master file closed, the printer back to normal type and the end of job,
// all in the report's last step.
int TwelveMonthPass::end_of_report(ledger::ChartEnd end) {
  const StepMarker step(run_, kStepEndOfReport);
  if (end == ledger::ChartEnd::kRanOut) run_.out.line(ledger::kChartCutOffNote);
  writer_.end_of_report();
  run_.files.close(ledger::kMasterFileNumber);
  if (!report_.full_size) send_printer_codes(run_.out, report_.normal_codes);
  return ledger::end_spreadsheet_job(run_, kExitNormal);
}

// The first page with the grand totals of zero, when no account went into the report.
void TwelveMonthPass::print_empty_report() {
  const StepMarker step(run_, stops::kStepGrandTotals);
  print_page_header(run_.out, report_, HeaderCompany{});
  writer_.totals_block(ledger::TotalsLevel::kGrand, report_.grand);
}

int TwelveMonthPass::end_report(const ledger::ChartPass& chart) {
  report_.end_reached = true;
  if (report_.any_account) {
    center_break(chart);
    company_break(chart);
  } else {
    print_empty_report();
  }
  return end_of_report(chart.end());
}

void TwelveMonthPass::account_into_report(const ledger::ChartPass& chart) {
  const StepMarker step(run_, stops::kStepAccount);
  switch (chart.found_break()) {
    case ledger::Break::kFirst:
      print_page_header(run_.out, report_, chart.company());
      break;
    case ledger::Break::kCompany:
      center_break(chart);
      company_break(chart);
      break;
    case ledger::Break::kCenter:
      center_break(chart);
      break;
    case ledger::Break::kNone:
      break;
  }
  ledger::accumulate_account(report_, chart.account(), report_.all_balances());
  report_.any_account = true;
  page_check(chart.company());
  writer_.account_block(chart.account(), chart.company(), report_.account_rows);
}

}  // namespace tv::spread12
