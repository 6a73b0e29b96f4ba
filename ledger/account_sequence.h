#ifndef TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_
#define TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/run_state.h"
#include "ledger/key_spill.h"
#include "ledger/key_table.h"
#include "ledger/master_file.h"
#include "ledger/sorted_reader.h"

namespace tv::ledger {

// The step the trap reports when an account record cannot be read while the key table is
// built, the first read of every record (named by the books tool's check too).
inline constexpr int kStepBuildRead = 1110;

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

// The sorted pass over the Master file: build_key_table, sort_key_table and
// next_sorted_account, with their screen lines and the trap's steps. The key table itself
// (ledger/key_table.h) knows nothing of the run or the screen. The sequence holds the table the
// pass's reader walks, so it is neither copied nor moved.
//
// A chart of more accounts than the run holds entries of in memory (the settings'
// key_table_entries) keeps its entries in a scratch file (KeySpill) from the build on, and the
// pass takes them a range of keys at a time: each range is sorted when the pass reaches it, and
// its entries stand exactly where the whole table's sort puts them, so the pass, its progress
// lines and what it reads are the same. Where a range holds two equal keys, whose order only the
// whole table's heapsort can tell, the whole table is loaded and sorted then, and the pass goes
// on in it from where it stands. Only the build reads the keys from the Master file: the ranges
// are taken from the scratch file, so damage is met where it always was, by the build and by the
// sorted pass's reads.
class AccountSequence {
 public:
  AccountSequence() = default;
  // The reader stops before the table it reads goes (reader_ is the last member).
  ~AccountSequence() = default;
  AccountSequence(const AccountSequence&) = delete;
  AccountSequence& operator=(const AccountSequence&) = delete;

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
  // The amounts of the records next() reads from now on (every amount unless said): the
  // records already read, by the reader too, keep every amount they were read with.
  void read_amounts(const AmountsRead& amounts);

  // n, the entries of the table (record_count as a whole number, 0 when not positive).
  int64_t size() const { return table_.size(); }
  // m, the entries the build filled.
  int64_t filled() const { return filled_; }
  int64_t sorted_position() const { return position_; }
  // The record number of entry i (1-based) as the table stands; 0 for an empty entry (and,
  // while the pass takes the table a range at a time, for an entry outside the range it is in).
  int64_t record_at(int64_t i) const { return table_.record_at(i); }
  // True while the entries are kept in the scratch file and taken a range at a time.
  bool in_ranges() const { return spill_ != nullptr; }

 private:
  // The account of the next entry holding a record after position_, which moves to it; false,
  // with position_ at n, when there is none.
  bool fetch_next(Run& run, AccountRecord& account);
  // The next range that holds an entry into table_, or, when it holds equal keys, the whole
  // table; false when every range has been taken.
  bool next_range(int64_t n);

  KeyTable table_;
  int64_t filled_ = 0;
  // The entries kept on disk while the pass takes them a range at a time; the next range, and
  // the entry after which it starts.
  std::unique_ptr<KeySpill> spill_;
  size_t next_range_ = 0;
  int64_t next_base_ = 0;
  int64_t position_ = 0;
  bool started_ = false;
  AmountsRead amounts_;
  // The sorted pass's reader while it runs; it reads table_, so it goes first.
  std::unique_ptr<SortedReader> reader_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_SEQUENCE_H_
