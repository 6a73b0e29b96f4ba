/*
 * Builds an oracle for the ledger's sums by adding one Tally at a time, and runs the reports' sums
 * and the oracle side by side over the same accounts. The public functions mirror the ledger's
 * accumulate, window, add and pass-on steps. The drivers feed both sides each account, clear or
 * pass on levels at the breaks break_before finds, and compare every Tally's value and
 * held_in_cents flag as well as the RunError code each side raises. A run stops at the first error
 * once both sides agree on its code.
 */
#include "tests/support/per_addition_sums.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "base/error.h"
#include "framework/tally.h"

namespace tv::test {
namespace {

using ledger::AccountRecord;
using ledger::TotalsLevel;
using ledger::TwelveMonthLevel;
using ledger::TwelveMonthRow;
using ledger::TwelveMonthSums;
using ledger::WindowAmounts;
using ledger::WindowRow;
using ledger::WindowTotals;

// Sets the account's row for one balance kind and adds each month into center, company and grand.
// The row's total restarts from zero, and that total reaches only the center and company totals;
// the grand level's total is left to ledger::sum_grand_totals, which the driver calls after the
// last account.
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

void add_months(WindowRow& sum, const WindowRow& row) {
  for (int k = 0; k < ledger::kWindowMonths; ++k) sum[k] += row[k];
}

// Compares element by element so a failure names the index, checking held_in_cents besides value
// because the oracle must match in how each tally holds its amount too.
template <size_t N>
void expect_same(const std::array<Tally, N>& actual, const std::array<Tally, N>& expected,
                 const std::string& where) {
  for (size_t i = 0; i < N; ++i) {
    EXPECT_EQ(actual[i].value(), expected[i].value()) << where << " [" << i << "]";
    EXPECT_EQ(actual[i].held_in_cents(), expected[i].held_in_cents()) << where << " [" << i << "]";
  }
}

void expect_same(const TwelveMonthLevel& actual, const TwelveMonthLevel& expected,
                 const std::string& where) {
  // Pointer pairs let one loop walk the four rows of both levels; in messages, row 0 is plan, 1
  // encumbrance, 2 actual and 3 variance.
  const std::array<std::pair<const TwelveMonthRow*, const TwelveMonthRow*>, 4> rows = {
      {{&actual.plan, &expected.plan},
       {&actual.encumbrance, &expected.encumbrance},
       {&actual.actual, &expected.actual},
       {&actual.variance, &expected.variance}}};
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string row = where + " row " + std::to_string(r);
    expect_same(rows[r].first->period, rows[r].second->period, row);
    // Each total is wrapped in a one-element array so the array comparison can be reused.
    expect_same(std::array<Tally, 1>{rows[r].first->total},
                std::array<Tally, 1>{rows[r].second->total}, row + " total");
  }
  expect_same(actual.ytd_variance, expected.ytd_variance, where + " ytd");
}

void expect_same(const TwelveMonthSums& actual, const TwelveMonthSums& expected,
                 const std::string& where) {
  expect_same(actual.account_rows, expected.account_rows, where + " account");
  expect_same(actual.center, expected.center, where + " center");
  expect_same(actual.company, expected.company, where + " company");
  expect_same(actual.grand, expected.grand, where + " grand");
}

void expect_same(const WindowAmounts& actual, const WindowAmounts& expected,
                 const std::string& where) {
  expect_same(actual.plan, expected.plan, where + " plan");
  expect_same(actual.encumbrance, expected.encumbrance, where + " encumbrance");
  expect_same(actual.actual, expected.actual, where + " actual");
  expect_same(actual.variance, expected.variance, where + " variance");
}

void expect_same(const WindowTotals& actual, const WindowTotals& expected,
                 const std::string& where) {
  for (size_t l = 0; l < actual.size(); ++l) {
    expect_same(actual[l], expected[l], where + " level " + std::to_string(l));
  }
}

// The code of the run-time error `step` raises, or "" when it raises none.
template <typename Step>
std::string error_of(Step step) {
  try {
    step();
  } catch (const RunError& e) {
    return e.code();
  }
  return "";
}

// Which levels a report clears (or passes on) before `account`, after `previous`.
enum class Break { kNone, kCenter, kCompany };
// Company is checked before center, so (company 1, center 5) followed by (company 2, center 5) is
// a company break. The first account has no previous account and never breaks.
Break break_before(const AccountRecord* previous, const AccountRecord& account) {
  if (previous == nullptr) return Break::kNone;
  if (previous->company_no != account.company_no) return Break::kCompany;
  if (previous->center != account.center) return Break::kCenter;
  return Break::kNone;
}

void expect_twelve_month_sums(const std::vector<AccountRecord>& accounts, bool all_balances) {
  TwelveMonthSums sums;
  TwelveMonthSums oracle;
  const AccountRecord* previous = nullptr;
  for (size_t i = 0; i < accounts.size(); ++i) {
    const std::string where =
        "spread12 " + std::string(all_balances ? "all" : "plan") + " account " + std::to_string(i);
    const Break b = break_before(previous, accounts[i]);
    previous = &accounts[i];
    if (b != Break::kNone) {
      // The report and the oracle are cleared together, so both start the new center or company
      // from the same empty level.
      sums.center = oracle.center = TwelveMonthLevel{};
      if (b == Break::kCompany) sums.company = oracle.company = TwelveMonthLevel{};
    }
    const std::string error =
        error_of([&] { ledger::accumulate_account(sums, accounts[i], all_balances); });
    const std::string oracle_error =
        error_of([&] { accumulate_account_by_addition(oracle, accounts[i], all_balances); });
    ASSERT_EQ(error, oracle_error) << where;
    // Once both raise the same code, the report would end at this account, so no later sums are
    // compared.
    if (!error.empty()) return;  // the report stops here
    expect_same(sums, oracle, where);
  }
  // Both grand levels go through the same ledger step; a difference here comes from how the two
  // grand levels were built, account by account.
  const std::string error = error_of([&] { ledger::sum_grand_totals(sums.grand); });
  const std::string oracle_error = error_of([&] { ledger::sum_grand_totals(oracle.grand); });
  ASSERT_EQ(error, oracle_error);
  if (error.empty()) expect_same(sums.grand, oracle.grand, "spread12 grand totals");
}

// A level's block printed: its sums made, its months passed on.
void close_level(WindowTotals& totals, TotalsLevel level, bool oracle) {
  // make_sums is the ledger's on both sides, so only the passing on differs between the report and
  // the oracle.
  ledger::make_sums(totals[static_cast<size_t>(level)]);
  if (oracle) {
    pass_on_by_addition(totals, level);
  } else {
    ledger::pass_on(totals, level);
  }
}

void expect_window_sums(const std::vector<AccountRecord>& accounts, int window_start,
                        bool all_balances) {
  WindowTotals totals{};
  WindowTotals oracle{};
  const AccountRecord* previous = nullptr;
  const std::string run =
      "spread3 window " + std::to_string(window_start) + (all_balances ? " all" : " plan");
  for (size_t i = 0; i < accounts.size(); ++i) {
    const std::string where = run + " account " + std::to_string(i);
    const Break b = break_before(previous, accounts[i]);
    previous = &accounts[i];
    std::string error;
    std::string oracle_error;
    if (b != Break::kNone) {
      // The center is closed before the company, so the center's months reach the company before
      // the company is made and passed on.
      error = error_of([&] {
        close_level(totals, TotalsLevel::kCenter, false);
        if (b == Break::kCompany) close_level(totals, TotalsLevel::kCompany, false);
      });
      oracle_error = error_of([&] {
        close_level(oracle, TotalsLevel::kCenter, true);
        if (b == Break::kCompany) close_level(oracle, TotalsLevel::kCompany, true);
      });
      ASSERT_EQ(error, oracle_error) << where << " (break)";
      if (!error.empty()) return;
      expect_same(totals, oracle, where + " (break)");
    }
    WindowAmounts amounts;
    WindowAmounts oracle_amounts;
    error = error_of([&] {
      amounts = ledger::window_amounts(accounts[i], window_start, all_balances);
      // Each account's window goes into totals[0]; that same level is closed as the center at each
      // break.
      ledger::add_months(totals[0], amounts);
    });
    oracle_error = error_of([&] {
      oracle_amounts = window_amounts_by_addition(accounts[i], window_start, all_balances);
      add_months_by_addition(oracle[0], oracle_amounts);
    });
    ASSERT_EQ(error, oracle_error) << where;
    if (!error.empty()) return;
    expect_same(amounts, oracle_amounts, where + " amounts");
    expect_same(totals, oracle, where);
  }
  // At the end the center and company are closed as at a company break, then only the grand
  // level's sums are made, because there is no level above it to pass on to.
  const std::string error = error_of([&] {
    close_level(totals, TotalsLevel::kCenter, false);
    close_level(totals, TotalsLevel::kCompany, false);
    ledger::make_sums(totals[2]);
  });
  const std::string oracle_error = error_of([&] {
    close_level(oracle, TotalsLevel::kCenter, true);
    close_level(oracle, TotalsLevel::kCompany, true);
    ledger::make_sums(oracle[2]);
  });
  ASSERT_EQ(error, oracle_error) << run << " end";
  if (error.empty()) expect_same(totals, oracle, run + " end");
}

}  // namespace

void accumulate_account_by_addition(TwelveMonthSums& sums, const AccountRecord& account,
                                    bool all_balances) {
  const AccountRecord& a = account;
  TwelveMonthLevel& rows = sums.account_rows;
  // Only plan mode clears the whole level, so its encumbrance, actual and variance rows stay empty
  // instead of keeping the previous account's. With all balances, every row, the ytd months and
  // the variance total are overwritten below.
  if (!all_balances) rows = TwelveMonthLevel{};
  add_row(a.plan, rows.plan, sums.center.plan, sums.company.plan, sums.grand.plan);
  if (!all_balances) return;
  add_row(a.encumbrance, rows.encumbrance, sums.center.encumbrance, sums.company.encumbrance,
          sums.grand.encumbrance);
  add_row(a.actual, rows.actual, sums.center.actual, sums.company.actual, sums.grand.actual);
  Tally running;
  for (size_t m = 0; m < 12; ++m) {
    // Variance is encumbrance plus actual, less plan; plan 100, encumbrance 20 and actual 90 give
    // 10. The running sum is the year-to-date variance. Every level adds each account's ytd month,
    // so a level's ytd holds the sum of its accounts' ytd values.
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
  // After month 12 the running sum equals the twelve variances added up, so it serves as the row's
  // total.
  rows.variance.total = running;
  sums.center.variance.total += running;
  sums.company.variance.total += running;
}

WindowAmounts window_amounts_by_addition(const AccountRecord& account, int window_start,
                                         bool all_balances) {
  using ledger::kSumColumn;
  WindowAmounts a;
  for (int k = 0; k < ledger::kWindowMonths; ++k) {
    // window_start is 1-based: a start of 4 reads period index 3, the fourth month, first. The
    // driver uses starts 1 to 10.
    const int period = window_start - 1 + k;
    a.plan[k] = Tally(account.plan[period]);
    a.plan[kSumColumn] += a.plan[k];
    // In plan mode only the plan row and its sum column are filled; the other rows stay default.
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

void add_months_by_addition(WindowAmounts& sum, const WindowAmounts& amounts) {
  add_months(sum.plan, amounts.plan);
  add_months(sum.encumbrance, amounts.encumbrance);
  add_months(sum.actual, amounts.actual);
  add_months(sum.variance, amounts.variance);
}

void pass_on_by_addition(WindowTotals& totals, TotalsLevel level) {
  WindowAmounts& t = totals[static_cast<size_t>(level)];
  // A level's months go into the level above, then the level is emptied. Grand has no level above,
  // so it is only emptied.
  if (level != TotalsLevel::kGrand) {
    add_months_by_addition(totals[static_cast<size_t>(level) + 1], t);
  }
  t = WindowAmounts{};
}

std::vector<AccountRecord> summed_accounts(const std::vector<books::Account>& records) {
  std::vector<AccountRecord> accounts;
  for (const books::Account& r : records) {
    // The end mark stops the scan, so records after it are never read. A blank description skips
    // only that record.
    if (r.description == ledger::kEndMark) break;
    if (r.description.empty()) continue;
    AccountRecord& a = accounts.emplace_back();
    a.account_no = r.account_no;
    a.plan = r.plan;
    a.actual = r.actual;
    a.encumbrance = r.encumbrance;
    a.description = r.description;
    a.center = r.center;
    a.company_no = r.company_no;
    a.drcr_flag = r.drcr_flag;
  }
  return accounts;
}

void expect_sums_as_by_addition(const std::vector<AccountRecord>& accounts) {
  // For each balance mode, one twelve-month run and ten window runs (starts 1 to 10), which makes
  // 22 runs over the same accounts.
  for (const bool all_balances : {false, true}) {
    expect_twelve_month_sums(accounts, all_balances);
    for (int window_start = 1; window_start <= 10; ++window_start) {
      expect_window_sums(accounts, window_start, all_balances);
    }
  }
}

}  // namespace tv::test
