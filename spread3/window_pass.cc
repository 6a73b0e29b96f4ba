#include "spread3/window_pass.h"

#include <array>
#include <string>
#include <string_view>

#include "framework/menu.h"
#include "framework/output.h"
#include "spread3/window_layout.h"

namespace tv::spread3 {

namespace {

constexpr std::array<std::string_view, 3> kLevelLabels{" Center", "Company", "  Grand"};
// Sent to the printer after the last line of the report.
constexpr std::string_view kReportEndBytes = "\x1b\x36\x41";
// Closes a report whose key table ran out before the chart's end record.
constexpr std::string_view kNoEndRecordNote =
    "Note: the chart of accounts ended without its end record.";

constexpr int kStepAccount = 3500;
constexpr int kStepTotals = 3510;
constexpr int kStepEndOfReport = 3520;

TotalsLevel next_level(TotalsLevel level) {
  return level == TotalsLevel::kCenter ? TotalsLevel::kCompany : TotalsLevel::kGrand;
}

// A new page for a totals block shows the company of the last account printed.
void new_page_for_totals(Run& run, ThreeMonthReport& report) {
  end_window_page(run, report);
  start_window_page(run, report, report.last_company_no, report.last_company_name);
}

void totals_on_room(Run& run, ThreeMonthReport& report, TotalsLevel level) {
  if (report.page_full()) new_page_for_totals(run, report);
  print_window_totals(run, report, level);
}

// The window months of `row` into `sum`; the three-month sums of a level are made when it is
// printed.
void add_months(WindowRow& sum, const WindowRow& row) {
  for (int k = 0; k < kWindowMonths; ++k) sum[k] += row[k];
}

void add_months(WindowAmounts& sum, const WindowAmounts& amounts) {
  add_months(sum.plan, amounts.plan);
  add_months(sum.encumbrance, amounts.encumbrance);
  add_months(sum.actual, amounts.actual);
  add_months(sum.variance, amounts.variance);
}

void make_sum(WindowRow& row) {
  row[kSumColumn] = row[0] + row[1] + row[2];
}

// One account that goes into the report: the totals its change of center or company calls
// for, then its sums and its block.
void account_into_report(Run& run, ThreeMonthReport& report) {
  run.step = kStepAccount;
  const ledger::AccountRecord& a = report.account;
  const ledger::Break found = report.breaks.compare(a);
  if (found == ledger::Break::kFirst) {
    start_window_page(run, report, a.company_no, report.company_name);
  } else if (found != ledger::Break::kNone) {
    totals_on_room(run, report, TotalsLevel::kCenter);
    if (found == ledger::Break::kCompany) {
      if (report.page_full()) new_page_for_totals(run, report);
      // Every company after the first begins on exactly one new page, so the company totals
      // leave out their own closing page check.
      print_window_totals(run, report, TotalsLevel::kCompany, false);
      end_window_page(run, report);
      start_window_page(run, report, a.company_no, report.company_name);
    }
  }
  run.step = kStepAccount;
  report.amounts = window_amounts(a, report.window_start, report.all_balances());
  add_to_window_totals(report, report.amounts);
  report.breaks.went_in(a);

  print_window_block(run, report);
  report.last_company_no = a.company_no;
  report.last_company_name = report.company_name;
}

void end_of_pass(Run& run, ThreeMonthReport& report) {
  run.step = kStepEndOfReport;
  report.end_reached = true;
  // With no account in the report no page has begun: the totals of zero still get one page
  // header, with no company.
  if (report.page_number == 0) start_window_page(run, report, "", "");
  totals_on_room(run, report, TotalsLevel::kCenter);
  totals_on_room(run, report, TotalsLevel::kCompany);
  // The grand totals begin a new page already when the page holds exactly page_size lines.
  if (report.line_count >= report.page_size) new_page_for_totals(run, report);
  print_window_totals(run, report, TotalsLevel::kGrand);

  run.step = kStepEndOfReport;
  if (!report.has_account) run.out.line(kNoEndRecordNote);
  run.out.line(kEndOfReport);
  if (report.hard_copy) {
    run.out.raw(kReportEndBytes);
    run.out.end_line();
  }
}

}  // namespace

void add_to_window_totals(ThreeMonthReport& report, const WindowAmounts& amounts) {
  // With plan only the other rows of `amounts` are zero and add nothing.
  add_months(report.level(TotalsLevel::kCenter), amounts);
}

void print_window_totals(Run& run, ThreeMonthReport& report, TotalsLevel level,
                         bool closing_check) {
  run.step = kStepTotals;
  Output& out = run.out;
  const WindowMasks& masks = window_masks();
  WindowAmounts& t = report.level(level);
  for (WindowRow* row : {&t.plan, &t.encumbrance, &t.actual, &t.variance}) make_sum(*row);
  const WindowRow& plan = t.plan;

  out.end_line();
  out.masked(masks.totals_plan,
             {kLevelLabels[static_cast<int>(level)], plan[0].mask_item(), plan[1].mask_item(),
              plan[2].mask_item(), plan[kSumColumn].mask_item()});
  out.line(kTotalsSeparator);
  if (report.all_balances()) {
    for (const auto& [mask, row] : {std::pair{&masks.totals_encumbrance, &t.encumbrance},
                                    std::pair{&masks.totals_actual, &t.actual},
                                    std::pair{&masks.totals_variance, &t.variance}}) {
      out.masked(*mask, {(*row)[0].mask_item(), (*row)[1].mask_item(), (*row)[2].mask_item(),
                         (*row)[kSumColumn].mask_item()});
      out.line(kTotalsSeparator);
    }
    report.line_count += 9;
  } else {
    report.line_count += 3;
  }
  if (closing_check && report.page_full()) new_page_for_totals(run, report);
  // The center's sums pass into the company's, the company's into the grand totals: every
  // level holds the exact sum of the accounts added since it was last printed.
  if (level != TotalsLevel::kGrand) add_months(report.level(next_level(level)), t);
  t = WindowAmounts{};
}

void run_window_pass(Run& run, ThreeMonthReport& report) {
  for (;;) {
    run.step = kStepAccount;
    if (report.hard_copy) run.out.select_printer();
    if (!report.has_account || report.account.is_end()) break;
    if (!ledger::left_out(report.account, report.account_scope)) account_into_report(run, report);
    next_sorted_account(run, report);
  }
  end_of_pass(run, report);
}

}  // namespace tv::spread3
