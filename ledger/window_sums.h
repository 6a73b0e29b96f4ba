#ifndef TALLYVANE_LEDGER_WINDOW_SUMS_H_
#define TALLYVANE_LEDGER_WINDOW_SUMS_H_

// The three-month spreadsheet's sums (spread3): an account's window of three fiscal months and
// their three-month sums, and the center, company and grand totals they are added into. The
// report prints them; the books checker makes the same sums to find one that passes the largest
// number before a report stops on it.

#include <array>

#include "framework/tally.h"
#include "ledger/master_file.h"
#include "ledger/totals_level.h"

namespace tv::ledger {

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
  // Of the window months of the four rows (not the sums), kept by the functions below.
  TallyBound bound;
};

// The totals of the three levels (TotalsLevel as index).
using WindowTotals = std::array<WindowAmounts, 3>;

// The window values of an account: plan, encumbrance and actual of fiscal months window_start
// (1 to 10) to window_start + 2, variance = encumbrance + actual - plan, and each row's sum.
// With plan only (`all_balances` false) the other three rows stay zero.
WindowAmounts window_amounts(const AccountRecord& account, int window_start, bool all_balances);

// The window months of `amounts` added into `sum`, row by row; the three-month sums of a level
// of totals are made when it is printed.
void add_months(WindowAmounts& sum, const WindowAmounts& amounts);

// Each row's three-month sum of a level of totals: window months 1, 2 and 3 added in order.
void make_sums(WindowAmounts& totals);

// A level's totals once printed: their window months passed on into the next level up (the
// center's into the company's, the company's into the grand totals), then cleared. So each
// level always holds the exact sum of the accounts added since it was last printed.
void pass_on(WindowTotals& totals, TotalsLevel level);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_WINDOW_SUMS_H_
