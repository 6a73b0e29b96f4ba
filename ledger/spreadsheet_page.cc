/*
 * Builds the pieces of a page that both spreadsheets share: the title chosen by account scope, the
 * heading taken from the start-up values, and the run-date line. The run-date line is laid by one
 * template, either straight to an Output or onto a LineCursor, so the printed line and the laid
 * line keep the same items and tabs. run_date_line_room gives the most that line can take, so a
 * caller can make sure of the room before laying it.
 */
#include "ledger/spreadsheet_page.h"

#include "base/number.h"
#include "framework/startup.h"

namespace tv::ledger {
namespace {

constexpr std::string_view kDebitOnlyTitle = "Summary of all Expense (Debit) Chart of Accounts";
constexpr std::string_view kAllAccountsTitle = "Summary of all Debit and Credit Chart of Accounts";
constexpr std::string_view kRunDateLabel = "Run Date:";
constexpr std::string_view kCompanyNoLabel = "Company No.";

}  // namespace

std::string_view spreadsheet_title(AccountScope scope) {
  // Every scope other than kDebitOnly gets the debit-and-credit title.
  return scope == AccountScope::kDebitOnly ? kDebitOnlyTitle : kAllAccountsTitle;
}

// Copies the Control file's title and the run date, and names the twelve months starting from the
// Control file's first fiscal month.
PageHeading page_heading(const StartupValues& values) {
  return PageHeading{.report_title = values.control.report_title,
                     .run_date = values.run_date,
                     .month_heading = fiscal_month_names(values.control.first_month)};
}

namespace {

// The run-date line on an Output or a LineCursor: both take the same items by the same rules.
template <typename Line>
void lay_run_date(Line& line, const RunDateColumns& columns, std::string_view run_date,
                  Company company, int page_number) {
  line.text(kRunDateLabel);
  line.tab(columns.run_date);
  line.text(run_date);
  line.tab(columns.company_label);
  line.text(kCompanyNoLabel);
  line.tab(columns.company_number);
  line.text(company.number);
  line.tab(columns.company_name);
  line.text(company.name);
  line.tab(columns.page_label);
  line.text(columns.page_text);
  // When the page-number column is 0 there is no tab, so the number follows the page text
  // directly.
  if (columns.page_number != 0) line.tab(columns.page_number);
  line.number_last(Number::from_int(page_number));
  line.end_line();
}

}  // namespace

void print_run_date_line(Output& out, const RunDateColumns& columns, std::string_view run_date,
                         Company company, int page_number) {
  lay_run_date(out, columns, run_date, company, page_number);
}

void lay_run_date_line(LineCursor& line, const RunDateColumns& columns, std::string_view run_date,
                       Company company, int page_number) {
  lay_run_date(line, columns, run_date, company, page_number);
}

// This has to stay in step with lay_run_date: any item added there needs its size here too,
// including the same condition on the page-number tab.
size_t run_date_line_room(const RunDateColumns& columns, std::string_view run_date,
                          Company company) {
  // Each tab at its most, every text whole.
  return kRunDateLabel.size() + LineCursor::tab_room(columns.run_date) + run_date.size() +
         LineCursor::tab_room(columns.company_label) + kCompanyNoLabel.size() +
         LineCursor::tab_room(columns.company_number) + company.number.size() +
         LineCursor::tab_room(columns.company_name) + company.name.size() +
         LineCursor::tab_room(columns.page_label) + columns.page_text.size() +
         (columns.page_number != 0 ? LineCursor::tab_room(columns.page_number) : 0) +
         Number::kPlainTextRoom + LineCursor::kLineEndRoom;
}

}  // namespace tv::ledger
