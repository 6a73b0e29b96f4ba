#ifndef TALLYVANE_LEDGER_MASTER_FILE_H_
#define TALLYVANE_LEDGER_MASTER_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "framework/run_state.h"
#include "ledger/account_record.h"
#include "records/record_file.h"

namespace tv::ledger {

// The steps the trap reports when the Master header or the company table cannot be read
// (named by the books tool's check too).
inline constexpr int kStepReadHeader = 1020;
inline constexpr int kStepLoadCompanies = 1030;

// The Master file open as file number 2 of the run's record files, and its record reads. It
// is all the sorted pass's reader takes to its thread: it reads file 2 and nothing else of the
// run (no screen, no step, no other file).
class MasterFile {
 public:
  explicit MasterFile(RecordFiles& files) : files_(files) {}

  // Reads record 1 and returns record_count (fields 2 to 4 read and dropped). A file that ends
  // inside its header record is a damaged Master file: "EF".
  Number read_header();
  // Reads record `record_number` (2 or more), all 61 fields; fewer raise "RE", a file that
  // ends inside the record "EF". The amounts `amounts` leaves out are checked by shape only
  // and set to zero.
  void read_account(int64_t record_number, AccountRecord& account,
                    const AmountsRead& amounts = AmountsRead{});
  // Reads record `record_number` for the key table: its account number, description, center
  // and company number, the only fields the table is built from. Every other field is passed
  // by its shape alone, so the record is checked exactly as by read_account ("RE", "EF") while
  // nothing else of `account` changes.
  void read_account_keys(int64_t record_number, AccountRecord& account);
  // How many records of its length the file holds: a bound on what a build can read.
  int64_t record_capacity() const;
  // Forgets the bytes read ahead: the sorted pass reads the records as they stand when it
  // starts, whatever the build read.
  void forget_read_ahead();

 private:
  RecordFiles& files_;
};

// The Master file of the run's year and system ID through the opener. True when
// opened; false when not found (the opener has shown its line).
bool open_master_file(Run& run);
// The run's Master file header at its step: MasterFile::read_header.
Number read_master_header(Run& run);
// MasterFile::read_account on the run's record files.
void read_account_record(Run& run, int64_t record_number, AccountRecord& account,
                         const AmountsRead& amounts = AmountsRead{});

// How many of a company table's `entries` the lookup compares for the Control record's
// `company_count`: the first company_count of them (a fractional count does not reach the next
// entry), all of them for a count beyond the table, none for a count that is not positive.
size_t searched_companies(const Number& company_count, size_t entries);

// The company table of the Control file (records 2 onward), in file order.
class CompanyTable {
 public:
  // Reads the Control file from record 2 on until the end mark; empty names take no
  // entry.
  void load(Run& run);
  // The name of the first of the first company_count entries whose number equals
  // `company_no` exactly; empty when none matches.
  std::string_view name_of(std::string_view company_no) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string number;
    std::string name;
  };
  std::vector<Entry> entries_;
  size_t searched_ = 0;  // entries that the lookup may compare: at most company_count
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_MASTER_FILE_H_
