#ifndef TALLYVANE_CHECKER_CHECK_LEDGER_H_
#define TALLYVANE_CHECKER_CHECK_LEDGER_H_

// The check of a system's Control file and Master file, read as spread12 and spread3 read
// them: record 1 and the company table of the Control file, then the Master header and every
// account record, with what the reports make of each fault.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/check_report.h"
#include "ledger/key_table.h"
#include "records/record_file.h"

namespace tv::books {

// What the Control file tells the rest of the check.
struct ControlFacts {
  // The company numbers the reports' lookup compares: the table's first company_count entries.
  std::vector<std::string> searched_companies;
  bool table_read = false;  // the company table could be read: the Master's companies are checked
  int first_month = 1;      // the fiscal year's first month, 1 to 12 (else 1)
};

// Checks the Control file open as ledger::kControlFileNumber in `files`; findings go to the
// report's current file.
ControlFacts check_control(RecordFiles& files, CheckReport& report);

// The accounts of a Master file, for the check of the transaction files.
class MasterIndex {
 public:
  // Keys of accounts, each with its record number, in any order (see seal()).
  void add(std::string_view key, int64_t record, std::string_view account_no);
  // Sorts what was added; returns the groups of records with equal keys, each in record order.
  std::vector<std::vector<int64_t>> seal();

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  // After seal(): the records added, in key order, equal keys by record number; with
  // `end_record_met` only those whose key does not sort after the end record's (the reports'
  // pass in key order stops at the end record).
  std::vector<int64_t> records_in_key_order(bool end_record_met) const;
  // After seal(): true when an account of the chart has company `company_no`, center `center`
  // (compared as the key table compares them: a center 100 is the center 0000100) and an
  // account number that stands at the start of `account_number` (the posting run adds the
  // center's digits after it) or is equal to it.
  bool charts(std::string_view company_no, std::string_view center,
              std::string_view account_number) const;

 private:
  struct Entry;
  // The entries of the company and center of the full key `key`.
  std::pair<const Entry*, const Entry*> center_range(const std::string& key) const;
  void index_centers();

 public:
 private:
  static constexpr size_t kAccountBytes = 8;
  struct Entry {
    std::array<char, ledger::kKeyWidth> key{};
    uint8_t length = 0;
    uint32_t record = 0;
    std::array<char, kAccountBytes> account{};  // the account number's first bytes
    uint8_t account_length = 0;
    std::string_view view() const { return {key.data(), length}; }
    std::string_view account_view() const { return {account.data(), account_length}; }
  };
  std::vector<Entry> entries_;
  uint32_t account_lengths_ = 0;  // bit n: an account number n bytes long is in the chart
  // The chart's centers (company and center parts of the key) in key order, each with the
  // first of its entries, then the end: a look-up finds its center in this small table rather
  // than in the whole chart. Empty when the centers are too many to be worth it.
  static constexpr size_t kCenterBytes = ledger::kCompanyPartWidth + ledger::kCenterPartWidth;
  std::vector<std::array<char, kCenterBytes>> centers_;
  std::vector<uint32_t> center_starts_;
};

// Checks the Master file open as ledger::kMasterFileNumber against the Control file's facts;
// findings go to the report's current file. Returns the accounts found (empty when the file
// could not be read far enough).
MasterIndex check_master(RecordFiles& files, const ControlFacts& control, CheckReport& report);

}  // namespace tv::books

#endif  // TALLYVANE_CHECKER_CHECK_LEDGER_H_
