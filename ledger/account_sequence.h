#ifndef TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_
#define TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/run_state.h"
#include "ledger/master_file.h"
#include "ledger/sorted_reader.h"

namespace tv::ledger {

// The step the trap reports when an account record cannot be read while the key table is
// built, the first read of every record (named by the books tool's check too).
inline constexpr int kStepBuildRead = 1110;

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

// The key table: entries 1 to n, n the header's record_count, of which the build fills the
// first m (the records read, up to the end record). Only those m are stored, keys and record
// numbers packed; the entries after them hold empty keys and take no memory, so a header that
// claims far more records than the file holds costs nothing. The sort still runs over all n
// entries and leaves equal keys exactly where the sort of the full table leaves them.
class AccountSequence {
 public:
  AccountSequence() = default;
  // The reader stops before the table it reads goes or moves.
  ~AccountSequence() { reader_.stop(); }
  AccountSequence(AccountSequence&&) = default;
  AccountSequence& operator=(AccountSequence&&) = default;

  // build_key_table: reads records 2 to record_count + 1 in file order up to the end record.
  void build(Run& run, const SequenceScreen& screen, const Number& record_count);
  // sort_key_table: leaves the table exactly as the package's heapsort over the n entries does
  // (equal keys included), with its screen lines. A pending signal ends it (HostError) within
  // a few thousand steps.
  void sort(Run& run, const SequenceScreen& screen);

  // next_sorted_account: advances to the next entry whose record is not blank, reads it into
  // `account` and shows the progress line when `show_progress`. Returns false when the table
  // is exhausted (a Master file without an end record); the caller ends the report cleanly.
  // The records are read ahead on a second thread (SortedReader) up to the end record; an
  // error reading one is raised here when the pass reaches its entry, as a read here would.
  bool next(Run& run, const SequenceScreen& screen, bool show_progress, AccountRecord& account);

  // n, the entries of the table (record_count as a whole number, 0 when not positive).
  int64_t size() const { return size_; }
  // m, the entries the build filled: the only ones stored.
  int64_t filled() const { return static_cast<int64_t>(records_.size()); }
  int64_t sorted_position() const { return position_; }
  // The record number of entry i (1-based) as the table stands; 0 for an empty entry. Filled
  // entries hold distinct record numbers, so these name the table's order exactly.
  int64_t record_at(int64_t i) const;

  // The table's sort over the logical n entries of which `keys` are the first m (filled),
  // record numbers 2 to m + 1 moving along; `check` is called every few thousand steps.
  // Returns the table's records, entries 1 to n, as the full table's heapsort leaves them: an
  // empty entry as 0. For tests, which compare it with the heapsort of a fully stored table.
  static std::vector<int64_t> sorted_records(
      int64_t n, const std::vector<std::string>& keys, void (*check)() = [] {});

 private:
  // n for a header's record_count: the count as a whole number, 0 when not positive.
  static int64_t table_size(const Number& record_count);
  std::string_view key_view(int64_t i) const;  // stored entry i, 1-based
  void append(std::string_view key, uint32_t record);
  void store(int64_t i, std::string_view key, uint32_t record);
  void copy_entry(int64_t to, int64_t from);
  // Sorts the entries: a fast sort where it gives the heapsort's order, else the heapsort.
  // `check` is called every few thousand steps of either.
  void sort_entries(void (*check)());
  // When the filled keys are all different, and none is empty while empty entries stand
  // beside them, sorts the table fast and returns true: then no two entries compare equal
  // and every correct sort leaves the table as the heapsort does. Otherwise returns false and
  // leaves the table as it was.
  bool sort_if_distinct(void (*check)());
  // True when two of entries 1 to `count` hold equal keys.
  bool equal_keys_among_first(int64_t count) const;
  void heapsort(void (*check)());
  // The first entry after `i` that holds a record, or n + 1.
  int64_t next_filled(int64_t i) const;
  // The entry of the pass after `i`: the next that holds a record, or 0 when none is left.
  int64_t next_entry(int64_t i) const;
  // The account of the next entry holding a record after position_, which moves to it; false,
  // with position_ at n, when there is none.
  bool fetch_next(Run& run, AccountRecord& account);

  // The sorted pass's reader while it runs. First, so that a move stops it before the
  // table's members move away from under it.
  SortedReaderSlot reader_;
  int64_t size_ = 0;               // n
  std::vector<char> keys_;         // m x 15 bytes
  std::vector<uint8_t> lengths_;   // key lengths, 0 to 15
  std::vector<uint32_t> records_;  // record numbers
  // The entries past m that the sort moved a record into: entry n - k holds sorted_tail_[k].
  // They are never compared again, so only their record numbers are kept.
  std::vector<uint32_t> sorted_tail_;
  int64_t position_ = 0;
  bool started_ = false;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_
