#ifndef TALLYVANE_TOOLS_CHECK_SUMS_H_
#define TALLYVANE_TOOLS_CHECK_SUMS_H_

// The sums the reports make of the books' amounts, made by the reports' own code in the
// reports' own order, so that an amount that takes a total past the largest number (1E63, the
// run-time error "OF") is found before a report stops on it.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/number.h"
#include "framework/record_file.h"
#include "framework/tally.h"
#include "tools/check_report.h"
#include "transprt/listing_layout.h"

namespace tv::books {

// A bound on the Master file's amounts, kept while its accounts are read: with every amount
// below it no sum the spreadsheets make of the accounts comes near the largest number, and the
// sums need not be made. Sound books never come near it, so they cost one comparison an
// amount.
class AmountBound {
 public:
  void add(const Number& amount) {
    if (amount.exponent() > largest_exponent_ && !amount.is_zero()) {
      largest_exponent_ = amount.exponent();
    }
  }
  // True when a sum the spreadsheets make of `accounts` accounts of amounts within the bound
  // may reach the largest number.
  bool sums_may_overflow(int64_t accounts) const;

 private:
  int largest_exponent_ = std::numeric_limits<int>::min();
};

// The spreadsheets' sums over the accounts of the Master file open as
// ledger::kMasterFileNumber: `records` are the account records the key table holds in key
// order, up to the end record. Each is read again, passed over by the reports' rule for the
// report of all accounts, and added in as spread12 adds it (with all balances and with plan
// only) and as spread3 adds it (in each of its ten windows, both ways); each run that stops on
// a sum gives an error at the account where it stops, naming the step.
void check_master_sums(RecordFiles& files, const std::vector<int64_t>& records,
                       CheckReport& report);

// transprt's totals of one listing, added record by record as the listing adds them: the grand
// totals, and the company and center totals that its breaks clear.
class ListingSums {
 public:
  // Adds the amount of a record the listing takes (a transaction, or the end record, whose
  // amount counts too) of `company` and `center`, in totals column `column`; an end record
  // closes the last center and company first. False when a total passes the largest number:
  // the listing stops there.
  bool add(const Number& amount, transprt::Category column, std::string_view company,
           std::string_view center, bool end_record);

 private:
  using Totals = std::array<Tally, 4>;
  Totals grand_{};
  Totals company_{};
  Totals center_{};
  std::optional<std::pair<std::string, std::string>> last_;  // company and center
};

}  // namespace tv::books

#endif  // TALLYVANE_TOOLS_CHECK_SUMS_H_
