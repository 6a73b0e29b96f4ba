#include "ledger/spreadsheet_writer.h"

#include <array>
#include <cstddef>

namespace tv::ledger {
namespace {

constexpr std::array<std::string_view, 8> kLeadingHeadings = {
    "Company", "Company name", "Center", "Account", "Description", "Remark", "Dr/Cr", "Row"};
constexpr std::string_view kTotalHeading = "Total";
constexpr std::string_view kLevelHeading = "Level";

// The row kinds, as the export's "Row" column names them.
constexpr std::string_view kPlanRow = "Plan";
constexpr std::string_view kEncumbranceRow = "Encumbrance";
constexpr std::string_view kActualRow = "Actual";
constexpr std::string_view kVarianceRow = "Variance";
constexpr std::string_view kYtdVarianceRow = "YTD variance";

// The export's "Level" column on an account's rows; a totals row's names its level.
constexpr std::string_view kAccountLevel = "Account";

// The spreadsheet's table: "Company", "Company name", "Center", "Account", "Description",
// "Remark", "Dr/Cr", "Row", the month heading of each period column, "Total" and "Level".
TableShape spreadsheet_table(std::string_view name, const SpreadsheetColumns& columns) {
  TableShape shape;
  shape.name = std::string(name);
  shape.decimals = columns.places;
  for (const std::string_view heading : kLeadingHeadings) {
    shape.columns.push_back({std::string(heading), ColumnKind::kText});
  }
  for (const std::string_view month : columns.months) {
    shape.columns.push_back({std::string(month), ColumnKind::kAmount});
  }
  shape.columns.push_back({std::string(kTotalHeading), ColumnKind::kAmount});
  shape.columns.push_back({std::string(kLevelHeading), ColumnKind::kText});
  // A workbook keeps the totals, the rows' totals and the variance live: the variance is the
  // encumbrance and the actual less the plan, as the report makes it.
  shape.sums.kind_column = static_cast<int>(kLeadingHeadings.size()) - 1;
  shape.sums.level_column = static_cast<int>(shape.columns.size()) - 1;
  shape.sums.total_column = static_cast<int>(shape.columns.size()) - 2;
  shape.sums.derived = {{std::string(kVarianceRow),
                         {{std::string(kEncumbranceRow), 1},
                          {std::string(kActualRow), 1},
                          {std::string(kPlanRow), -1}}}};
  return shape;
}

// One printed row of a block as the export shows it: its kind, its periods and its row total
// (none: a blank cell).
struct BlockRow {
  std::string_view kind;
  std::span<const Tally> periods;
  const Tally* total = nullptr;
};

// The rows a block prints, the plan's alone without all balances.
struct BlockRows {
  std::array<BlockRow, 5> rows;
  size_t count = 0;
};

BlockRow twelve_month_row(std::string_view kind, const TwelveMonthRow& row) {
  return {kind, row.period, &row.total};
}

BlockRows block_rows(const TwelveMonthLevel& level, bool all_balances) {
  if (!all_balances) return {{twelve_month_row(kPlanRow, level.plan)}, 1};
  return {
      {twelve_month_row(kPlanRow, level.plan), twelve_month_row(kEncumbranceRow, level.encumbrance),
       twelve_month_row(kActualRow, level.actual), twelve_month_row(kVarianceRow, level.variance),
       BlockRow{kYtdVarianceRow, level.ytd_variance, nullptr}},
      5};
}

// A window row's months, and its three-month sum as the row's total.
BlockRow window_row(std::string_view kind, const WindowRow& row) {
  return {kind, std::span<const Tally>(row).first(kWindowMonths), &row[kSumColumn]};
}

BlockRows block_rows(const WindowAmounts& amounts, bool all_balances) {
  if (!all_balances) return {{window_row(kPlanRow, amounts.plan)}, 1};
  return {{window_row(kPlanRow, amounts.plan), window_row(kEncumbranceRow, amounts.encumbrance),
           window_row(kActualRow, amounts.actual), window_row(kVarianceRow, amounts.variance)},
          4};
}

}  // namespace

template <class Amounts>
SpreadsheetWriter<Amounts>::SpreadsheetWriter(Session& session, SpreadsheetPages<Amounts>& pages,
                                              const SpreadsheetColumns& columns)
    : ReportWriter(session), pages_(pages), all_balances_(columns.all_balances) {
  if (exporting()) begin_table(spreadsheet_table(session.program.name, columns));
}

template <class Amounts>
void SpreadsheetWriter<Amounts>::account_block(const AccountRecord& account, Company company,
                                               const Amounts& amounts) {
  pages_.print_account_block(account, amounts);
  if (!exporting()) return;
  company_.assign(company.number);
  company_name_.assign(company.name);
  center_.assign(account.center);
  ExportRows& out = rows();
  const BlockRows block = block_rows(amounts, all_balances_);
  for (size_t r = 0; r < block.count; ++r) {
    out.text(account.company_no);
    out.text(company_name_);
    out.text(account.center);
    out.text(account.account_no);
    out.text(account.description);
    out.text(account.remark);
    out.text(account.drcr_flag);
    out.text(block.rows[r].kind);
    amounts_row(block.rows[r].periods, block.rows[r].total);
    out.text(kAccountLevel);
    out.end_row(RowLevel::kDetail);
  }
}

template <class Amounts>
void SpreadsheetWriter<Amounts>::totals_block(TotalsLevel level, const Amounts& totals) {
  pages_.print_totals_block(level, totals);
  if (!exporting()) return;
  ExportRows& out = rows();
  const bool grand = level == TotalsLevel::kGrand;
  const bool center = level == TotalsLevel::kCenter;
  const RowLevel row_level = ledger::row_level(level);
  const BlockRows block = block_rows(totals, all_balances_);
  for (size_t r = 0; r < block.count; ++r) {
    out.text(grand ? std::string_view() : company_);
    out.text(grand ? std::string_view() : company_name_);
    out.text(center ? std::string_view(center_) : std::string_view());
    out.blank();  // account
    out.text(totals_words(row_level));
    out.blank();  // remark
    out.blank();  // debit/credit
    out.text(block.rows[r].kind);
    amounts_row(block.rows[r].periods, block.rows[r].total);
    out.text(level_word(row_level));
    out.end_row(row_level);
  }
}

template <class Amounts>
void SpreadsheetWriter<Amounts>::amounts_row(std::span<const Tally> periods, const Tally* total) {
  ExportRows& out = rows();
  for (const Tally& amount : periods) out.amount(amount);
  if (total != nullptr) {
    out.amount(*total);
  } else {
    out.blank();
  }
}

template class SpreadsheetWriter<TwelveMonthLevel>;
template class SpreadsheetWriter<WindowAmounts>;

}  // namespace tv::ledger
