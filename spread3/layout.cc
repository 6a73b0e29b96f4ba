#include "spread3/layout.h"

#include <algorithm>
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
constexpr std::string_view kTwoSpaces = "  ";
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

// A window row's amounts: the three months and their sum.
std::array<const Tally*, 4> row_amounts(const WindowRow& row) {
  return {&row[0], &row[1], &row[2], &row[kSumColumn]};
}

// An account's description line, on an Output or a LineCursor: both take the same items by the
// same rules.
template <typename Line>
void lay_description_line(Line& line, const ledger::AccountRecord& a, bool all_balances) {
  line.text(a.description);
  line.tab(kBlockAccountCol);
  if (!all_balances) {
    line.text(a.account_no);
    line.tab(kBlockCenterCol);
    line.text(kCenterWord);
    line.text(a.center);
    line.text(kTwoSpaces);
  }
  line.end_line();
}

// The most the description line takes: each tab at its most, every text whole.
size_t description_room(const ledger::AccountRecord& a, bool all_balances) {
  const size_t room =
      a.description.size() + LineCursor::tab_room(kBlockAccountCol) + LineCursor::kLineEndRoom;
  if (all_balances) return room;
  return room + a.account_no.size() + LineCursor::tab_room(kBlockCenterCol) + kCenterWord.size() +
         a.center.size() + kTwoSpaces.size();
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

namespace {

void lay_run_date(Output& out, const ledger::RunDateColumns& columns, std::string_view run_date,
                  ledger::Company company, int page_number) {
  ledger::print_run_date_line(out, columns, run_date, company, page_number);
}
void lay_run_date(LineCursor& line, const ledger::RunDateColumns& columns,
                  std::string_view run_date, ledger::Company company, int page_number) {
  ledger::lay_run_date_line(line, columns, run_date, company, page_number);
}

// The page header after the page number is raised, on an Output or a LineCursor: both take the
// same items by the same rules.
template <typename Line>
void lay_page_header(Line& line, const ThreeMonthReport& report, ledger::Company company) {
  const ledger::PageHeading& heading = report.heading;
  if (report.hard_copy) {
    line.text(kHeaderOpenBytes);
    line.end_line();
  }
  line.tab(kTitleCol);
  line.text(ledger::spreadsheet_title(report.account_scope));
  line.end_line();
  line.text(heading.report_title);
  line.end_line();
  if (report.hard_copy) {
    line.text(kHeaderTitleEndByte);
    line.end_line();
  }
  lay_run_date(line, kRunDateColumns, heading.run_date, company, report.page_number);
  line.text(kDescriptionColumnHead);
  for (int k = 0; k < kWindowMonths; ++k) {
    line.tab(kMonthColumns[k]);
    line.text(kMonthHeadDashes);
    line.text(heading.month_heading[report.window_start - 1 + k]);
    line.text(kMonthHeadDashes);
  }
  line.tab(kTotalsHeadCol);
  line.text(kTotalsHead);
  line.end_line();
}

// The most the page header takes: each tab at its most, every text whole.
size_t page_header_room(const ThreeMonthReport& report, ledger::Company company) {
  const ledger::PageHeading& heading = report.heading;
  size_t room =
      (report.hard_copy
           ? kHeaderOpenBytes.size() + kHeaderTitleEndByte.size() + 2 * LineCursor::kLineEndRoom
           : 0) +
      LineCursor::tab_room(kTitleCol) + ledger::spreadsheet_title(report.account_scope).size() +
      heading.report_title.size() + 2 * LineCursor::kLineEndRoom +
      ledger::run_date_line_room(kRunDateColumns, heading.run_date, company) +
      kDescriptionColumnHead.size() + LineCursor::tab_room(kTotalsHeadCol) + kTotalsHead.size() +
      LineCursor::kLineEndRoom;
  for (int k = 0; k < kWindowMonths; ++k) {
    room += LineCursor::tab_room(kMonthColumns[k]) + 2 * kMonthHeadDashes.size() +
            heading.month_heading[report.window_start - 1 + k].size();
  }
  return room;
}

}  // namespace

void start_window_page(Output& out, ThreeMonthReport& report, ledger::Company company) {
  ++report.page_number;
  report.line_count = 0;
  // Straight into the printer's room when it gives room: the header leaves in one piece.
  if (char* const at = out.room(page_header_room(report, company))) {
    LineCursor page(at, out.column());
    lay_page_header(page, report, company);
    out.commit(page);
  } else {
    lay_page_header(out, report, company);
  }
  report.line_count = 4;
}

void eject_window_page(Output& out, const ThreeMonthReport& report) {
  const int blank_lines = std::max(0, kLastPrinterLine - report.line_count + 1);
  if (char* const at = out.room(static_cast<size_t>(blank_lines) * LineCursor::kLineEndRoom)) {
    LineCursor page(at, out.column());
    for (int i = 0; i < blank_lines; ++i) page.end_line();
    out.commit(page);
    return;
  }
  for (int i = report.line_count; i <= kLastPrinterLine; ++i) out.end_line();
}

void ThreeMonthPages::print_account_block(const ledger::AccountRecord& account,
                                          const WindowAmounts& amounts) {
  Output& out = out_;
  const ThreeMonthReport& report = report_;
  const ledger::AccountRecord& a = account;
  const WindowMasks& masks = window_masks();

  const bool all_balances = report.all_balances();
  const int lines = all_balances ? 6 : 3;
  const std::array<const Tally*, 4> plan = row_amounts(amounts.plan);
  const std::array<const Tally*, 4> encumbrance = row_amounts(amounts.encumbrance);
  const std::array<const Tally*, 4> actual = row_amounts(amounts.actual);
  const std::array<const Tally*, 4> variance = row_amounts(amounts.variance);

  // The whole block straight into the printer's room when the compiled rows take every row.
  const size_t room =
      description_room(a, all_balances) + masks.plan.room() +
      (all_balances ? masks.encumbrance.room() + masks.actual.room() + masks.variance.room() : 0) +
      kBlockSeparator.size() + LineCursor::kLineEndRoom;
  if (char* const at = out.room(room)) {
    LineCursor block(at, out.column());
    lay_description_line(block, a, all_balances);
    const bool laid = masks.plan.lay(block, {a.company_no, a.drcr_flag}, plan) &&
                      (!all_balances || (masks.encumbrance.lay(block, {a.center}, encumbrance) &&
                                         masks.actual.lay(block, {a.account_no}, actual) &&
                                         masks.variance.lay(block, {}, variance)));
    if (laid) {
      block.text(kBlockSeparator);
      block.end_line();
      out.commit(block);
      report_.line_count += lines;
      return;
    }
    out.commit(LineCursor(at, out.column()));  // the room goes back unused
  }
  lay_description_line(out, a, all_balances);
  masks.plan.print(out, {a.company_no, a.drcr_flag}, plan);
  if (all_balances) {
    masks.encumbrance.print(out, {a.center}, encumbrance);
    masks.actual.print(out, {a.account_no}, actual);
    masks.variance.print(out, {}, variance);
  }
  out.line(kBlockSeparator);
  report_.line_count += lines;
}

void ThreeMonthPages::print_totals_block(TotalsLevel level, const WindowAmounts& totals) {
  Output& out = out_;
  ThreeMonthReport& report = report_;
  const WindowMasks& masks = window_masks();
  out.end_line();
  masks.totals_plan.print(out, {ledger::kTotalsBlockLabels[static_cast<int>(level)]},
                          row_amounts(totals.plan));
  out.line(kTotalsSeparator);
  if (!report.all_balances()) {
    report.line_count += 3;
    return;
  }
  for (const auto& [mask, row] : {std::pair{&masks.totals_encumbrance, &totals.encumbrance},
                                  std::pair{&masks.totals_actual, &totals.actual},
                                  std::pair{&masks.totals_variance, &totals.variance}}) {
    mask->print(out, {}, row_amounts(*row));
    out.line(kTotalsSeparator);
  }
  report.line_count += 9;
}

}  // namespace tv::spread3
