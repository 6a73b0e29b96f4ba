#include "spread3/pass.h"

#include <span>
#include <string_view>

#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/output.h"
#include "ledger/report_stops.h"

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

// The report prints its amounts in dollars and cents.
constexpr int kCents = 2;

// The columns of the report's blocks: the window's three month headings.
ledger::SpreadsheetColumns window_columns(const ThreeMonthReport& report) {
  return {.months = std::span<const std::string_view>(report.heading.month_heading)
                        .subspan(static_cast<size_t>(report.window_start - 1), kWindowMonths),
          .places = kCents,
          .all_balances = report.all_balances()};
}

}  // namespace

WindowPass::WindowPass(Run& run, ThreeMonthReport& report)
    : run_(run),
      report_(report),
      pages_(run.out, report),
      writer_(run, pages_, window_columns(report)) {}

void WindowPass::start_page(ledger::Company company) {
  const StepMarker step(run_, kStepStartPage);
  start_window_page(run_.out, report_, company);
}

// Ends the current page: on the screen the "Press 'return' to continue " pause and a cleared
// screen; on the printer empty lines to the end of the form.
void WindowPass::end_page() {
  const StepMarker step(run_, kStepEndPage);
  if (!report_.hard_copy) {
    ask_line(run_, kContinuePrompt);
    clear_screen(run_.console);
    return;
  }
  eject_window_page(run_.out, report_);
}

// A new page for a totals block shows the company of the last account printed.
void WindowPass::new_page_for_totals(ledger::Company last) {
  end_page();
  start_page(last);
}

// One totals block for `level`, its totals passed on to the next level up and cleared, then,
// when `closing_check`, a new page with the last printed company if the page is full. Printed
// center totals pass into the company totals and printed company totals into the grand
// totals, so each level always holds the exact sum of the accounts added since it was last
// printed. The totals are passed on under the totals' own step, before any new page.
void WindowPass::print_window_totals(TotalsLevel level, ledger::Company last, bool closing_check) {
  StepMarker step(run_, stops::kStepTotals);
  WindowAmounts& t = report_.level(level);
  make_sums(t);
  writer_.totals_block(level, t);
  ledger::pass_on(report_.totals, level);
  if (closing_check && report_.page_full()) new_page_for_totals(last);
}

void WindowPass::totals_on_room(TotalsLevel level, ledger::Company last) {
  if (report_.page_full()) new_page_for_totals(last);
  print_window_totals(level, last);
}

void WindowPass::account_into_report(const ledger::ChartPass& chart) {
  StepMarker step(run_, stops::kStepAccount);
  const ledger::Break found = chart.found_break();
  const ledger::Company last = chart.last_company();
  if (found == ledger::Break::kFirst) {
    start_page(chart.company());
  } else if (found != ledger::Break::kNone) {
    totals_on_room(TotalsLevel::kCenter, last);
    if (found == ledger::Break::kCompany) {
      if (report_.page_full()) new_page_for_totals(last);
      // Every company after the first begins on exactly one new page, so the company totals
      // leave out their own closing page check.
      print_window_totals(TotalsLevel::kCompany, last, false);
      end_page();
      start_page(chart.company());
    }
  }
  const WindowAmounts amounts =
      window_amounts(chart.account(), report_.window_start, report_.all_balances());
  // With plan only the other rows are zero and add nothing.
  add_months(report_.level(TotalsLevel::kCenter), amounts);

  if (report_.page_full()) {
    end_page();
    start_page(chart.company());
  }
  step.next(kStepBlock);
  writer_.account_block(chart.account(), chart.company(), amounts);
}

void WindowPass::end_of_pass(ledger::Company last, ledger::ChartEnd end) {
  const StepMarker step(run_, kStepEndOfReport);
  // With no account in the report no page has begun: the totals of zero still get one page
  // header, with no company.
  if (report_.page_number == 0) start_page(ledger::Company{});
  totals_on_room(TotalsLevel::kCenter, last);
  totals_on_room(TotalsLevel::kCompany, last);
  // The grand totals begin a new page already when the page holds exactly page_size lines.
  if (report_.line_count >= report_.page_size) new_page_for_totals(last);
  print_window_totals(TotalsLevel::kGrand, last);

  if (end == ledger::ChartEnd::kRanOut) run_.out.line(ledger::kChartCutOffNote);
  writer_.end_of_report();
  if (report_.hard_copy) {
    run_.out.raw(kReportEndBytes);
    run_.out.end_line();
  }
}

void run_window_pass(Run& run, ThreeMonthReport& report, ledger::ChartPass& chart) {
  const StepMarker step(run, kStepNextSorted);
  // The accounts from here on convert only the amounts the window shows.
  chart.read_amounts(window_amounts_read(report.window_start, report.all_balances()));
  WindowPass pass(run, report);
  for (;;) {
    // The progress line stays on the screen while the report goes to the printer.
    const bool more = chart.next(run, report.hard_copy);
    if (report.hard_copy) run.out.select_printer();
    if (!more) break;
    pass.account_into_report(chart);
  }
  pass.end_of_pass(chart.last_company(), chart.end());
}

}  // namespace tv::spread3
