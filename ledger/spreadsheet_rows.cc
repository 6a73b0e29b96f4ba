/*
 * Describes the spreadsheet export's table and writes its rows next to the printed blocks.
 * spreadsheet_table fixes the column order and the live sums a workbook keeps. SpreadsheetRows
 * remembers the last account's record in begin_account, along with copies of its company and
 * center. account_row reads that record back, and totals_row reuses the copies. For this reason
 * begin_account must run, with the export on, before an account's rows, and the record must
 * outlive them. Each row holds eight text cells, one amount for each period, a total or a blank,
 * and then a level word.
 */
#include "ledger/spreadsheet_rows.h"

#include <array>

namespace tv::ledger {
namespace {

// This order fixes the column indexes: "Row" comes last of these eight (index 7), which is what
// kind_column points at.
constexpr std::array<std::string_view, 8> kLeadingHeadings = {
    "Company", "Company name", "Center", "Account", "Description", "Remark", "Dr/Cr", "Row"};
constexpr std::string_view kTotalHeading = "Total";
constexpr std::string_view kLevelHeading = "Level";

// The description cell of a totals row.
constexpr std::string_view kCenterTotals = "Center totals";
constexpr std::string_view kCompanyTotals = "Company totals";
constexpr std::string_view kGrandTotals = "Grand totals";

}  // namespace

TableShape spreadsheet_table(std::string_view name, std::span<const std::string_view> months,
                             int decimals) {
  TableShape shape;
  shape.name = std::string(name);
  shape.decimals = decimals;
  for (const std::string_view heading : kLeadingHeadings) {
    shape.columns.push_back({std::string(heading), ColumnKind::kText});
  }
  for (const std::string_view month : months) {
    shape.columns.push_back({std::string(month), ColumnKind::kAmount});
  }
  shape.columns.push_back({std::string(kTotalHeading), ColumnKind::kAmount});
  shape.columns.push_back({std::string(kLevelHeading), ColumnKind::kText});
  // A workbook keeps the totals, the rows' totals and the variance live: the variance is the
  // encumbrance and the actual less the plan, as the report makes it.
  shape.sums.kind_column = static_cast<int>(kLeadingHeadings.size()) - 1;
  // Level is the last column and Total the one before it. For example, with twelve months there
  // are 8+12+2=22 columns, so level is 21 and total is 20.
  shape.sums.level_column = static_cast<int>(shape.columns.size()) - 1;
  shape.sums.total_column = static_cast<int>(shape.columns.size()) - 2;
  // Variance is worked out as Encumbrance plus Actual minus Plan, using weights 1, 1 and -1.
  shape.sums.derived = {{std::string(kVarianceRow),
                         {{std::string(kEncumbranceRow), 1},
                          {std::string(kActualRow), 1},
                          {std::string(kPlanRow), -1}}}};
  return shape;
}

void SpreadsheetRows::begin_account(ExportRows& rows, const AccountRecord& account,
                                    Company company) {
  // With no export nothing is kept, and account_ keeps whatever it held before.
  if (!rows.on()) return;
  account_ = &account;
  company_.assign(company.number);
  company_name_.assign(company.name);
  center_.assign(account.center);
}

void SpreadsheetRows::account_row(ExportRows& rows, std::string_view kind,
                                  std::span<const Tally> periods, const Tally* total) {
  if (!rows.on()) return;
  // Reads through the pointer set by begin_account, so the call order matters.
  const AccountRecord& a = *account_;
  rows.text(a.company_no);
  rows.text(company_name_);
  rows.text(a.center);
  rows.text(a.account_no);
  rows.text(a.description);
  rows.text(a.remark);
  rows.text(a.drcr_flag);
  rows.text(kind);
  amounts(rows, periods, total);
  rows.text(kAccountLevel);
  rows.end_row(RowLevel::kDetail);
}

void SpreadsheetRows::totals_row(ExportRows& rows, RowLevel level, std::string_view kind,
                                 std::span<const Tally> periods, const Tally* total) {
  if (!rows.on()) return;
  // Any level that is neither grand nor center is written as company totals.
  const bool grand = level == RowLevel::kGrandTotal;
  const bool center = level == RowLevel::kCenterTotal;
  // Grand rows leave the company cells blank. Center and company rows reuse the last account's
  // company.
  rows.text(grand ? std::string_view() : company_);
  rows.text(grand ? std::string_view() : company_name_);
  rows.text(center ? std::string_view(center_) : std::string_view());
  rows.blank();  // account
  rows.text(center ? kCenterTotals : grand ? kGrandTotals : kCompanyTotals);
  rows.blank();  // remark
  rows.blank();  // debit/credit
  rows.text(kind);
  amounts(rows, periods, total);
  rows.text(center ? kCenterLevel : grand ? kGrandLevel : kCompanyLevel);
  rows.end_row(level);
}

void SpreadsheetRows::amounts(ExportRows& rows, std::span<const Tally> periods,
                              const Tally* total) {
  for (const Tally& amount : periods) rows.amount(amount);
  // A missing total still writes a blank, so the Level cell stays in the last column.
  if (total != nullptr) {
    rows.amount(*total);
  } else {
    rows.blank();
  }
}

}  // namespace tv::ledger
