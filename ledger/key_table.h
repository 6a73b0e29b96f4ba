#ifndef TALLYVANE_LEDGER_KEY_TABLE_H_
#define TALLYVANE_LEDGER_KEY_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The parts of a key, each the last characters of its field padded with zeros in front, and the
// bytes of a full key.
inline constexpr size_t kCompanyPartWidth = 2;
inline constexpr size_t kCenterPartWidth = 7;
inline constexpr size_t kAccountPartWidth = 6;
inline constexpr size_t kKeyWidth = kCompanyPartWidth + kCenterPartWidth + kAccountPartWidth;

// A key as two words that order as key_less orders keys: the length first (shorter first),
// then the bytes, the unused ones zero.
struct PackedKey {
  uint64_t head = 0;
  uint64_t tail = 0;
  friend bool operator==(const PackedKey&, const PackedKey&) = default;
  friend bool operator<(const PackedKey& a, const PackedKey& b) {
    return a.head != b.head ? a.head < b.head : a.tail < b.tail;
  }
};
PackedKey pack_key(std::string_view key);

// The account_key of a record: company part (2), center part (7), account part (6); fifteen
// Z for the end record.
std::string account_key(const AccountRecord& account);
// The system's string order: shorter first, then by unsigned byte.
bool key_less(std::string_view a, std::string_view b);

// The key table of the sorted pass: entries 1 to n, n the header's record_count, of which the
// build fills the first m (the records read, up to the end record). Only those m are stored,
// keys and record numbers packed; the entries after them hold empty keys and take no memory, so
// a header that claims far more records than the file holds costs nothing. The sort still runs
// over all n entries and leaves equal keys exactly where the sort of the full table leaves them.
//
// The sorted pass's reader walks the table from its own thread while the report takes the
// accounts: it reads the table only, and the table changes only once the reader has stopped.
// The reader holds the table by reference, so the table never moves: it is neither copied nor
// moved.
class KeyTable {
 public:
  // Record numbers are kept in 32 bits: a build reads at most this many records.
  static constexpr int64_t kMostRecordsRead = std::numeric_limits<uint32_t>::max() - 1;

  // One stored entry: its key (padded with NUL bytes), the key's length and the record
  // number, side by side, so that the heapsort's compares and moves touch one place an entry.
  struct Entry {
    std::array<char, kKeyWidth> key;
    uint8_t length;
    uint32_t record;
  };
  static Entry entry(std::string_view key, uint32_t record);

  KeyTable() = default;
  KeyTable(const KeyTable&) = delete;
  KeyTable& operator=(const KeyTable&) = delete;

  // n for a header's record_count: the count as a whole number, 0 when not positive.
  static int64_t size_for(const Number& record_count);
  // Empties the table to n entries, none filled, with room reserved for `room` to be filled.
  void reset(int64_t n, int64_t room);
  // Fills the next entry (m + 1) with `key` and `record`.
  void append(std::string_view key, uint32_t record);
  void append(const Entry& e) { entries_.push_back(e); }
  // The filled entries as they stand.
  const std::vector<Entry>& stored() const { return entries_; }
  // Empties the table and gives its memory back.
  void release();

  // A range of the sorted table: entries base + 1 onward of the n, filled in by append() in
  // any order and put in key order by sort_range(). The entries before and after the range
  // are not held: record_at() gives 0 for them and the pass's next entry after the range's
  // last is none.
  void reset_range(int64_t n, int64_t base);
  // Sorts the range's entries by key; false when two of them hold equal keys (their order is
  // the whole table's heapsort's to say), the entries then in no particular order. `check` as
  // for sort().
  bool sort_range(void (*check)());
  // Sorts the entries exactly as the package's heapsort over the n entries does (equal keys
  // included): a fast sort where it gives the heapsort's order, else the heapsort. `check` is
  // called every few thousand steps of either (a pending signal ends the sort there).
  void sort(void (*check)());

  // n, the entries of the table.
  int64_t size() const { return size_; }
  // m, the entries the build filled: the only ones stored (a range's entries in a range).
  int64_t filled() const { return static_cast<int64_t>(entries_.size()); }
  // The record number of entry i (1-based) as the table stands; 0 for an empty entry. Filled
  // entries hold distinct record numbers, so these name the table's order exactly.
  int64_t record_at(int64_t i) const;
  // The first entry after `i` that holds a record, or n + 1.
  int64_t next_filled(int64_t i) const;
  // The entry of the pass after `i`: the next that holds a record, or 0 when none is left.
  int64_t next_entry(int64_t i) const;

  // The table's sort over the logical n entries of which `keys` are the first m (filled),
  // record numbers 2 to m + 1 moving along; `check` is called every few thousand steps.
  // Returns the table's records, entries 1 to n, as the full table's heapsort leaves them: an
  // empty entry as 0. For tests, which compare it with the heapsort of a fully stored table.
  static std::vector<int64_t> sorted_records(
      int64_t n, const std::vector<std::string>& keys, void (*check)() = [] {});

 private:
  std::string_view key_view(int64_t i) const;  // stored entry i, 1-based
  void store(int64_t i, std::string_view key, uint32_t record);
  void copy_entry(int64_t to, int64_t from);
  // When the filled keys are all different, and none is empty while empty entries stand
  // beside them, sorts the table fast and returns true: then no two entries compare equal
  // and every correct sort leaves the table as the heapsort does. Otherwise returns false and
  // leaves the table as it was.
  bool sort_if_distinct(void (*check)());
  // True when two of entries 1 to `count` hold equal keys.
  bool equal_keys_among_first(int64_t count) const;
  void heapsort(void (*check)());

  static_assert(sizeof(Entry) == 20);

  int64_t size_ = 0;            // n
  int64_t base_ = 0;            // a range's entries are base_ + 1 onward; 0 for the whole table
  std::vector<Entry> entries_;  // the m entries the build filled
  // The entries past m that the sort moved a record into: entry n - k holds sorted_tail_[k].
  // They are never compared again, so only their record numbers are kept.
  std::vector<uint32_t> sorted_tail_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_KEY_TABLE_H_
