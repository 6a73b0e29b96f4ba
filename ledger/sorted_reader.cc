#include "ledger/sorted_reader.h"

#include <system_error>
#include <utility>

#include "framework/host/interrupt.h"

namespace tv::ledger {
namespace {

// The reader runs at most this many accounts ahead of the report, a batch at a time.
constexpr size_t kBatchAccounts = 256;
constexpr size_t kBatches = 16;

}  // namespace

SortedReader::SortedReader(Run& run, NextEntry next_entry)
    : run_(run), next_entry_(std::move(next_entry)) {
  free_.resize(kBatches);
  for (Batch& batch : free_) batch.items.resize(kBatchAccounts);
  ready_.resize(kBatches);
  thread_ = start_quiet_thread([this] { read_ahead(); });
}

SortedReader::~SortedReader() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SortedReader::read_ahead() {
  for (;;) {
    Batch batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
      if (stop_) {
        finished_ = true;
        return;
      }
      batch = std::move(free_.back());
      free_.pop_back();
    }
    const bool last = fill(batch);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ready_[(ready_first_ + ready_count_++) % ready_.size()] = std::move(batch);
      finished_ = last;
    }
    changed_.notify_all();
    if (last) return;
  }
}

bool SortedReader::fill(Batch& batch) {
  batch.count = 0;
  while (batch.count < batch.items.size()) {
    Item& item = batch.items[batch.count++];
    item.failure = nullptr;
    int64_t record = 0;
    try {
      if (!next_entry_(item.position, record)) {
        item.kind = Kind::kExhausted;
        return true;
      }
      read_account_record(run_, record, item.account);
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

SortedReader::Taken SortedReader::take(int64_t& position, AccountRecord& account) {
  if (taken_ == current_.count) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!current_.items.empty()) {
      free_.push_back(std::move(current_));
      current_ = Batch{};
      changed_.notify_all();
    }
    taken_ = 0;
    changed_.wait(lock, [this] { return ready_count_ > 0 || finished_; });
    if (ready_count_ == 0) return Taken::kStopped;
    current_ = std::move(ready_[ready_first_]);
    ready_first_ = (ready_first_ + 1) % ready_.size();
    --ready_count_;
  }
  Item& item = current_.items[taken_++];
  switch (item.kind) {
    case Kind::kAccount:
      position = item.position;
      std::swap(account, item.account);
      return Taken::kAccount;
    case Kind::kExhausted:
      return Taken::kExhausted;
    case Kind::kFailed:
      position = item.position;
      std::rethrow_exception(item.failure);
  }
  return Taken::kStopped;
}

void SortedReaderSlot::start(Run& run, SortedReader::NextEntry next_entry) {
  try {
    reader_ = std::make_unique<SortedReader>(run, std::move(next_entry));
  } catch (const std::system_error&) {
    // No second thread: the pass reads on the report's own.
    reader_.reset();
  }
}

}  // namespace tv::ledger
