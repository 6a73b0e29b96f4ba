/*
 * Draws the pages of the three-month report: the page header, the page end and each account's
 * block under fixed edit masks. The masks are joined from shared pieces once and kept in a
 * function-local static. start_window_page sets line_count and print_window_block adds to it, so
 * page_full decides when a block first ends the page and begins another. Each of the three
 * routines sets run.step itself.
 */
#include "spread3/window_layout.h"

#include <array>
#include <initializer_list>
#include <string>

#include "framework/input.h"
#include "framework/output.h"

namespace tv::spread3 {

namespace {

// Page header.
constexpr std::string_view kDebitOnlyTitle = "Summary of all Expense (Debit) Chart of Accounts";
constexpr std::string_view kAllAccountsTitle = "Summary of all Debit and Credit Chart of Accounts";
constexpr std::string_view kRunDateLabel = "Run Date:";
constexpr std::string_view kCompanyNoLabel = "Company No.";
constexpr std::string_view kPageLabel = "Page ";
constexpr std::string_view kDescriptionHead = "------Description------";
constexpr std::string_view kMonthHeadDashes = "---";
constexpr std::string_view kTotalsHead = "---Totals---";
// Printer control bytes around the header's title lines.
constexpr std::string_view kHeaderOpenBytes = "\x1d\x1f";
constexpr std::string_view kHeaderTitleEndByte = "\x1e";

// Screen page end.
constexpr std::string_view kContinuePrompt = "Press 'return' to continue ";
// A printed page ends after this count of counted lines (with the two uncounted control lines
// of its header a page is 66 lines long).
constexpr int kLastPrinterLine = 63;

// Account block.
constexpr std::string_view kCenterWord = "Center ";
constexpr std::string_view kBlockSeparator =
    "====================================="
    "=====================================";

// Pieces of the masks.
constexpr std::string_view kTail = "  ########.##  ########.##  ########.##";
constexpr std::string_view kAmount = "########.##";
constexpr std::string_view kTotalsPairs = "########.##  ########.##";
constexpr std::string_view kTotalsPairsTail = "  ########.##  ########.##";

constexpr int kStepStartPage = 3400;
constexpr int kStepEndPage = 3410;
constexpr int kStepBlock = 3420;

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string s;
  for (std::string_view p : pieces) s += p;
  return s;
}

// A window row under its mask, after the leading string items the mask places first.
void print_row(Output& out, const EditMask& mask, std::initializer_list<std::string_view> strings,
               const WindowRow& row) {
  // Six slots fit the plan row, which has two strings and then four amounts. Only the first n
  // slots are handed to the mask, so empty trailing slots print nothing.
  std::array<MaskItem, 6> items{MaskItem(""), MaskItem(""), MaskItem(""),
                                MaskItem(""), MaskItem(""), MaskItem("")};
  size_t n = 0;
  for (std::string_view s : strings) items[n++] = MaskItem(s);
  for (const Number& value : row) items[n++] = MaskItem(value);
  out.masked(mask, items.data(), n);
}

}  // namespace

const std::string_view kTotalsSeparator =
    "-------------------------------------"
    "-------------------------------------";

const WindowMasks& window_masks() {
  static const WindowMasks kMasks{
      EditMask(joined({" Co# ", "//", " DrCr:", "//", "   Plan ", kAmount, kTail})),
      EditMask(joined({" Center ", "/...../", " Encumbr", kAmount, kTail})),
      EditMask(joined({" Account ", "/..../", " Actual ", kAmount, kTail})),
      EditMask(joined({"                Varian ", kAmount, kTail})),
      EditMask(joined({"/...../", " Totals Plan    ", kTotalsPairs, kTotalsPairsTail})),
      EditMask(joined({"               Encumbr ", kTotalsPairs, kTotalsPairsTail})),
      EditMask(joined({"               Actual  ", kTotalsPairs, kTotalsPairsTail})),
      EditMask(joined({"               Varian  ", kTotalsPairs, kTotalsPairsTail})),
  };
  return kMasks;
}

void start_window_page(Run& run, ThreeMonthReport& report, std::string_view company_no,
                       std::string_view company_name) {
  run.step = kStepStartPage;
  Output& out = run.out;
  // The page number rises before anything is printed, so the first page, starting from 0, is
  // numbered 1.
  ++report.page_number;
  if (report.hard_copy) {
    out.raw(kHeaderOpenBytes);
    out.end_line();
  }
  report.line_count = 0;
  out.tab(8);
  out.line(report.account_scope == AccountScope::kDebitOnly ? kDebitOnlyTitle : kAllAccountsTitle);
  out.line(run.control.report_title);
  if (report.hard_copy) {
    out.raw(kHeaderTitleEndByte);
    out.end_line();
  }
  out.text(kRunDateLabel);
  out.tab(11);
  out.text(run.run_date);
  out.tab(25);
  out.text(kCompanyNoLabel);
  out.tab(37);
  out.text(company_no);
  out.tab(40);
  out.text(company_name);
  out.tab(68);
  out.text(kPageLabel);
  out.number_last(Number::from_int(report.page_number));
  out.end_line();

  out.text(kDescriptionHead);
  constexpr std::array<int, kWindowMonths> kMonthColumns{26, 39, 52};
  for (int k = 0; k < kWindowMonths; ++k) {
    out.tab(kMonthColumns[k]);
    out.text(kMonthHeadDashes);
    // The heading index is window_start - 1 + k. For example, window_start 10 shows headings 10,
    // 11 and 12.
    out.text(report.month_heading[report.window_start - 1 + k]);
    out.text(kMonthHeadDashes);
  }
  out.tab(63);
  out.line(kTotalsHead);
  // The four counted lines are the two title lines, the run-date line and the column heads. The
  // printer's two control lines are not counted.
  report.line_count = 4;
}

void end_window_page(Run& run, ThreeMonthReport& report) {
  run.step = kStepEndPage;
  if (!report.hard_copy) {
    ask_line(run, kContinuePrompt);
    clear_screen(run);
    return;
  }
  // From line_count 4 this writes 60 empty lines, counting 4 through 63, and a page already past
  // 63 gets none.
  for (int i = report.line_count; i <= kLastPrinterLine; ++i) run.out.end_line();
}

void print_window_block(Run& run, ThreeMonthReport& report) {
  // The check runs before the block, not after it. With page_size 20, blocks of 6 take line_count
  // from 4 to 10, 16 and then 22, and only the next block starts a new page.
  if (report.page_full()) {
    end_window_page(run, report);
    start_window_page(run, report, report.account.company_no, report.company_name);
  }
  run.step = kStepBlock;
  Output& out = run.out;
  const ledger::AccountRecord& a = report.account;
  const WindowAmounts& amounts = report.amounts;
  const WindowMasks& masks = window_masks();

  out.text(a.description);
  out.tab(25);
  // With all balances the description line stops at column 25. The account number and center then
  // go on the encumbrance and actual rows instead of sharing the description line.
  if (report.all_balances()) {
    out.end_line();
  } else {
    out.text(a.account_no);
    out.tab(33);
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
  // Counts the lines just written: the description, plan and separator lines, plus three more rows
  // with all balances.
  report.line_count += report.all_balances() ? 6 : 3;
}

}  // namespace tv::spread3
