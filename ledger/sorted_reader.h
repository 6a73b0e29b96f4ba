#ifndef TALLYVANE_LEDGER_SORTED_READER_H_
#define TALLYVANE_LEDGER_SORTED_READER_H_

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/run_state.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The sorted pass's reader: on a thread of its own it reads the accounts of the key table's
// entries in key order, a few thousand ahead of the report, while the report's thread tallies
// and lays out the ones before them. The report takes them in order with take().
//
// Only the reader touches the Master file while it runs. It stops after the end record, after
// the last entry, and at the first failure (a damaged record, a signal, memory): the failure
// is handed over in that entry's place and thrown by take() when the report reaches it, so that
// the report sees exactly the entries and the error a read on its own thread would have shown,
// at the same step. Once it has stopped, the Master file is the report's again.
class SortedReader {
 public:
  // The next entry of the key order that holds a record: its position and record number;
  // false when the table is exhausted. Called on the reader's thread only.
  using NextEntry = std::function<bool(int64_t& position, int64_t& record)>;

  // Starts the reader. Throws std::system_error when the host cannot start a thread.
  SortedReader(Run& run, NextEntry next_entry);
  // Stops the reader, wherever it is, and waits for it.
  ~SortedReader();
  SortedReader(const SortedReader&) = delete;
  SortedReader& operator=(const SortedReader&) = delete;

  enum class Taken { kAccount, kExhausted, kStopped };
  // The next entry in key order: kAccount with `position` set to it and its account swapped
  // into `account`; kExhausted when the table ran out; kStopped when the reader stopped after
  // the end record and every entry it read has been taken. A failure of the reader is thrown
  // with `position` set to the entry it met it on.
  Taken take(int64_t& position, AccountRecord& account);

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

  void read_ahead();
  // Fills `batch`; true when the reader must stop after it.
  bool fill(Batch& batch);

  Run& run_;
  NextEntry next_entry_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Every batch is made before the reader starts and only moves between these, so the reader
  // never allocates outside a record read: a failure there is handed over like a read error.
  std::vector<Batch> free_;   // batches the report has emptied (capacity for all of them)
  std::vector<Batch> ready_;  // filled batches: a ring of ready_count_ from ready_first_
  size_t ready_first_ = 0;
  size_t ready_count_ = 0;
  bool stop_ = false;      // the report gives up: the reader stops at once
  bool finished_ = false;  // the reader has stopped and touches the file no more
  Batch current_;          // the batch the report is taking from
  size_t taken_ = 0;
  std::thread thread_;
};

// The reader of a key table, held by the table. It reads through the table it was started on,
// so moving the table stops it; the pass then goes on reading on the report's thread from the
// entry it stands at.
class SortedReaderSlot {
 public:
  SortedReaderSlot() = default;
  ~SortedReaderSlot() = default;
  SortedReaderSlot(SortedReaderSlot&& other) noexcept { other.reader_.reset(); }
  SortedReaderSlot& operator=(SortedReaderSlot&& other) noexcept {
    reader_.reset();
    other.reader_.reset();
    return *this;
  }
  SortedReaderSlot(const SortedReaderSlot&) = delete;
  SortedReaderSlot& operator=(const SortedReaderSlot&) = delete;

  SortedReader* get() const { return reader_.get(); }
  void start(Run& run, SortedReader::NextEntry next_entry);  // nothing when no thread can start
  void stop() { reader_.reset(); }

 private:
  std::unique_ptr<SortedReader> reader_;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_SORTED_READER_H_
