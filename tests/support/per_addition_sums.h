#ifndef TALLYVANE_TESTS_SUPPORT_PER_ADDITION_SUMS_H_
#define TALLYVANE_TESTS_SUPPORT_PER_ADDITION_SUMS_H_

// The spreadsheets' sums made one Tally addition at a time, as the reports made them before
// they added a row of cents with one check: the oracle that the sums in cents must match in
// every value, in how each tally holds it, and in the "OF" that stops them.

#include <vector>

#include "books_builder/books.h"
#include "ledger/account_record.h"
#include "ledger/totals_level.h"
#include "ledger/twelve_month_sums.h"
#include "ledger/window_sums.h"

namespace tv::test {

void accumulate_account_by_addition(ledger::TwelveMonthSums& sums,
                                    const ledger::AccountRecord& account, bool all_balances);
ledger::WindowAmounts window_amounts_by_addition(const ledger::AccountRecord& account,
                                                 int window_start, bool all_balances);
void add_months_by_addition(ledger::WindowAmounts& sum, const ledger::WindowAmounts& amounts);
void pass_on_by_addition(ledger::WindowTotals& totals, ledger::TotalsLevel level);

// Runs `accounts` in their order through the reports' sums and through the oracle, spread12's
// in both balance modes and spread3's for every window in both, each level cleared (spread3:
// passed on) at a change of center or company as the reports do. Expects the same tallies after
// every account and the same "OF" at the same account (a run ends there).
void expect_sums_as_by_addition(const std::vector<ledger::AccountRecord>& accounts);

// The accounts a report sums of a chart's records: up to the end record, blank ones left out.
std::vector<ledger::AccountRecord> summed_accounts(const std::vector<books::Account>& records);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_PER_ADDITION_SUMS_H_
