#ifndef TALLYVANE_SPREAD3_REPORT_H_
#define TALLYVANE_SPREAD3_REPORT_H_

#include <array>
#include <string>
#include <string_view>

#include "base/number.h"
#include "framework/run_state.h"
#include "framework/tally.h"
#include "ledger/account_sequence.h"
#include "ledger/chart_pass.h"
#include "ledger/master_file.h"
#include "ledger/spreadsheet_page.h"
#include "ledger/spreadsheet_rows.h"

namespace tv::spread3 {

using ledger::AccountScope;
using ledger::BalanceMode;
// The three levels of totals, in the order they close at the end of the report.
enum class TotalsLevel { kCenter = 0, kCompany = 1, kGrand = 2 };

// One row of window values: window months 1, 2 and 3, then their three-month sum.
using WindowRow = std::array<Tally, 4>;
inline constexpr int kWindowMonths = 3;
inline constexpr int kSumColumn = 3;

// The sum of a row's window months, added month by month in the window's order.
inline Tally window_sum(const WindowRow& row) {
  Tally sum = row[0];
  for (int month = 1; month < kWindowMonths; ++month) sum += row[month];
  return sum;
}

// The four rows of an account block or of a totals block, held exact (rounded only when
// printed).
struct WindowAmounts {
  WindowRow plan{};
  WindowRow encumbrance{};
  WindowRow actual{};
  WindowRow variance{};
};

// The step of a read of the sorted pass (the first record's, before the run questions, and each
// later one's).
inline constexpr int kStepNextSorted = 3300;

// Where spread3 shows its build, sort and progress lines.
const ledger::SequenceScreen& three_month_screen();

// Everything the three-month report keeps for its one run: the options chosen at the menu and
// in the run questions, the page heading, the page and the three levels of totals. The
// accounts and their breaks come from the chart pass. One instance per run, passed explicitly.
struct ThreeMonthReport {
  // Options.
  AccountScope account_scope = AccountScope::kAll;
  int window_start = 1;  // fiscal month of window month 1 (1 to 10)
  BalanceMode balance_mode = BalanceMode::kAllBalances;
  bool hard_copy = false;  // the printer ("Y") or the screen ("N")
  int page_size = 0;       // 48 on the printer, 20 on the screen
  ledger::PageHeading heading;

  // Page.
  int page_number = 0;
  int line_count = 0;

  // Totals by level (TotalsLevel as index).
  std::array<WindowAmounts, 3> totals{};

  // The rows of the export, made beside the printed blocks.
  ledger::SpreadsheetRows exported;

  bool all_balances() const { return balance_mode == BalanceMode::kAllBalances; }
  bool page_full() const { return line_count > page_size; }
  WindowAmounts& level(TotalsLevel l) { return totals[static_cast<int>(l)]; }
};

// The window values of an account: plan, encumbrance and actual of fiscal months window_start
// (1 to 10) to window_start + 2, variance = encumbrance + actual - plan, and each row's sum.
// With plan only (`all_balances` false) the other three rows stay zero.
WindowAmounts window_amounts(const ledger::AccountRecord& account, int window_start,
                             bool all_balances);
// The amounts of an account record that window_amounts reads: the window months of plan, and
// of encumbrance and actual with all balances. The sorted pass converts these alone.
ledger::AmountsRead window_amounts_read(int window_start, bool all_balances);

// The window months of `amounts` added into `sum`, row by row; the three-month sums of a level
// of totals are made when it is printed.
void add_months(WindowAmounts& sum, const WindowAmounts& amounts);

// Each row's three-month sum of a level of totals: window months 1, 2 and 3 added in order.
void make_sums(WindowAmounts& totals);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_REPORT_H_
