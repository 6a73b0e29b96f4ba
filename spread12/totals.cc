/*
 * Adds each account of the sorted pass into its own rows and into the center, company and grand
 * levels, and prints the totals blocks as the breaks call for them. account_into_report drives one
 * account: breaks first, then accumulation, the page check and its block. A company break at the
 * end leads into the grand totals instead of a new page. For that reason end_report sets
 * end_reached before it triggers the last breaks. Every totals block needs report.masks to have
 * been compiled by the options dialog.
 */
#include "spread12/totals.h"

#include <array>
#include <string>

#include "framework/error.h"
#include "framework/menu.h"
#include "spread12/page_layout.h"

namespace tv::spread12 {

namespace {

constexpr std::string_view kCenterTotals = " Center";
constexpr std::string_view kCompanyTotals = "Company";
constexpr std::string_view kGrandTotals = "  Grand";
constexpr std::string_view kSeparatorHalf =
    "---------------------------------------------------------------";
constexpr std::string_view kSeparatorLast = "-";
constexpr std::string_view kNoEndRecord =
    "Note: the chart of accounts ended without its end record.";

// The grand totals start a new page in full size when the page holds at least this many lines.
constexpr int kGrandTotalsNewPageAt = 41;

constexpr int kStepAccount = 2400;
constexpr int kStepCenterBreak = 2410;
constexpr int kStepCompanyBreak = 2420;
constexpr int kStepGrandTotals = 2430;
constexpr int kStepEndOfReport = 2440;

// Resets every row of the level, including its totals and YTD variances, to default Tallies.
void clear_level(Level& level) {
  level = Level{};
}

// Adds one series of twelve amounts into the account's row and the three levels' rows.
void add_row(const std::array<Number, 12>& amounts, Row& account_row, Row& center, Row& company,
             Row& grand) {
  // The grand row's total is not added here; print_grand_totals rebuilds it from the grand
  // periods.
  account_row.total = Tally();
  for (size_t m = 0; m < 12; ++m) {
    const Tally amount(amounts[m]);
    account_row.period[m] = amount;
    account_row.total += amount;
    center.period[m] += amount;
    company.period[m] += amount;
    grand.period[m] += amount;
  }
  center.total += account_row.total;
  company.total += account_row.total;
}

void print_separator(Output& out) {
  out.text(kSeparatorHalf);
  out.text(kSeparatorHalf);
  out.line(kSeparatorLast);
}

// A row's two lines and the separator; `label` is placed first when not empty.
void print_totals_row(Output& out, const EditMask& first, const EditMask& second,
                      std::string_view label, const std::array<Tally, 12>& periods,
                      const Tally* total) {
  const auto& p = periods;
  const MaskItem row_total = total != nullptr ? total->mask_item() : MaskItem(Number());
  std::array<MaskItem, 8> items{MaskItem(label),   p[0].mask_item(), p[2].mask_item(),
                                p[4].mask_item(),  p[6].mask_item(), p[8].mask_item(),
                                p[10].mask_item(), row_total};
  // Without a label, the label item is skipped; without a total, the trailing placeholder is not
  // passed. A labelled plan row takes 8 items, while the unlabelled YTD row takes 6: periods 1, 3,
  // ..., 11.
  const size_t skip = label.empty() ? 1 : 0;
  const size_t count = (total != nullptr ? 8 : 7) - skip;
  out.masked(first, items.data() + skip, count);
  out.masked(second, {p[1].mask_item(), p[3].mask_item(), p[5].mask_item(), p[7].mask_item(),
                      p[9].mask_item(), p[11].mask_item()});
  print_separator(out);
}

void end_of_report(Run& run, TwelveMonthReport& report, bool without_end_record) {
  run.step = kStepEndOfReport;
  if (without_end_record) run.out.line(kNoEndRecord);
  run.out.line(kEndOfReport);
  // Closing the Master file and clearing master_open go together, so the flag matches the file.
  run.files.close(ledger::kMasterFileNumber);
  report.master_open = false;
  // Condensed type ends with the printer's normal codes; full size sends none.
  if (!report.full_size) send_printer_codes(run.out, run.control.normal_codes);
}

}  // namespace

void end_report(Run& run, TwelveMonthReport& report, bool without_end_record) {
  // This is set first, because company_break checks it and then prints the grand totals rather
  // than starting a page for a next company.
  report.end_reached = true;
  // Every account that goes in sets center_pending, so it is false here only when none did.
  if (report.center_pending) {
    center_break(run, report);
    company_break(run, report);
  } else {
    // No account went into the report: its first page with the grand totals of zero.
    run.step = kStepGrandTotals;
    print_page_header(run, report, HeaderCompany::kNone);
    print_totals_block(run, report, kGrandTotals, report.grand);
  }
  end_of_report(run, report, without_end_record);
}

void accumulate_account(TwelveMonthReport& report) {
  const ledger::AccountRecord& a = report.account;
  Level& rows = report.account_rows;
  rows = Level{};
  add_row(a.plan, rows.plan, report.center.plan, report.company.plan, report.grand.plan);
  // Plan only stops after the plan row; the levels' other rows keep what they had.
  if (!report.all_balances()) return;
  add_row(a.encumbrance, rows.encumbrance, report.center.encumbrance, report.company.encumbrance,
          report.grand.encumbrance);
  add_row(a.actual, rows.actual, report.center.actual, report.company.actual, report.grand.actual);
  // running carries the year-to-date variance. With plan 100, encumbrance 10 and actual 80 in
  // period 1, the variance is -10. With plan 100, encumbrance 0 and actual 120 in period 2, it is
  // +20, and running becomes 10.
  Tally running;
  for (size_t m = 0; m < 12; ++m) {
    const Tally variance =
        (rows.encumbrance.period[m] + rows.actual.period[m]) - rows.plan.period[m];
    running += variance;
    rows.variance.period[m] = variance;
    rows.ytd_variance[m] = running;
    report.center.variance.period[m] += variance;
    report.company.variance.period[m] += variance;
    report.grand.variance.period[m] += variance;
    report.center.ytd_variance[m] += running;
    report.company.ytd_variance[m] += running;
    report.grand.ytd_variance[m] += running;
  }
  // The variance row total is the last running value, the sum of all twelve variances; the grand
  // variance total is left to print_grand_totals.
  rows.variance.total = running;
  report.center.variance.total += running;
  report.company.variance.total += running;
}

void account_into_report(Run& run, TwelveMonthReport& report) {
  run.step = kStepAccount;
  const ledger::AccountRecord& a = report.account;
  // compare judges the account against the last one recorded by went_in below. A company change
  // closes the center first and then the company, and the company break also starts the new
  // company's page.
  switch (report.breaks.compare(a)) {
    case ledger::Break::kFirst:
      print_page_header(run, report, HeaderCompany::kCurrentAccount);
      break;
    case ledger::Break::kCompany:
      center_break(run, report);
      company_break(run, report);
      break;
    case ledger::Break::kCenter:
      center_break(run, report);
      break;
    case ledger::Break::kNone:
      break;
  }
  // The breaks set their own step numbers, so the account's step is set again.
  run.step = kStepAccount;
  accumulate_account(report);
  report.breaks.went_in(a);
  report.previous_company_name = report.company_name;
  // These mark that the center and company levels now hold amounts still to be printed.
  report.center_pending = true;
  report.company_pending = true;
  page_check(run, report, HeaderCompany::kCurrentAccount);
  print_account_block(run.out, report);
}

void print_totals_block(Run& run, TwelveMonthReport& report, std::string_view label,
                        const Level& level) {
  const PrintMasks& masks = *report.masks;
  run.out.end_line();
  print_totals_row(run.out, masks.totals_plan, masks.totals_second, label, level.plan.period,
                   &level.plan.total);
  if (!report.all_balances()) {
    // Plan only: the empty line, the plan row's two lines and its separator make 4.
    report.line_count += 4;
    return;
  }
  print_totals_row(run.out, masks.totals_encumbrance, masks.totals_second, {},
                   level.encumbrance.period, &level.encumbrance.total);
  print_totals_row(run.out, masks.totals_actual, masks.totals_second, {}, level.actual.period,
                   &level.actual.total);
  print_totals_row(run.out, masks.totals_variance, masks.totals_second, {}, level.variance.period,
                   &level.variance.total);
  print_totals_row(run.out, masks.totals_ytd_variance, masks.totals_second, {}, level.ytd_variance,
                   nullptr);
  // All balances: one empty line plus five rows of three lines each make 16.
  report.line_count += 16;
}

void center_break(Run& run, TwelveMonthReport& report) {
  run.step = kStepCenterBreak;
  page_check(run, report, HeaderCompany::kLastPrinted);
  print_totals_block(run, report, kCenterTotals, report.center);
  clear_level(report.center);
  report.center_pending = false;
}

void company_break(Run& run, TwelveMonthReport& report) {
  run.step = kStepCompanyBreak;
  page_check(run, report, HeaderCompany::kLastPrinted);
  print_totals_block(run, report, kCompanyTotals, report.company);
  // At the end, the company level is not cleared and no new page starts; the grand totals follow
  // at once.
  if (report.end_reached) {
    print_grand_totals(run, report);
    return;
  }
  start_new_page(run, report, HeaderCompany::kCurrentAccount);
  clear_level(report.company);
  report.company_pending = false;
}

void print_grand_totals(Run& run, TwelveMonthReport& report) {
  run.step = kStepGrandTotals;
  Level& grand = report.grand;
  for (Row* row : {&grand.plan, &grand.encumbrance, &grand.actual, &grand.variance}) {
    // The totals are rebuilt from their periods because the account pass adds into grand periods
    // only. The YTD variance row has no total and is skipped.
    row->total = Tally();
    for (const Tally& amount : row->period) row->total += amount;
  }
  // Condensed type always takes a new page; full size takes one only once line_count has reached
  // kGrandTotalsNewPageAt.
  if (!report.full_size || report.line_count >= kGrandTotalsNewPageAt) {
    start_new_page(run, report, HeaderCompany::kLastPrinted);
  }
  print_totals_block(run, report, kGrandTotals, grand);
}

}  // namespace tv::spread12
