#ifndef TALLYVANE_LEDGER_TWELVE_MONTH_SUMS_H_
#define TALLYVANE_LEDGER_TWELVE_MONTH_SUMS_H_

// The twelve-month spreadsheet's sums (spread12): an account's rows, its variances and
// year-to-date variances, and the center, company and grand totals they are added into. The
// report prints them; the books checker makes the same sums to find one that passes the largest
// number before a report stops on it.

#include <array>

#include "framework/tally.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// One row of twelve fiscal periods and its row total.
struct TwelveMonthRow {
  std::array<Tally, 12> period{};
  Tally total;
  TallyBound bound;  // of `period`, kept by the functions below for a level's rows
};

// The values of one level of totals (center, company or grand), or of one account.
struct TwelveMonthLevel {
  TwelveMonthRow plan;
  TwelveMonthRow encumbrance;
  TwelveMonthRow actual;
  TwelveMonthRow variance;
  std::array<Tally, 12> ytd_variance{};  // no row total
  TallyBound ytd_bound;                  // of `ytd_variance`, as TwelveMonthRow::bound
};

// The rows of the account going into the report and the three levels of totals. A level is
// cleared when its totals block has been printed: the center's at every change of center or
// company, the company's at every change of company.
struct TwelveMonthSums {
  TwelveMonthLevel account_rows;
  TwelveMonthLevel center;
  TwelveMonthLevel company;
  TwelveMonthLevel grand;
};

// The account's row totals, variances and YTD variances into sums.account_rows, and its amounts
// added into the center, company and grand totals; with `all_balances` false the plan alone
// (the other rows stay zero). A sum past the largest number raises "OF".
void accumulate_account(TwelveMonthSums& sums, const AccountRecord& account, bool all_balances);

// The grand totals' row totals, each the sum of its twelve periods in order ("OF" as above).
void sum_grand_totals(TwelveMonthLevel& grand);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_TWELVE_MONTH_SUMS_H_
