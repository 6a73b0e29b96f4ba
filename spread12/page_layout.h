#ifndef TALLYVANE_SPREAD12_PAGE_LAYOUT_H_
#define TALLYVANE_SPREAD12_PAGE_LAYOUT_H_

#include <string_view>

#include "framework/output.h"
#include "framework/run_state.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The page geometry of the printer: full size type or condensed type.
inline constexpr int kFullSizeBreakAfter = 40;
inline constexpr int kFullSizePageLines = 66;
inline constexpr int kCondensedBreakAfter = 64;
inline constexpr int kCondensedPageLines = 85;

// The company shown in a page header: the current account's, or the last account printed.
enum class HeaderCompany { kCurrentAccount, kLastPrinted, kNone };

// Fills report.month_heading from the Control file's first month.
void build_month_heading(Run& run, TwelveMonthReport& report);
// Compiles the account-line and totals masks.
void build_print_masks(TwelveMonthReport& report);

// The page header on the printer: title, report title, condensed codes (condensed type), the
// run date / company / page line and the month heading. Raises page_number; line_count is 4.
void print_page_header(Run& run, TwelveMonthReport& report, HeaderCompany company);
// Fills the page with empty lines up to its length (66 full size, 85 condensed).
void eject_page(Output& out, const TwelveMonthReport& report);
// eject_page, the normal codes in condensed type, then print_page_header.
void start_new_page(Run& run, TwelveMonthReport& report, HeaderCompany company);
// start_new_page when line_count is past the page's break line (40 full size, 64 condensed).
void page_check(Run& run, TwelveMonthReport& report, HeaderCompany company);
// Sends a set of four printer control codes and a line end.
void send_printer_codes(Output& out, const std::array<int, 4>& codes);

// The current account's block: the description line and the plan line, and with all balances
// the encumbrance, actual, variance and YTD variance lines. Adds 6 (or 2) to line_count. The
// caller has made the page check and computed report.account_rows.
void print_account_block(Output& out, TwelveMonthReport& report);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_PAGE_LAYOUT_H_
