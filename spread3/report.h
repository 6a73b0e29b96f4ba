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
#include "ledger/window_sums.h"

namespace tv::spread3 {

using ledger::AccountScope;
using ledger::BalanceMode;
// The report's window rows, its three levels of totals and their sums are the ledger's, which
// the books checker makes too (ledger/window_sums.h).
using ledger::add_months;
using ledger::kSumColumn;
using ledger::kWindowMonths;
using ledger::make_sums;
using ledger::TotalsLevel;
using ledger::window_amounts;
using ledger::window_sum;
using ledger::WindowAmounts;
using ledger::WindowRow;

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
  ledger::WindowTotals totals{};

  bool all_balances() const { return balance_mode == BalanceMode::kAllBalances; }
  bool page_full() const { return line_count > page_size; }
  WindowAmounts& level(TotalsLevel l) { return totals[static_cast<int>(l)]; }
};

// The amounts of an account record that window_amounts reads: the window months of plan, and
// of encumbrance and actual with all balances. The sorted pass converts these alone.
ledger::AmountsRead window_amounts_read(int window_start, bool all_balances);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_REPORT_H_
