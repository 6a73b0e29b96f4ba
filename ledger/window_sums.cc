#include "ledger/window_sums.h"

namespace tv::ledger {
namespace {

void add_months(WindowRow& sum, const WindowRow& row) {
  for (int k = 0; k < kWindowMonths; ++k) sum[k] += row[k];
}

void make_sum(WindowRow& row) {
  row[kSumColumn] = window_sum(row);
}

}  // namespace

WindowAmounts window_amounts(const AccountRecord& account, int window_start, bool all_balances) {
  WindowAmounts a;
  for (int k = 0; k < kWindowMonths; ++k) {
    const int period = window_start - 1 + k;
    a.plan[k] = Tally(account.plan[period]);
    a.plan[kSumColumn] += a.plan[k];
    if (!all_balances) continue;
    a.encumbrance[k] = Tally(account.encumbrance[period]);
    a.actual[k] = Tally(account.actual[period]);
    a.variance[k] = a.encumbrance[k] + a.actual[k] - a.plan[k];
    a.encumbrance[kSumColumn] += a.encumbrance[k];
    a.actual[kSumColumn] += a.actual[k];
    a.variance[kSumColumn] += a.variance[k];
  }
  return a;
}

void add_months(WindowAmounts& sum, const WindowAmounts& amounts) {
  add_months(sum.plan, amounts.plan);
  add_months(sum.encumbrance, amounts.encumbrance);
  add_months(sum.actual, amounts.actual);
  add_months(sum.variance, amounts.variance);
}

void make_sums(WindowAmounts& totals) {
  for (WindowRow* row : {&totals.plan, &totals.encumbrance, &totals.actual, &totals.variance}) {
    make_sum(*row);
  }
}

void pass_on(WindowTotals& totals, TotalsLevel level) {
  WindowAmounts& t = totals[static_cast<size_t>(level)];
  if (level != TotalsLevel::kGrand) {
    add_months(totals[static_cast<size_t>(level) + 1], t);
  }
  t = WindowAmounts{};
}

}  // namespace tv::ledger
