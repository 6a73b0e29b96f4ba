#ifndef TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_
#define TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/run_state.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The account_key of a record: company part (2), center part (7), account part (6); fifteen
// Z for the end record.
std::string account_key(const AccountRecord& account);
// The system's string order: shorter first, then by unsigned byte.
bool key_less(std::string_view a, std::string_view b);

// Where the two spreadsheets put their build, sort and progress lines (1-based positions).
struct SequenceScreen {
  int build_banner_row = 0;  // 0: no banner (spread12); spread3: row 10, column 6
  int build_banner_col = 0;
  std::string_view build_banner;
  int read_row = 10, read_col = 10;          // "Read record n sequentially into memory."
  int sorting_row = 13, sorting_col = 15;    // "Sorting Master file key."
  int stand_by_col = 10;                     // "             Please Stand By"
  bool clear_after_sort = true;              // spread3 prints two line ends instead
  int progress_row = 23, progress_col = 14;  // "Read sorted record n into memory. "
  std::string_view progress_suffix = " into memory. ";
};

// The key table: keys and record numbers only, packed, sized by the records the Master file
// can really hold (never by a record_count that claims more).
class AccountSequence {
 public:
  // build_key_table: reads records 2 to record_count + 1 in file order up to the end record.
  void build(Run& run, const SequenceScreen& screen, const Number& record_count);
  // sort_key_table: exactly the heapsort of the package, with its screen lines.
  void sort(Run& run, const SequenceScreen& screen);

  // next_sorted_account: advances to the next entry whose record is not blank, reads it into
  // `account` and shows the progress line when `show_progress`. Returns false when the table
  // is exhausted (a Master file without an end record); the caller ends the report cleanly.
  bool next(Run& run, const SequenceScreen& screen, bool show_progress, AccountRecord& account);

  int64_t size() const;
  int64_t sorted_position() const { return position_; }
  // For tests: the key and record number of entry i (1-based) as the table stands.
  std::string key_at(int64_t i) const;
  int64_t record_at(int64_t i) const;

 private:
  // The entries that the table holds for a header's record_count when the Master file can
  // hold `capacity` records (the header included): never more than the file can really hold.
  static int64_t table_size(const Number& record_count, int64_t capacity);
  std::string_view key_view(int64_t i) const;  // entry i, 1-based
  void store(int64_t i, std::string_view key, uint32_t record);
  void copy_entry(int64_t to, int64_t from);
  void heapsort();

  std::vector<char> keys_;         // n x 15 bytes
  std::vector<uint8_t> lengths_;   // key lengths, 0 to 15
  std::vector<uint32_t> records_;  // record numbers
  int64_t position_ = 0;
  bool started_ = false;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_
