#include "ledger/twelve_month_sums.h"

namespace tv::ledger {
namespace {

// Adds one series of twelve amounts into the account's row and the three levels' rows.
void add_row(const std::array<Number, 12>& amounts, TwelveMonthRow& account_row,
             TwelveMonthRow& center, TwelveMonthRow& company, TwelveMonthRow& grand) {
  account_row.total = Tally();
  for (size_t m = 0; m < 12; ++m) {
    const Tally amount(amounts[m]);
    account_row.period[m] = amount;
    account_row.total += amount;
    center.period[m] += amount;
    company.period[m] += amount;
    grand.period[m] += amount;
  }
  center.total += account_row.total;
  company.total += account_row.total;
}

}  // namespace

void sum_grand_totals(TwelveMonthLevel& grand) {
  for (TwelveMonthRow* row : {&grand.plan, &grand.encumbrance, &grand.actual, &grand.variance}) {
    row->total = Tally();
    for (const Tally& amount : row->period) row->total += amount;
  }
}

void accumulate_account(TwelveMonthSums& sums, const AccountRecord& account, bool all_balances) {
  const AccountRecord& a = account;
  TwelveMonthLevel& rows = sums.account_rows;
  // With all balances every row below is written whole; the plan alone leaves the others at
  // zero.
  if (!all_balances) rows = TwelveMonthLevel{};
  add_row(a.plan, rows.plan, sums.center.plan, sums.company.plan, sums.grand.plan);
  if (!all_balances) return;
  add_row(a.encumbrance, rows.encumbrance, sums.center.encumbrance, sums.company.encumbrance,
          sums.grand.encumbrance);
  add_row(a.actual, rows.actual, sums.center.actual, sums.company.actual, sums.grand.actual);
  Tally running;
  for (size_t m = 0; m < 12; ++m) {
    const Tally variance =
        (rows.encumbrance.period[m] + rows.actual.period[m]) - rows.plan.period[m];
    running += variance;
    rows.variance.period[m] = variance;
    rows.ytd_variance[m] = running;
    sums.center.variance.period[m] += variance;
    sums.company.variance.period[m] += variance;
    sums.grand.variance.period[m] += variance;
    sums.center.ytd_variance[m] += running;
    sums.company.ytd_variance[m] += running;
    sums.grand.ytd_variance[m] += running;
  }
  rows.variance.total = running;
  sums.center.variance.total += running;
  sums.company.variance.total += running;
}

}  // namespace tv::ledger
