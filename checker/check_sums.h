#ifndef TALLYVANE_CHECKER_CHECK_SUMS_H_
#define TALLYVANE_CHECKER_CHECK_SUMS_H_

// The spreadsheets' sums of the Master file's amounts, made by the reports' own code
// (ledger/twelve_month_sums.h, ledger/window_sums.h) in the reports' own order, so that an amount
// that takes a total past the largest number (1E63, the run-time error "OF") is found before a
// report stops on it.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/number.h"
#include "checker/check_report.h"
#include "records/record_file.h"

namespace tv::books {

// A bound on the Master file's amounts, month by month, kept while its accounts are read:
// a run of a spreadsheet whose amounts all stay below it cannot bring a sum near the largest
// number, and need not be made. Sound books never come near it, so they cost one comparison an
// amount.
class AmountBound {
 public:
  // An amount of fiscal month `month` (0 to 11): a plan amount, or an encumbrance or actual.
  void add(const Number& amount, size_t month, bool plan) {
    int& largest = (plan ? plan_ : others_)[month];
    if (amount.exponent() > largest && !amount.is_zero()) largest = amount.exponent();
  }
  // True when a run that adds the amounts of months `first` to `last` of `accounts` accounts
  // (the plan alone, or with `all_balances` every amount) may take a sum to the largest number.
  bool may_overflow(int64_t accounts, size_t first, size_t last, bool all_balances) const;

 private:
  static constexpr int kNone = std::numeric_limits<int>::min();
  // The largest exponent of the amounts of each month.
  std::array<int, 12> plan_ = filled();
  std::array<int, 12> others_ = filled();
  static constexpr std::array<int, 12> filled() {
    std::array<int, 12> a{};
    a.fill(kNone);
    return a;
  }
};

// The spreadsheets' sums over the accounts of the Master file open as
// ledger::kMasterFileNumber: `records` are the account records the key table holds in key
// order, up to the end record; `amounts` bounds their amounts. The runs of the report of all
// accounts that the bound leaves in doubt are made: spread12 with all balances and with plan
// only, spread3 in each of its ten windows both ways. For them each account is read again,
// passed over by the reports' rule, and added in as the report adds it; each run that stops on
// a sum gives an error at the account where it stops, naming the step.
void check_master_sums(RecordFiles& files, const std::vector<int64_t>& records,
                       const AmountBound& amounts, CheckReport& report);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_SUMS_H_
