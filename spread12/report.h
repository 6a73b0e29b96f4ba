#ifndef TALLYVANE_SPREAD12_REPORT_H_
#define TALLYVANE_SPREAD12_REPORT_H_

#include <array>
#include <optional>
#include <string_view>

#include "framework/run_state.h"
#include "framework/tally.h"
#include "ledger/account_sequence.h"
#include "ledger/chart_pass.h"
#include "ledger/spreadsheet_page.h"
#include "ledger/twelve_month_sums.h"
#include "spread12/print_masks.h"

namespace tv::spread12 {

using ledger::AccountScope;
using ledger::BalanceMode;

// One row of twelve fiscal periods and its row total; the values of one level of totals
// (center, company or grand), or of one account.
using Row = ledger::TwelveMonthRow;
using Level = ledger::TwelveMonthLevel;

// Where spread12 shows its build, sort and progress lines.
const ledger::SequenceScreen& twelve_month_screen();

// Everything the twelve-month report keeps for its one run: the options, the page heading,
// the page, and its sums (the ledger's, which the books checker makes too): the current
// account's rows and the three levels of totals. The accounts and their breaks come from the
// chart pass. One instance per run, passed explicitly.
struct TwelveMonthReport : ledger::TwelveMonthSums {
  // Options.
  AccountScope account_scope = AccountScope::kAll;
  BalanceMode balance_mode = BalanceMode::kAllBalances;
  bool full_size = true;
  std::optional<PrintMasks> masks;
  ledger::PageHeading heading;
  std::array<int, 4> condensed_codes{};  // sent after the report title in condensed type
  std::array<int, 4> normal_codes{};     // sent before each new page and at the end

  // Page.
  int page_number = 0;
  int line_count = 0;

  bool any_account = false;  // an account went into the report
  bool end_reached = false;  // the chart is done: the company totals lead to the grand totals

  bool all_balances() const { return balance_mode == BalanceMode::kAllBalances; }
};

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_REPORT_H_
