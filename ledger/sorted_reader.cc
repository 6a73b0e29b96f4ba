#include "ledger/sorted_reader.h"

#include <system_error>
#include <utility>

#include "host/interrupt.h"

namespace tv::ledger {
namespace {

// The reader runs at most this many accounts ahead of the report, a batch at a time.
constexpr size_t kBatchAccounts = 256;
constexpr size_t kBatches = 16;

}  // namespace

std::unique_ptr<SortedReader> SortedReader::start(MasterFile master, const KeyTable& table,
                                                  int64_t from, const AmountsRead& amounts) {
  try {
    return std::make_unique<SortedReader>(master, table, from, amounts);
  } catch (const std::system_error&) {
    // No second thread: the pass reads on the report's own.
    return nullptr;
  }
}

SortedReader::SortedReader(MasterFile master, const KeyTable& table, int64_t from,
                           const AmountsRead& amounts)
    : master_(master), table_(table), at_(from) {
  {
    const MutexLock lock(mutex_);
    amounts_ = amounts;
  }
  free_.resize(kBatches);
  for (Batch& batch : free_) batch.items.resize(kBatchAccounts);
  ready_.resize(kBatches);
  thread_ = start_quiet_thread([this] { read_ahead(); });
}

SortedReader::~SortedReader() {
  {
    const MutexLock lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SortedReader::read_amounts(const AmountsRead& amounts) {
  const MutexLock lock(mutex_);
  amounts_ = amounts;
}

void SortedReader::read_ahead() {
  for (;;) {
    Batch batch;
    AmountsRead amounts;
    {
      MutexLock lock(mutex_);
      while (!stop_ && free_.empty()) lock.wait(changed_);
      if (stop_) {
        finished_ = true;
        return;
      }
      batch = std::move(free_.back());
      free_.pop_back();
      amounts = amounts_;
    }
    const bool last = fill(batch, amounts);
    {
      const MutexLock lock(mutex_);
      ready_[(ready_first_ + ready_count_++) % ready_.size()] = std::move(batch);
      finished_ = last;
    }
    changed_.notify_all();
    if (last) return;
  }
}

bool SortedReader::fill(Batch& batch, const AmountsRead& amounts) {
  batch.count = 0;
  while (batch.count < batch.items.size()) {
    Item& item = batch.items[batch.count++];
    item.failure = nullptr;
    try {
      // The entries exactly as the report's own pass walks them, from where it starts.
      const int64_t entry = table_.next_entry(at_);
      if (entry == 0) {
        item.kind = Kind::kExhausted;
        return true;
      }
      at_ = item.position = entry;
      master_.read_account(table_.record_at(entry), item.account, amounts);
    } catch (...) {
      // Handed over in the entry's place; the report throws it when it gets there.
      item.kind = Kind::kFailed;
      item.failure = std::current_exception();
      return true;
    }
    item.kind = Kind::kAccount;
    // The report stops at the end record and may close the file: read nothing after it.
    if (item.account.is_end()) return true;
  }
  return false;
}

bool SortedReader::next_batch() {
  MutexLock lock(mutex_);
  if (!current_.items.empty()) {
    free_.push_back(std::move(current_));
    current_ = Batch{};
    changed_.notify_all();
  }
  taken_ = 0;
  while (ready_count_ == 0 && !finished_) lock.wait(changed_);
  if (ready_count_ == 0) return false;
  current_ = std::move(ready_[ready_first_]);
  ready_first_ = (ready_first_ + 1) % ready_.size();
  --ready_count_;
  return true;
}

SortedReader::Taken SortedReader::take(int64_t& position, AccountRecord& account) {
  if (taken_ == current_.count && !next_batch()) return Taken::kStopped;
  Item& item = current_.items[taken_++];
  switch (item.kind) {
    case Kind::kAccount:
      position = item.position;
      // A copy, not a swap: both records keep their strings' room, and the copy moves each
      // byte once.
      account = item.account;
      return Taken::kAccount;
    case Kind::kExhausted:
      return Taken::kExhausted;
    case Kind::kFailed:
      position = item.position;
      std::rethrow_exception(item.failure);
  }
  return Taken::kStopped;
}

}  // namespace tv::ledger
