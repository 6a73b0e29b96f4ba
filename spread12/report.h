#ifndef TALLYVANE_SPREAD12_REPORT_H_
#define TALLYVANE_SPREAD12_REPORT_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "framework/edit_mask.h"
#include "framework/number.h"
#include "framework/run_state.h"
#include "framework/tally.h"
#include "ledger/account_sequence.h"
#include "ledger/chart_pass.h"
#include "ledger/master_file.h"
#include "spread12/print_masks.h"

namespace tv::spread12 {

using ledger::AccountScope;
using ledger::BalanceMode;

// One row of twelve fiscal periods and its row total.
struct Row {
  std::array<Tally, 12> period{};
  Tally total;
};

// The values of one level of totals (center, company or grand), or of one account.
struct Level {
  Row plan;
  Row encumbrance;
  Row actual;
  Row variance;
  std::array<Tally, 12> ytd_variance{};  // no row total
};

// Where spread12 shows its build, sort and progress lines.
const ledger::SequenceScreen& twelve_month_screen();

// Everything the twelve-month report keeps for its one run: the options, the page, the current
// account, the three levels of totals and the break state, and the ledger pieces it walks. One
// instance per run, passed explicitly.
struct TwelveMonthReport {
  // Options.
  AccountScope account_scope = AccountScope::kAll;
  BalanceMode balance_mode = BalanceMode::kAllBalances;
  bool full_size = true;
  std::array<std::string_view, 12> month_heading{};
  std::optional<PrintMasks> masks;
  bool options_asked = false;

  // Page.
  int page_number = 0;
  int line_count = 0;

  // The current account of the sorted pass, its company name and its computed rows.
  ledger::AccountRecord account;
  std::string company_name;
  Level account_rows;

  // Totals.
  Level center;
  Level company;
  Level grand;

  // Break state.
  ledger::ChartBreaks breaks;
  std::string previous_company_name;
  bool center_pending = false;
  bool company_pending = false;
  bool end_reached = false;

  // The books.
  bool master_open = false;
  ledger::ChartPass chart{twelve_month_screen()};

  bool all_balances() const { return balance_mode == BalanceMode::kAllBalances; }
};

// The end of job: closes the Master file if it is open and the Control file, sends "End of job"
// to the current device (the printer after a report); returns `status`.
int finish_job(Run& run, TwelveMonthReport& report, int status);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_REPORT_H_
