#include "spread12/layout.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "framework/masked_row.h"
#include "framework/report_texts.h"
#include "ledger/report_stops.h"

namespace tv::spread12 {

namespace stops = ledger::stops::twelve_month;

namespace {

constexpr std::string_view kTotalsHeading = "-Totals-";
constexpr std::string_view kCenterLabel = "Center ";
constexpr std::string_view kTwoSpaces = "  ";

constexpr int kTitleCol = 13;
constexpr ledger::RunDateColumns kRunDateColumns{.run_date = 11,
                                                 .company_label = 54,
                                                 .company_number = 66,
                                                 .company_name = 69,
                                                 .page_label = 121,
                                                 .page_text = "Page",
                                                 .page_number = 125};
constexpr int kFirstMonthCol = 26;
constexpr int kMonthColStep = 8;
constexpr int kTotalsHeadingCol = 120;
constexpr int kRemarkCol = 25;
constexpr int kPlanOnlyAccountCol = 25;
constexpr int kPlanOnlyCenterCol = 33;

constexpr std::string_view kSeparatorHalf =
    "---------------------------------------------------------------";
constexpr std::string_view kSeparatorLast = "-";

// An account row under its mask: the string items, then the twelve period amounts and, when
// `total` is given, the row total.
void print_account_row(Output& out, const MaskedRow& row,
                       std::initializer_list<std::string_view> texts,
                       const std::array<Tally, 12>& periods, const Tally* total) {
  std::array<const Tally*, 13> amounts{};
  for (size_t i = 0; i < periods.size(); ++i) amounts[i] = &periods[i];
  amounts.back() = total;
  row.print(out, texts, std::span(amounts.data(), periods.size() + (total != nullptr ? 1 : 0)));
}

void print_separator(Output& out) {
  out.text(kSeparatorHalf);
  out.text(kSeparatorHalf);
  out.line(kSeparatorLast);
}

// A row's two lines and the separator; `label` is placed first when not empty.
void print_totals_row(Output& out, const MaskedRow& first, const MaskedRow& second,
                      std::string_view label, const std::array<Tally, 12>& periods,
                      const Tally* total) {
  const auto& p = periods;
  const std::array<const Tally*, 7> odd{&p[0], &p[2], &p[4], &p[6], &p[8], &p[10], total};
  const std::span<const Tally* const> first_amounts(odd.data(), total != nullptr ? 7 : 6);
  if (label.empty()) {
    first.print(out, {}, first_amounts);
  } else {
    first.print(out, {label}, first_amounts);
  }
  const std::array<const Tally*, 6> even{&p[1], &p[3], &p[5], &p[7], &p[9], &p[11]};
  second.print(out, {}, even);
  print_separator(out);
}

}  // namespace

void send_printer_codes(Output& out, const std::array<int, 4>& codes) {
  std::string bytes;
  for (int code : codes) bytes += static_cast<char>(static_cast<unsigned char>(code));
  out.raw(bytes);
  out.end_line();
}

void print_page_header(Output& out, TwelveMonthReport& report, HeaderCompany company) {
  const ledger::PageHeading& heading = report.heading;
  ++report.page_number;
  report.line_count = 0;
  out.tab(kTitleCol);
  out.line(ledger::spreadsheet_title(report.account_scope));
  out.line(heading.report_title);
  if (!report.full_size) send_printer_codes(out, report.condensed_codes);
  ledger::print_run_date_line(out, kRunDateColumns, heading.run_date, company, report.page_number);
  out.text(kDescriptionColumnHead);
  for (size_t c = 0; c < heading.month_heading.size(); ++c) {
    out.tab(kFirstMonthCol + kMonthColStep * static_cast<int>(c));
    out.text(heading.month_heading[c]);
  }
  out.tab(kTotalsHeadingCol);
  out.line(kTotalsHeading);
  report.line_count = 4;
}

void eject_page(Output& out, const TwelveMonthReport& report) {
  const int last = (report.full_size ? stops::kFullSizePageLines : stops::kCondensedPageLines) - 1;
  for (int counter = report.line_count; counter <= last; ++counter) out.end_line();
}

void start_new_page(Output& out, TwelveMonthReport& report, HeaderCompany company) {
  eject_page(out, report);
  if (!report.full_size) send_printer_codes(out, report.normal_codes);
  print_page_header(out, report, company);
}

void TwelveMonthPages::print_account_block(const ledger::AccountRecord& account,
                                           const Level& rows) {
  Output& out = out_;
  TwelveMonthReport& report = report_;
  const ledger::AccountRecord& a = account;
  const PrintMasks& masks = *report.masks;

  out.text(a.description);
  if (report.all_balances()) {
    out.tab(kRemarkCol);
    out.text(a.remark);
  } else {
    out.tab(kPlanOnlyAccountCol);
    out.text(a.account_no);
    out.tab(kPlanOnlyCenterCol);
    out.text(kCenterLabel);
    out.text(a.center);
    out.text(kTwoSpaces);
    out.text(a.remark);
  }
  out.end_line();

  // The account's own rows hold its amounts exactly, in cents where they are whole cents.
  print_account_row(out, masks.plan, {a.company_no, a.drcr_flag}, rows.plan.period,
                    &rows.plan.total);
  if (!report.all_balances()) {
    report.line_count += 2;
    return;
  }
  print_account_row(out, masks.encumbrance, {a.center}, rows.encumbrance.period,
                    &rows.encumbrance.total);
  print_account_row(out, masks.actual, {a.account_no}, rows.actual.period, &rows.actual.total);
  print_account_row(out, masks.variance, {}, rows.variance.period, &rows.variance.total);
  print_account_row(out, masks.ytd_variance, {}, rows.ytd_variance, nullptr);
  report.line_count += 6;
}

void TwelveMonthPages::print_totals_block(ledger::TotalsLevel level, const Level& totals) {
  Output& out = out_;
  TwelveMonthReport& report = report_;
  const PrintMasks& masks = *report.masks;
  const std::string_view label = ledger::kTotalsBlockLabels[static_cast<size_t>(level)];
  out.end_line();
  print_totals_row(out, masks.totals_plan, masks.totals_second, label, totals.plan.period,
                   &totals.plan.total);
  if (!report.all_balances()) {
    report.line_count += 4;
    return;
  }
  print_totals_row(out, masks.totals_encumbrance, masks.totals_second, {},
                   totals.encumbrance.period, &totals.encumbrance.total);
  print_totals_row(out, masks.totals_actual, masks.totals_second, {}, totals.actual.period,
                   &totals.actual.total);
  print_totals_row(out, masks.totals_variance, masks.totals_second, {}, totals.variance.period,
                   &totals.variance.total);
  print_totals_row(out, masks.totals_ytd_variance, masks.totals_second, {}, totals.ytd_variance,
                   nullptr);
  report.line_count += 16;
}

}  // namespace tv::spread12
