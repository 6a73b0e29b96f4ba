#ifndef TALLYVANE_LEDGER_SPREADSHEET_ROWS_H_
#define TALLYVANE_LEDGER_SPREADSHEET_ROWS_H_

// What the two spreadsheets share of their export (--export): one table with a header row, a
// row for each printed row of an account's block and one for each printed row of a totals
// block, made beside the printed lines from the same amounts, exact to the cent.

#include <span>
#include <string>
#include <string_view>

#include "framework/export_rows.h"
#include "framework/tally.h"
#include "ledger/chart_pass.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The row kinds, as the export's "Row" column names them.
inline constexpr std::string_view kPlanRow = "Plan";
inline constexpr std::string_view kEncumbranceRow = "Encumbrance";
inline constexpr std::string_view kActualRow = "Actual";
inline constexpr std::string_view kVarianceRow = "Variance";
inline constexpr std::string_view kYtdVarianceRow = "YTD variance";

// The export's "Level" column: what a row is in the report's outline.
inline constexpr std::string_view kAccountLevel = "Account";
inline constexpr std::string_view kCenterLevel = "Center";
inline constexpr std::string_view kCompanyLevel = "Company";
inline constexpr std::string_view kGrandLevel = "Grand";

// The spreadsheet's table: "Company", "Company name", "Center", "Account", "Description",
// "Remark", "Dr/Cr", "Row", the report's month heading of each period column, "Total" and
// "Level"; the amounts shown with `decimals` places (0: whole units).
TableShape spreadsheet_table(std::string_view name, std::span<const std::string_view> months,
                             int decimals);

// The rows of one spreadsheet's export, as its pass hands over accounts and totals. It keeps
// the company and center of the last account that went in, for the totals rows that close
// them. Every call returns at once when the run has no export.
class SpreadsheetRows {
 public:
  // An account's block is printed: its rows follow. Keeps its company (number and name) and
  // center for the totals that close them.
  void begin_account(ExportRows& rows, const AccountRecord& account, Company company);
  // One printed row of the account's block: its periods and its row total (none: a blank
  // cell).
  void account_row(ExportRows& rows, std::string_view kind, std::span<const Tally> periods,
                   const Tally* total);
  // One printed row of a totals block of `level` (center, company or grand totals).
  void totals_row(ExportRows& rows, RowLevel level, std::string_view kind,
                  std::span<const Tally> periods, const Tally* total);

 private:
  void amounts(ExportRows& rows, std::span<const Tally> periods, const Tally* total);

  const AccountRecord* account_ = nullptr;  // the block being exported
  std::string company_;
  std::string company_name_;
  std::string center_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_SPREADSHEET_ROWS_H_
