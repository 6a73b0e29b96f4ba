#ifndef TALLYVANE_LEDGER_LISTING_TOTALS_H_
#define TALLYVANE_LEDGER_LISTING_TOTALS_H_

// What the transaction listing (transprt) makes of a month's transaction file, record by
// record: which records it takes, the totals column of an amount, and the totals its breaks
// close. The listing prints them; the books checker takes the same records into the same totals
// to find one that passes the largest number before the listing stops on it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/number.h"

namespace tv::ledger {

// What a transaction record is to the listing.
enum class ListingRecord {
  kTransaction,  // printed and totalled
  kSkipped,      // empty company number: no trace on the listing
  kEnd,          // description exactly the end mark: ends the listing, its amount still counts
  kEndOfFile,    // the file ended before an end record (damaged or cut-off books)
};

// The kind of a record that was read whole: end record first, then skipped, else transaction.
ListingRecord listing_record(std::string_view description, std::string_view company_number);

// The four totals columns, in the order a totals block prints them.
enum Category { kEDebit = 0, kECredit = 1, kADebit = 2, kACredit = 3 };
using ListingTotals = std::array<Number, 4>;

// The totals column an amount is added to: a record's entry type and Dr/Cr code choose it;
// every combination that is not a clear encumbrance or actual debit, or an encumbrance credit,
// is counted as an actual credit.
Category totals_category(std::string_view entry_type, std::string_view dr_cr);

// The levels of totals a break closes.
enum class ListingLevel { kCenter, kCompany };

// A record the listing takes, as its totals see it: a transaction, the end record, or the end
// of the file (no amount).
struct ListingEntry {
  ListingRecord kind = ListingRecord::kTransaction;
  int64_t record_number = 0;
  std::string_view entry_type;
  std::string_view dr_cr;
  Number amount;
  std::string_view company_number;
  std::string_view center;
};

// The listing's totals: the grand totals, and the company and center totals its breaks close,
// kept as `Total`: Number as the listing keeps and prints them, or Tally, which holds exactly
// the value a Number would after the same additions ("OF" included), made faster.
template <typename Total = Number>
class ListingSums {
 public:
  using Totals = std::array<Total, 4>;

  // Takes `entry` as the listing takes a record, in this order: its amount into the grand
  // totals, in its column; the totals its break closes handed to `close(level, totals)` and
  // then cleared (the center's, then at a change of company the company's); `between()` (where
  // the listing prints the record's line); its amount into the company and center totals, its
  // company and center now the last ones counted. The end record and the end of the file close
  // the last center and company; a transaction closes the company (or else the center) when
  // its company (or center) is not the last one counted, except the file's first record,
  // record 2, which closes nothing. The end of the file adds no amount. A total past the
  // largest number raises "OF" where it is made.
  template <typename Close, typename Between>
  void take(const ListingEntry& entry, Close close, Between between) {
    // The amount as the totals keep it (a Number is taken as it stands).
    const std::conditional_t<std::is_same_v<Total, Number>, const Number&, Total> amount(
        entry.amount);
    const bool company_changed =
        entry.kind != ListingRecord::kTransaction ||
        (entry.record_number != kFirstRecord && entry.company_number != last_company_);
    const bool center_changed =
        company_changed || (entry.record_number != kFirstRecord && entry.center != last_center_);
    const bool has_amount = entry.kind != ListingRecord::kEndOfFile;
    const Category column = has_amount ? totals_category(entry.entry_type, entry.dr_cr) : kACredit;
    if (has_amount) grand_[column] += amount;
    if (center_changed) {
      close(ListingLevel::kCenter, center_);
      center_ = Totals{};
    }
    if (company_changed) {
      close(ListingLevel::kCompany, company_);
      company_ = Totals{};
    }
    between();
    if (has_amount) {
      company_[column] += amount;
      center_[column] += amount;
      last_company_ = entry.company_number;
      last_center_ = entry.center;
    }
  }

  const Totals& grand() const { return grand_; }
  // The company and center of the last record counted: the ones a closing block totals.
  const std::string& last_company() const { return last_company_; }
  const std::string& last_center() const { return last_center_; }

 private:
  // The file's first record after its header.
  static constexpr int64_t kFirstRecord = 2;

  Totals center_{};
  Totals company_{};
  Totals grand_{};
  std::string last_company_;
  std::string last_center_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_LISTING_TOTALS_H_
