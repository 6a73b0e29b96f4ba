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
  return scope == AccountScope::kDebitOnly ? kDebitOnlyTitle : kAllAccountsTitle;
}

PageHeading page_heading(const StartupValues& values) {
  return PageHeading{.report_title = values.control.report_title,
                     .run_date = values.run_date,
                     .month_heading = fiscal_month_names(values.control.first_month)};
}

void print_run_date_line(Output& out, const RunDateColumns& columns, std::string_view run_date,
                         Company company, int page_number) {
  out.text(kRunDateLabel);
  out.tab(columns.run_date);
  out.text(run_date);
  out.tab(columns.company_label);
  out.text(kCompanyNoLabel);
  out.tab(columns.company_number);
  out.text(company.number);
  out.tab(columns.company_name);
  out.text(company.name);
  out.tab(columns.page_label);
  out.text(columns.page_text);
  if (columns.page_number != 0) out.tab(columns.page_number);
  out.number_last(Number::from_int(page_number));
  out.end_line();
}

}  // namespace tv::ledger
