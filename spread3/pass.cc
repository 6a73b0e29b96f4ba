#include "spread3/pass.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/output.h"
#include "framework/report_texts.h"
#include "ledger/report_stops.h"
#include "spread3/layout.h"

namespace tv::spread3 {

namespace stops = ledger::stops::window;

namespace {

// Sent to the printer after the last line of the report.
constexpr std::string_view kReportEndBytes = "\x1b\x36\x41";
// The pause at the end of a page on the screen.
constexpr std::string_view kContinuePrompt = "Press 'return' to continue ";

constexpr int kStepStartPage = 3400;
constexpr int kStepEndPage = 3410;
constexpr int kStepBlock = 3420;
constexpr int kStepEndOfReport = 3520;

// The export shows the amounts as the report prints them: in dollars and cents.
constexpr int kCents = 2;

constexpr std::array<RowLevel, 3> kExportLevels = {RowLevel::kCenterTotal, RowLevel::kCompanyTotal,
                                                   RowLevel::kGrandTotal};

// The window months of a row, and its three-month sum as the row's total.
std::span<const Tally> window_months(const WindowRow& row) {
  return std::span<const Tally>(row).first(kWindowMonths);
}

// The export's table: its header row with the window's three month headings.
void begin_export(Run& run, const ThreeMonthReport& report) {
  if (!run.export_rows.on()) return;
  const auto months = std::span<const std::string_view>(report.heading.month_heading)
                          .subspan(static_cast<size_t>(report.window_start - 1), kWindowMonths);
  run.export_rows.begin_table(ledger::spreadsheet_table(run.program.name, months, kCents));
}

// An account's block as export rows, from the amounts its printed block shows.
void export_window_block(ExportRows& rows, ThreeMonthReport& report, const ledger::ChartPass& chart,
                         const WindowAmounts& amounts) {
  if (!rows.on()) return;
  ledger::SpreadsheetRows& exported = report.exported;
  exported.begin_account(rows, chart.account(), chart.company());
  exported.account_row(rows, ledger::kPlanRow, window_months(amounts.plan),
                       &amounts.plan[kSumColumn]);
  if (!report.all_balances()) return;
  for (const auto& [kind, row] : {std::pair{ledger::kEncumbranceRow, &amounts.encumbrance},
                                  std::pair{ledger::kActualRow, &amounts.actual},
                                  std::pair{ledger::kVarianceRow, &amounts.variance}}) {
    exported.account_row(rows, kind, window_months(*row), &(*row)[kSumColumn]);
  }
}

// A totals block as export rows, from the amounts the printed block shows.
void export_totals_block(ExportRows& rows, ThreeMonthReport& report, TotalsLevel level,
                         const WindowAmounts& totals) {
  if (!rows.on()) return;
  ledger::SpreadsheetRows& exported = report.exported;
  const RowLevel row_level = kExportLevels[static_cast<size_t>(level)];
  exported.totals_row(rows, row_level, ledger::kPlanRow, window_months(totals.plan),
                      &totals.plan[kSumColumn]);
  if (!report.all_balances()) return;
  for (const auto& [kind, row] : {std::pair{ledger::kEncumbranceRow, &totals.encumbrance},
                                  std::pair{ledger::kActualRow, &totals.actual},
                                  std::pair{ledger::kVarianceRow, &totals.variance}}) {
    exported.totals_row(rows, row_level, kind, window_months(*row), &(*row)[kSumColumn]);
  }
}

void start_page(Run& run, ThreeMonthReport& report, ledger::Company company) {
  const StepMarker step(run, kStepStartPage);
  start_window_page(run.out, report, company);
}

// Ends the current page: on the screen the "Press 'return' to continue " pause and a cleared
// screen; on the printer empty lines to the end of the form.
void end_page(Run& run, ThreeMonthReport& report) {
  const StepMarker step(run, kStepEndPage);
  if (!report.hard_copy) {
    ask_line(run, kContinuePrompt);
    clear_screen(run);
    return;
  }
  eject_window_page(run.out, report);
}

// A new page for a totals block shows the company of the last account printed.
void new_page_for_totals(Run& run, ThreeMonthReport& report, ledger::Company last) {
  end_page(run, report);
  start_page(run, report, last);
}

// One totals block for `level`, its totals passed on to the next level up and cleared, then,
// when `closing_check`, a new page with the last printed company if the page is full. Printed
// center totals pass into the company totals and printed company totals into the grand
// totals, so each level always holds the exact sum of the accounts added since it was last
// printed. The totals are passed on under the totals' own step, before any new page.
void print_window_totals(Run& run, ThreeMonthReport& report, TotalsLevel level,
                         ledger::Company last, bool closing_check = true) {
  StepMarker step(run, stops::kStepTotals);
  WindowAmounts& t = report.level(level);
  make_sums(t);
  print_totals_block(run.out, report, level, t);
  export_totals_block(run.export_rows, report, level, t);
  ledger::pass_on(report.totals, level);
  if (closing_check && report.page_full()) new_page_for_totals(run, report, last);
}

void totals_on_room(Run& run, ThreeMonthReport& report, TotalsLevel level, ledger::Company last) {
  if (report.page_full()) new_page_for_totals(run, report, last);
  print_window_totals(run, report, level, last);
}

// The account the chart pass holds: the totals its change of center or company calls for,
// then its sums and its block.
void account_into_report(Run& run, ThreeMonthReport& report, const ledger::ChartPass& chart) {
  StepMarker step(run, stops::kStepAccount);
  const ledger::Break found = chart.found_break();
  const ledger::Company last = chart.last_company();
  if (found == ledger::Break::kFirst) {
    start_page(run, report, chart.company());
  } else if (found != ledger::Break::kNone) {
    totals_on_room(run, report, TotalsLevel::kCenter, last);
    if (found == ledger::Break::kCompany) {
      if (report.page_full()) new_page_for_totals(run, report, last);
      // Every company after the first begins on exactly one new page, so the company totals
      // leave out their own closing page check.
      print_window_totals(run, report, TotalsLevel::kCompany, last, false);
      end_page(run, report);
      start_page(run, report, chart.company());
    }
  }
  const WindowAmounts amounts =
      window_amounts(chart.account(), report.window_start, report.all_balances());
  // With plan only the other rows are zero and add nothing.
  add_months(report.level(TotalsLevel::kCenter), amounts);

  if (report.page_full()) {
    end_page(run, report);
    start_page(run, report, chart.company());
  }
  step.next(kStepBlock);
  print_window_block(run.out, report, chart.account(), amounts);
  export_window_block(run.export_rows, report, chart, amounts);
}

}  // namespace

void end_of_pass(Run& run, ThreeMonthReport& report, ledger::Company last, ledger::ChartEnd end) {
  const StepMarker step(run, kStepEndOfReport);
  // With no account in the report no page has begun: the totals of zero still get one page
  // header, with no company.
  if (report.page_number == 0) start_page(run, report, ledger::Company{});
  totals_on_room(run, report, TotalsLevel::kCenter, last);
  totals_on_room(run, report, TotalsLevel::kCompany, last);
  // The grand totals begin a new page already when the page holds exactly page_size lines.
  if (report.line_count >= report.page_size) new_page_for_totals(run, report, last);
  print_window_totals(run, report, TotalsLevel::kGrand, last);

  if (end == ledger::ChartEnd::kRanOut) run.out.line(ledger::kChartCutOffNote);
  run.out.line(kEndOfReport);
  run.export_rows.end_table();
  if (report.hard_copy) {
    run.out.raw(kReportEndBytes);
    run.out.end_line();
  }
}

void run_window_pass(Run& run, ThreeMonthReport& report, ledger::ChartPass& chart) {
  const StepMarker step(run, kStepNextSorted);
  // The accounts from here on convert only the amounts the window shows.
  chart.read_amounts(window_amounts_read(report.window_start, report.all_balances()));
  begin_export(run, report);
  for (;;) {
    // The progress line stays on the screen while the report goes to the printer.
    const bool more = chart.next(run, report.hard_copy);
    if (report.hard_copy) run.out.select_printer();
    if (!more) break;
    account_into_report(run, report, chart);
  }
  end_of_pass(run, report, chart.last_company(), chart.end());
}

}  // namespace tv::spread3
