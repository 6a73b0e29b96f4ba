#include "ledger/twelve_month_sums.h"

#include <algorithm>
#include <cstdint>

namespace tv::ledger {
namespace {

using Cents = std::array<int64_t, 12>;

int64_t magnitude(int64_t cents) {
  return cents < 0 ? -cents : cents;
}

// A series of twelve amounts as counts of cents: `in_cents` false when one is not held so.
// Any running sum along the series, or of series added month by month, stays within the sum of
// their magnitudes.
struct CentsSeries {
  Cents cents{};
  int64_t largest = 0;
  int64_t magnitudes = 0;
  bool in_cents = true;
};

CentsSeries cents_series(const std::array<Number, 12>& amounts) {
  CentsSeries s;
  for (size_t m = 0; m < 12; ++m) {
    const Tally amount(amounts[m]);
    s.in_cents &= amount.held_in_cents();
    s.cents[m] = amount.cents();
    s.largest = std::max(s.largest, magnitude(s.cents[m]));
    s.magnitudes += magnitude(s.cents[m]);
  }
  return s;
}

bool admit(TallyBound& bound, const std::array<Tally, 12>& row, int64_t largest) {
  return bound.admit(largest, [&row] { return largest_cents(row); });
}

// Adds one series of twelve amounts into the account's row and the three levels' rows, one
// addition at a time: the exact path, for a series that one check cannot vouch for.
void add_row_by_addition(const std::array<Number, 12>& amounts, TwelveMonthRow& account_row,
                         TwelveMonthRow& center, TwelveMonthRow& company, TwelveMonthRow& grand) {
  for (TwelveMonthRow* level : {&center, &company, &grand}) level->bound.forget();
  account_row.total = Tally();
  for (size_t m = 0; m < 12; ++m) {
    const Tally amount(amounts[m]);
    account_row.period[m] = amount;
    account_row.total += amount;
    center.period[m] += amount;
    company.period[m] += amount;
    grand.period[m] += amount;
  }
}

// The same in plain cents, checked once: every amount held in cents, the row total's running
// sums within the series' magnitudes, and each level's row bounded well enough to take it.
CentsSeries add_row(const std::array<Number, 12>& amounts, TwelveMonthRow& account_row,
                    TwelveMonthRow& center, TwelveMonthRow& company, TwelveMonthRow& grand) {
  const CentsSeries s = cents_series(amounts);
  if (s.in_cents && s.magnitudes < Tally::kCentsLimit &&
      admit(center.bound, center.period, s.largest) &&
      admit(company.bound, company.period, s.largest) &&
      admit(grand.bound, grand.period, s.largest)) {
    int64_t total = 0;
    for (size_t m = 0; m < 12; ++m) {
      const int64_t c = s.cents[m];
      account_row.period[m] = Tally::of_cents(c);
      total += c;
      center.period[m].add_cents(c);
      company.period[m].add_cents(c);
      grand.period[m].add_cents(c);
    }
    account_row.total = Tally::of_cents(total);
  } else {
    add_row_by_addition(amounts, account_row, center, company, grand);
  }
  center.total += account_row.total;
  company.total += account_row.total;
  return s;
}

// The account's variances and YTD variances from its rows, added into the three levels one
// addition at a time.
void add_variances_by_addition(TwelveMonthSums& sums) {
  TwelveMonthLevel& rows = sums.account_rows;
  for (TwelveMonthLevel* level : {&sums.center, &sums.company, &sums.grand}) {
    level->variance.bound.forget();
    level->ytd_bound.forget();
  }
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

// The same in plain cents when one check vouches for it: the three series in cents with their
// magnitudes together below the limit (every sum, variance and YTD variance lies within them),
// and each level's rows bounded well enough to take the results. False: nothing was added.
bool add_variances_in_cents(TwelveMonthSums& sums, const CentsSeries& plan,
                            const CentsSeries& encumbrance, const CentsSeries& actual) {
  if (!(plan.in_cents && encumbrance.in_cents && actual.in_cents) ||
      plan.magnitudes + encumbrance.magnitudes + actual.magnitudes >= Tally::kCentsLimit) {
    return false;
  }
  Cents variance;
  Cents ytd;
  int64_t running = 0;
  int64_t largest_variance = 0;
  int64_t largest_ytd = 0;
  for (size_t m = 0; m < 12; ++m) {
    variance[m] = (encumbrance.cents[m] + actual.cents[m]) - plan.cents[m];
    running += variance[m];
    ytd[m] = running;
    largest_variance = std::max(largest_variance, magnitude(variance[m]));
    largest_ytd = std::max(largest_ytd, magnitude(running));
  }
  for (TwelveMonthLevel* level : {&sums.center, &sums.company, &sums.grand}) {
    if (!admit(level->variance.bound, level->variance.period, largest_variance) ||
        !admit(level->ytd_bound, level->ytd_variance, largest_ytd)) {
      return false;
    }
  }
  TwelveMonthLevel& rows = sums.account_rows;
  for (size_t m = 0; m < 12; ++m) {
    rows.variance.period[m] = Tally::of_cents(variance[m]);
    rows.ytd_variance[m] = Tally::of_cents(ytd[m]);
    for (TwelveMonthLevel* level : {&sums.center, &sums.company, &sums.grand}) {
      level->variance.period[m].add_cents(variance[m]);
      level->ytd_variance[m].add_cents(ytd[m]);
    }
  }
  rows.variance.total = Tally::of_cents(running);
  sums.center.variance.total += rows.variance.total;
  sums.company.variance.total += rows.variance.total;
  return true;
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
  const CentsSeries plan =
      add_row(a.plan, rows.plan, sums.center.plan, sums.company.plan, sums.grand.plan);
  if (!all_balances) return;
  const CentsSeries encumbrance = add_row(a.encumbrance, rows.encumbrance, sums.center.encumbrance,
                                          sums.company.encumbrance, sums.grand.encumbrance);
  const CentsSeries actual =
      add_row(a.actual, rows.actual, sums.center.actual, sums.company.actual, sums.grand.actual);
  if (!add_variances_in_cents(sums, plan, encumbrance, actual)) add_variances_by_addition(sums);
}

}  // namespace tv::ledger
