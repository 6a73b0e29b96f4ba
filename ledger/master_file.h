#ifndef TALLYVANE_LEDGER_MASTER_FILE_H_
#define TALLYVANE_LEDGER_MASTER_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/number.h"
#include "framework/run_state.h"
#include "framework/books_format.h"

namespace tv::ledger {

// The steps the trap reports when the Master header or the company table cannot be read
// (named by the books tool's check too).
inline constexpr int kStepReadHeader = 1020;
inline constexpr int kStepLoadCompanies = 1030;

// One account record of the Master file, the fields the reports use (all 61 are read).
struct AccountRecord {
  std::string account_no;
  std::array<Number, 12> plan{};
  std::array<Number, 12> actual{};
  std::array<Number, 12> encumbrance{};
  std::string description;
  std::string center;
  std::string company_no;
  std::string drcr_flag;
  std::string remark;

  bool is_end() const { return description == kEndMark; }
  bool is_blank() const { return description.empty(); }
};

// The Master file of the run's year and system ID through the opener. True when
// opened; false when not found (the opener has shown its line).
bool open_master_file(Run& run);
// Reads record 1 and returns record_count (fields 2 to 4 read and dropped).
Number read_master_header(Run& run);
// Reads record `record_number` (2 or more) of file 2, all 61 fields; fewer raise "RE".
void read_account_record(Run& run, int64_t record_number, AccountRecord& account);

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
