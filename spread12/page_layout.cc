/*
 * Prints the twelve-month report's pages: headers with title, company line and month columns, page
 * ejects padded with line ends, and account blocks whose rows go through edit masks.
 * report.line_count ties them together: the header sets it to 4, each block adds 2 or 6, and
 * page_check starts a new page once it passes the break line. The masks and month heading must be
 * built before anything prints.
 */
#include "spread12/page_layout.h"

#include <array>
#include <string>
#include <utility>

#include "framework/edit_mask.h"
#include "framework/startup.h"

namespace tv::spread12 {

namespace {

constexpr std::string_view kDebitOnlyTitle = "Summary of all Expense (Debit) Chart of Accounts";
constexpr std::string_view kAllAccountsTitle = "Summary of all Debit and Credit Chart of Accounts";
constexpr std::string_view kRunDate = "Run Date:";
constexpr std::string_view kCompanyNo = "Company No.";
constexpr std::string_view kPage = "Page";
constexpr std::string_view kDescriptionHeading = "------Description------";
constexpr std::string_view kTotalsHeading = "-Totals-";
constexpr std::string_view kCenterLabel = "Center ";
constexpr std::string_view kTwoSpaces = "  ";

constexpr int kTitleCol = 13;
constexpr int kRunDateCol = 11;
constexpr int kCompanyNoCol = 54;
constexpr int kCompanyNumberCol = 66;
constexpr int kCompanyNameCol = 69;
constexpr int kPageCol = 121;
constexpr int kPageNumberCol = 125;
constexpr int kFirstMonthCol = 26;
constexpr int kMonthColStep = 8;
constexpr int kTotalsHeadingCol = 120;
constexpr int kRemarkCol = 25;
constexpr int kPlanOnlyAccountCol = 25;
constexpr int kPlanOnlyCenterCol = 33;

constexpr size_t kMostRowItems = 15;  // two strings, twelve periods and the total

// An account row under its mask: the string items, then the twelve period amounts and, when
// `total` is given, the row total.
void print_account_row(Output& out, const EditMask& mask,
                       std::initializer_list<std::string_view> texts,
                       const std::array<Tally, 12>& periods, const Tally* total) {
  // row_items gathers the texts first, then the periods, then the total when it is non-null, so
  // that order must match the mask's fields.
  const RowItems<kMostRowItems> row = row_items<kMostRowItems>(texts, periods, total);
  out.masked(mask, row.items.data(), row.count);
}

}  // namespace

void build_month_heading(Run& run, TwelveMonthReport& report) {
  report.month_heading = fiscal_month_names(run.control.first_month);
}

void build_print_masks(TwelveMonthReport& report) {
  report.masks.emplace();
}

void send_printer_codes(Output& out, const std::array<int, 4>& codes) {
  std::string bytes;
  // Each int code is sent as a single byte, through unsigned char so that values above 127 keep
  // their byte value.
  for (int code : codes) bytes += static_cast<char>(static_cast<unsigned char>(code));
  out.raw(bytes);
  out.end_line();
}

void print_page_header(Run& run, TwelveMonthReport& report, HeaderCompany company) {
  Output& out = run.out;
  ++report.page_number;
  report.line_count = 0;
  out.tab(kTitleCol);
  out.line(report.account_scope == AccountScope::kDebitOnly ? kDebitOnlyTitle : kAllAccountsTitle);
  out.line(run.control.report_title);
  // In condensed type the condensed codes go out on every header after the two title lines,
  // because start_new_page sends the normal codes just before.
  if (!report.full_size) send_printer_codes(run.out, run.control.condensed_codes);

  // With HeaderCompany::kNone neither branch runs, so the company number and name print empty.
  std::string_view number;
  std::string_view name;
  if (company == HeaderCompany::kCurrentAccount) {
    number = report.account.company_no;
    name = report.company_name;
  } else if (company == HeaderCompany::kLastPrinted) {
    number = report.breaks.last_company();
    name = report.previous_company_name;
  }
  out.text(kRunDate);
  out.tab(kRunDateCol);
  out.text(run.run_date);
  out.tab(kCompanyNoCol);
  out.text(kCompanyNo);
  out.tab(kCompanyNumberCol);
  out.text(number);
  out.tab(kCompanyNameCol);
  out.text(name);
  out.tab(kPageCol);
  out.text(kPage);
  out.tab(kPageNumberCol);
  out.number_last(Number::from_int(report.page_number));
  out.end_line();

  out.text(kDescriptionHeading);
  for (size_t c = 0; c < report.month_heading.size(); ++c) {
    // Each month starts 8 columns after the previous one: the first at 26, the third (c = 2) at
    // 42.
    out.tab(kFirstMonthCol + kMonthColStep * static_cast<int>(c));
    out.text(report.month_heading[c]);
  }
  out.tab(kTotalsHeadingCol);
  out.line(kTotalsHeading);
  report.line_count = 4;
}

void eject_page(Output& out, const TwelveMonthReport& report) {
  // In full size last is 65, so with line_count 30 the loop sends 36 line ends (30 through 65).
  const int last = (report.full_size ? kFullSizePageLines : kCondensedPageLines) - 1;
  for (int counter = report.line_count; counter <= last; ++counter) out.end_line();
}

void start_new_page(Run& run, TwelveMonthReport& report, HeaderCompany company) {
  eject_page(run.out, report);
  // After the eject the normal codes go out, and print_page_header sends the condensed codes
  // again.
  if (!report.full_size) send_printer_codes(run.out, run.control.normal_codes);
  print_page_header(run, report, company);
}

void page_check(Run& run, TwelveMonthReport& report, HeaderCompany company) {
  const int break_after = report.full_size ? kFullSizeBreakAfter : kCondensedBreakAfter;
  // The test is strictly greater: a full-size page holding exactly 40 lines still takes the next
  // block, while 41 starts a new page.
  if (report.line_count > break_after) start_new_page(run, report, company);
}

void print_account_block(Output& out, TwelveMonthReport& report) {
  const ledger::AccountRecord& a = report.account;
  const PrintMasks& masks = *report.masks;
  const Level& rows = report.account_rows;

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
  // Plan only stops after the description and plan lines, which count as 2.
  if (!report.all_balances()) {
    report.line_count += 2;
    return;
  }
  print_account_row(out, masks.encumbrance, {a.center}, rows.encumbrance.period,
                    &rows.encumbrance.total);
  print_account_row(out, masks.actual, {a.account_no}, rows.actual.period, &rows.actual.total);
  print_account_row(out, masks.variance, {}, rows.variance.period, &rows.variance.total);
  // YTD variance has no row total, so its mask takes only the twelve period fields.
  print_account_row(out, masks.ytd_variance, {}, rows.ytd_variance, nullptr);
  report.line_count += 6;
}

}  // namespace tv::spread12
