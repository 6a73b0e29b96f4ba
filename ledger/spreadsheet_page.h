#ifndef TALLYVANE_LEDGER_SPREADSHEET_PAGE_H_
#define TALLYVANE_LEDGER_SPREADSHEET_PAGE_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/output.h"
#include "framework/run_state.h"
#include "ledger/chart_pass.h"
#include "ledger/totals_level.h"

namespace tv::ledger {

// What the two spreadsheets' pages and questions share: the texts, the values a page header
// takes from the start-up, and the run-date line, each laid out in the columns of its report.

inline constexpr std::string_view kBalancesQuestion =
    "Do you want All balances or Plan only on spread sheet? A/P ";
inline constexpr std::string_view kPrinterReadyPrompt = "Press 'return' when printer is ready ";

// The label a totals block of each level begins with (TotalsLevel as index).
inline constexpr std::array<std::string_view, 3> kTotalsBlockLabels = {" Center", "Company",
                                                                       "  Grand"};

// The page's title line for the accounts a report takes.
std::string_view spreadsheet_title(AccountScope scope);

// What the pages print of the start-up values, taken once when the report begins.
struct PageHeading {
  std::string report_title;
  std::string run_date;
  std::array<std::string_view, 12> month_heading{};  // from the Control file's first month
};
PageHeading page_heading(const StartupValues& values);

// Where a report's run-date line places its items. `page_number_col` 0: the page number
// straight after its label.
struct RunDateColumns {
  int run_date = 0;
  int company_label = 0;
  int company_number = 0;
  int company_name = 0;
  int page_label = 0;
  std::string_view page_text;
  int page_number = 0;
};

// "Run Date:" and the run date, "Company No." with the company's number and name, the page
// label and number, and the line end.
void print_run_date_line(Output& out, const RunDateColumns& columns, std::string_view run_date,
                         Company company, int page_number);
// The same line laid at `line` (the printer's room), and the most it takes there.
void lay_run_date_line(LineCursor& line, const RunDateColumns& columns, std::string_view run_date,
                       Company company, int page_number);
size_t run_date_line_room(const RunDateColumns& columns, std::string_view run_date,
                          Company company);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_SPREADSHEET_PAGE_H_
