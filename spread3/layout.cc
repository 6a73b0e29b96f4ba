#include "spread3/layout.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "framework/output.h"
#include "framework/report_texts.h"

namespace tv::spread3 {

namespace {

// Page header.
constexpr std::string_view kMonthHeadDashes = "---";
constexpr std::string_view kTotalsHead = "---Totals---";
// Printer control bytes around the header's title lines.
constexpr std::string_view kHeaderOpenBytes = "\x1d\x1f";
constexpr std::string_view kHeaderTitleEndByte = "\x1e";

// A printed page ends after this count of counted lines (with the two uncounted control lines
// of its header a page is 66 lines long).
constexpr int kLastPrinterLine = 63;

// Account block.
constexpr std::string_view kCenterWord = "Center ";
constexpr std::string_view kBlockSeparator =
    "====================================="
    "=====================================";

// The report's edit masks as the system gives them, each whole: an account block's four lines,
// then the totals block's four.
constexpr std::string_view kPlanMask =
    " Co# // DrCr://   Plan ########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kEncumbranceMask =
    " Center /...../ Encumbr########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kActualMask =
    " Account /..../ Actual ########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kVarianceMask =
    "                Varian ########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kTotalsPlanMask =
    "/...../ Totals Plan    ########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kTotalsEncumbranceMask =
    "               Encumbr ########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kTotalsActualMask =
    "               Actual  ########.##  ########.##  ########.##  ########.##";
constexpr std::string_view kTotalsVarianceMask =
    "               Varian  ########.##  ########.##  ########.##  ########.##";

// Columns of the page header and of an account block's first line.
constexpr int kTitleCol = 8;
constexpr ledger::RunDateColumns kRunDateColumns{.run_date = 11,
                                                 .company_label = 25,
                                                 .company_number = 37,
                                                 .company_name = 40,
                                                 .page_label = 68,
                                                 .page_text = "Page ",
                                                 .page_number = 0};
constexpr std::array<int, kWindowMonths> kMonthColumns{26, 39, 52};
constexpr int kTotalsHeadCol = 63;
constexpr int kBlockAccountCol = 25;
constexpr int kBlockCenterCol = 33;

// 74 "-": the line under each row of a totals block.
constexpr std::string_view kTotalsSeparator =
    "-------------------------------------"
    "-------------------------------------";

// A window row under its mask, after the leading string items the mask places first: the three
// months and their sum.
void print_row(Output& out, const MaskedRow& mask, std::initializer_list<std::string_view> strings,
               const WindowRow& row) {
  const std::array<const Tally*, 4> amounts{&row[0], &row[1], &row[2], &row[kSumColumn]};
  mask.print(out, strings, amounts);
}

}  // namespace

const WindowMasks& window_masks() {
  constexpr size_t kAmounts = kWindowMonths + 1;
  static const WindowMasks kMasks{
      MaskedRow(kPlanMask, 2, kAmounts),         MaskedRow(kEncumbranceMask, 1, kAmounts),
      MaskedRow(kActualMask, 1, kAmounts),       MaskedRow(kVarianceMask, 0, kAmounts),
      MaskedRow(kTotalsPlanMask, 1, kAmounts),   MaskedRow(kTotalsEncumbranceMask, 0, kAmounts),
      MaskedRow(kTotalsActualMask, 0, kAmounts), MaskedRow(kTotalsVarianceMask, 0, kAmounts),
  };
  return kMasks;
}

void start_window_page(Output& out, ThreeMonthReport& report, ledger::Company company) {
  const ledger::PageHeading& heading = report.heading;
  ++report.page_number;
  if (report.hard_copy) {
    out.raw(kHeaderOpenBytes);
    out.end_line();
  }
  report.line_count = 0;
  out.tab(kTitleCol);
  out.line(ledger::spreadsheet_title(report.account_scope));
  out.line(heading.report_title);
  if (report.hard_copy) {
    out.raw(kHeaderTitleEndByte);
    out.end_line();
  }
  ledger::print_run_date_line(out, kRunDateColumns, heading.run_date, company, report.page_number);
  out.text(kDescriptionColumnHead);
  for (int k = 0; k < kWindowMonths; ++k) {
    out.tab(kMonthColumns[k]);
    out.text(kMonthHeadDashes);
    out.text(heading.month_heading[report.window_start - 1 + k]);
    out.text(kMonthHeadDashes);
  }
  out.tab(kTotalsHeadCol);
  out.line(kTotalsHead);
  report.line_count = 4;
}

void eject_window_page(Output& out, const ThreeMonthReport& report) {
  for (int i = report.line_count; i <= kLastPrinterLine; ++i) out.end_line();
}

void ThreeMonthPages::print_account_block(const ledger::AccountRecord& account,
                                          const WindowAmounts& amounts) {
  Output& out = out_;
  const ThreeMonthReport& report = report_;
  const ledger::AccountRecord& a = account;
  const WindowMasks& masks = window_masks();

  out.text(a.description);
  out.tab(kBlockAccountCol);
  if (report.all_balances()) {
    out.end_line();
  } else {
    out.text(a.account_no);
    out.tab(kBlockCenterCol);
    out.text(kCenterWord);
    out.text(a.center);
    out.line("  ");
  }
  print_row(out, masks.plan, {a.company_no, a.drcr_flag}, amounts.plan);
  if (report.all_balances()) {
    print_row(out, masks.encumbrance, {a.center}, amounts.encumbrance);
    print_row(out, masks.actual, {a.account_no}, amounts.actual);
    print_row(out, masks.variance, {}, amounts.variance);
  }
  out.line(kBlockSeparator);
  report_.line_count += report.all_balances() ? 6 : 3;
}

void ThreeMonthPages::print_totals_block(TotalsLevel level, const WindowAmounts& totals) {
  Output& out = out_;
  ThreeMonthReport& report = report_;
  const WindowMasks& masks = window_masks();
  out.end_line();
  print_row(out, masks.totals_plan, {ledger::kTotalsBlockLabels[static_cast<int>(level)]},
            totals.plan);
  out.line(kTotalsSeparator);
  if (!report.all_balances()) {
    report.line_count += 3;
    return;
  }
  for (const auto& [mask, row] : {std::pair{&masks.totals_encumbrance, &totals.encumbrance},
                                  std::pair{&masks.totals_actual, &totals.actual},
                                  std::pair{&masks.totals_variance, &totals.variance}}) {
    print_row(out, *mask, {}, *row);
    out.line(kTotalsSeparator);
  }
  report.line_count += 9;
}

}  // namespace tv::spread3
