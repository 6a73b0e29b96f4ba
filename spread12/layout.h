#ifndef TALLYVANE_SPREAD12_LAYOUT_H_
#define TALLYVANE_SPREAD12_LAYOUT_H_

#include <array>
#include <string_view>

#include "framework/output.h"
#include "ledger/chart_pass.h"
#include "ledger/master_file.h"
#include "ledger/spreadsheet_writer.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The company a page header shows: the current account's, the last account printed, or none.
using HeaderCompany = ledger::Company;

// The layout of the report's pages, written to `out` (the printer). The values they print come
// from the report: its heading, options and page counts. When a page breaks is the pass's
// decision (pass.h).

// The page header: title, report title, condensed codes (condensed type), the run date /
// company / page line and the month heading. Raises page_number; line_count is 4.
void print_page_header(Output& out, TwelveMonthReport& report, HeaderCompany company);
// Fills the page with empty lines up to its length (66 full size, 85 condensed).
void eject_page(Output& out, const TwelveMonthReport& report);
// eject_page, the normal codes in condensed type, then print_page_header.
void start_new_page(Output& out, TwelveMonthReport& report, HeaderCompany company);
// Sends a set of four printer control codes and a line end.
void send_printer_codes(Output& out, const std::array<int, 4>& codes);

// The report's blocks on its pages, as its writer hands them over, written to `out` with the
// masks, options and line count of `report`; both must outlive the pages.
class TwelveMonthPages final : public ledger::SpreadsheetPages<Level> {
 public:
  TwelveMonthPages(Output& out, TwelveMonthReport& report) : out_(out), report_(report) {}

  // An account's block: the description line and the plan line, and with all balances the
  // encumbrance, actual, variance and YTD variance lines, from `rows`. Adds 6 (or 2) to
  // line_count. The caller has made the page check.
  void print_account_block(const ledger::AccountRecord& account, const Level& rows) override;

  // A totals block of `level` (" Center", "Company" or "  Grand" first): an empty line, then
  // per row its first line (odd periods and the row total) and second line (even periods) and
  // the separator; plan only, the plan row alone. Adds 16 (or 4) to line_count.
  void print_totals_block(ledger::TotalsLevel level, const Level& totals) override;

 private:
  Output& out_;
  TwelveMonthReport& report_;
};

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_LAYOUT_H_
