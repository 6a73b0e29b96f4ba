#include "ledger/window_sums.h"

#include <algorithm>
#include <cstdint>

namespace tv::ledger {
namespace {

int64_t magnitude(int64_t cents) {
  return cents < 0 ? -cents : cents;
}

void add_months(WindowRow& sum, const WindowRow& row) {
  for (int k = 0; k < kWindowMonths; ++k) sum[k] += row[k];
}

void make_sum(WindowRow& row) {
  row[kSumColumn] = window_sum(row);
}

// The largest magnitude of the window months of the four rows (Tally::kCentsLimit when one is
// not held in cents).
int64_t largest_window_cents(const WindowAmounts& a) {
  int64_t largest = 0;
  for (const WindowRow* row : {&a.plan, &a.encumbrance, &a.actual, &a.variance}) {
    for (int k = 0; k < kWindowMonths; ++k) {
      const Tally& t = (*row)[k];
      if (!t.held_in_cents()) return Tally::kCentsLimit;
      largest = std::max(largest, magnitude(t.cents()));
    }
  }
  return largest;
}

}  // namespace

WindowAmounts window_amounts(const AccountRecord& account, int window_start, bool all_balances) {
  WindowAmounts a;
  // Every window month, sum and variance lies within the amounts' magnitudes together.
  bool in_cents = true;
  int64_t magnitudes = 0;
  const auto take = [&in_cents, &magnitudes](Tally& month, const Number& amount) {
    month = Tally(amount);
    in_cents &= month.held_in_cents();
    magnitudes += magnitude(month.cents());
  };
  for (int k = 0; k < kWindowMonths; ++k) {
    const int period = window_start - 1 + k;
    take(a.plan[k], account.plan[period]);
    a.plan[kSumColumn] += a.plan[k];
    if (!all_balances) continue;
    take(a.encumbrance[k], account.encumbrance[period]);
    take(a.actual[k], account.actual[period]);
    a.variance[k] = a.encumbrance[k] + a.actual[k] - a.plan[k];
    a.encumbrance[kSumColumn] += a.encumbrance[k];
    a.actual[kSumColumn] += a.actual[k];
    a.variance[kSumColumn] += a.variance[k];
  }
  // Known when every amount is held in cents: a level then takes the months with one check.
  if (in_cents && magnitudes < Tally::kCentsLimit) a.bound = TallyBound::at_most(magnitudes);
  return a;
}

void add_months(WindowAmounts& sum, const WindowAmounts& amounts) {
  // One check for the twelve additions when both sides are known in cents.
  if (amounts.bound.known() &&
      sum.bound.admit(amounts.bound.value(), [&sum] { return largest_window_cents(sum); })) {
    for (int k = 0; k < kWindowMonths; ++k) {
      sum.plan[k].add_cents(amounts.plan[k].cents());
      sum.encumbrance[k].add_cents(amounts.encumbrance[k].cents());
      sum.actual[k].add_cents(amounts.actual[k].cents());
      sum.variance[k].add_cents(amounts.variance[k].cents());
    }
    return;
  }
  sum.bound.forget();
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
