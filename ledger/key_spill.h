#ifndef TALLYVANE_LEDGER_KEY_SPILL_H_
#define TALLYVANE_LEDGER_KEY_SPILL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/scratch_file.h"
#include "ledger/key_table.h"

namespace tv::ledger {

// The key table of a chart too large to hold in memory: its entries as the build made them,
// kept in a scratch file in file order, with a sample of their keys. The sample divides the keys
// into ranges of about the same number of entries, and each range is then taken from the file
// into a KeyTable of its own, one range at a time in key order. The entries are never read from
// the Master file again: each range holds exactly the keys the build read.
class KeySpill {
 public:
  // A spill holding `table`'s entries, whose memory is given back; nullptr, `table` untouched,
  // when the host cannot make a scratch file (the table then stays in memory).
  static std::unique_ptr<KeySpill> start(KeyTable& table);

  // The build's next entry. A scratch file the host cannot write throws HostError.
  void add(const KeyTable::Entry& e);
  // The entries added.
  int64_t count() const { return count_; }

  // Once the build is done: bounds for ranges of about `per_range` entries each, from the
  // sample. `check` is called every few thousand steps (a pending signal ends it there).
  void plan(int64_t per_range, void (*check)());
  size_t ranges() const { return bounds_.size() + 1; }
  // Range k (0-based, in key order) into `table` as a range of the n entries starting after
  // entry `base`, in file order (KeyTable::sort_range puts it in key order).
  void load_range(size_t k, KeyTable& table, int64_t n, int64_t base, void (*check)()) const;
  // Every entry into `table`, the whole table of n entries, in file order, as the build fills
  // it.
  void load_all(KeyTable& table, int64_t n, void (*check)()) const;

 private:
  explicit KeySpill(std::unique_ptr<ScratchFile> file);
  // Calls `take` with each entry in file order.
  template <typename Take>
  void read_all(void (*check)(), Take take) const;

  std::unique_ptr<ScratchFile> file_;
  int64_t count_ = 0;
  // A uniform sample of the keys added (reservoir sampling with a fixed seed, so that a run's
  // ranges are the same every time).
  std::vector<PackedKey> sample_;
  uint64_t random_ = 0x9E3779B97F4A7C15ULL;
  // Range k holds the keys from bounds_[k - 1] (range 0: every key below bounds_[0]) to below
  // bounds_[k] (the last range: every key from the last bound).
  std::vector<PackedKey> bounds_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_KEY_SPILL_H_
