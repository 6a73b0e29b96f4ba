#ifndef TALLYVANE_LEDGER_SORTED_READER_H_
#define TALLYVANE_LEDGER_SORTED_READER_H_

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "base/thread_safety.h"
#include "ledger/key_table.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The sorted pass's reader: on a thread of its own it reads the accounts of the key table's
// entries in key order, a few thousand ahead of the report, while the report's thread tallies
// and lays out the ones before them. The report takes them in order with take(). The reader
// takes along only what it reads: the Master file and the key table.
//
// Only the reader touches the Master file while it runs, and nothing changes the key table. It
// stops after the end record, after the last entry, and at the first failure (a damaged record,
// a signal, memory): the failure is handed over in that entry's place and thrown by take() when
// the report reaches it, so that the report sees exactly the entries and the error a read on
// its own thread would have shown, at the same step. Once it has stopped, the Master file is
// the report's again.
class SortedReader {
 public:
  // Starts a reader of the entries after entry `from` of `table`, converting the amounts
  // `amounts` names; nothing when the host cannot start a thread (the pass then reads on the
  // report's own). The table must outlive the reader and stay as it is while it runs.
  static std::unique_ptr<SortedReader> start(MasterFile master, const KeyTable& table, int64_t from,
                                             const AmountsRead& amounts);
  // Throws std::system_error when the host cannot start a thread.
  SortedReader(MasterFile master, const KeyTable& table, int64_t from, const AmountsRead& amounts);
  // Stops the reader, wherever it is, and waits for it.
  ~SortedReader();
  SortedReader(const SortedReader&) = delete;
  SortedReader& operator=(const SortedReader&) = delete;

  enum class Taken { kAccount, kExhausted, kStopped };
  // The next entry in key order: kAccount with `position` set to it and its account copied
  // into `account`; kExhausted when the table ran out; kStopped when the reader stopped after
  // the end record and every entry it read has been taken. A failure of the reader is thrown
  // with `position` set to the entry it met it on. Called on the report's thread only.
  Taken take(int64_t& position, AccountRecord& account) EXCLUDES(mutex_);
  // The amounts the records read from now on convert. Records already read keep theirs: a
  // report that knows its amounts only once the pass has begun can narrow them, never widen.
  void read_amounts(const AmountsRead& amounts) EXCLUDES(mutex_);

 private:
  enum class Kind { kAccount, kExhausted, kFailed };
  struct Item {
    Kind kind = Kind::kAccount;
    int64_t position = 0;
    AccountRecord account;
    std::exception_ptr failure;
  };
  // Items pass between the threads a batch at a time, so that the two meet once per batch.
  struct Batch {
    std::vector<Item> items;
    size_t count = 0;
  };

  void read_ahead() EXCLUDES(mutex_);
  // Fills `batch`, its records read with `amounts`; true when the reader must stop after it.
  bool fill(Batch& batch, const AmountsRead& amounts);
  // The next filled batch into current_, after waiting for one; false when the reader has
  // stopped and every batch has been taken.
  bool next_batch() EXCLUDES(mutex_);

  // The reader thread's own: what it reads, and the entry it stands at.
  MasterFile master_;
  const KeyTable& table_;
  int64_t at_;

  Mutex mutex_;
  std::condition_variable changed_;
  // Every batch is made before the reader starts and only moves between these, so the reader
  // never allocates outside a record read: a failure there is handed over like a read error.
  std::vector<Batch> free_ GUARDED_BY(mutex_);   // emptied by the report (room for all)
  std::vector<Batch> ready_ GUARDED_BY(mutex_);  // filled: a ring of ready_count_ from first
  size_t ready_first_ GUARDED_BY(mutex_) = 0;
  size_t ready_count_ GUARDED_BY(mutex_) = 0;
  bool stop_ GUARDED_BY(mutex_) = false;      // the report gives up: the reader stops at once
  bool finished_ GUARDED_BY(mutex_) = false;  // the reader has stopped, the file is let go
  AmountsRead amounts_ GUARDED_BY(mutex_);    // taken up at each batch

  // The report thread's own: the batch it is taking from.
  Batch current_;
  size_t taken_ = 0;

  std::thread thread_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_SORTED_READER_H_
