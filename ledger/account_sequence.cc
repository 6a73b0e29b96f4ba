#include "ledger/account_sequence.h"

#include <algorithm>

#include "framework/error_trap.h"
#include "framework/input.h"
#include "host/interrupt.h"

namespace tv::ledger {
namespace {

constexpr std::string_view kReadRecord = "Read record ";
constexpr std::string_view kSequentially = " sequentially into memory.";
constexpr std::string_view kSortingKey = "Sorting Master file key.";
constexpr std::string_view kSortingBanner = "***********SORTING ";
constexpr std::string_view kSortingStars = "************";
constexpr std::string_view kPleaseStandBy = "             Please Stand By";
constexpr std::string_view kEndOfSort = "END OF SORT";
constexpr std::string_view kReadSorted = "Read sorted record ";
constexpr int kLineEndsBeforeBanner = 12;
constexpr int kBannerCol = 10;

// Room made for the build before the first record is read, when the file is large enough to
// hold so many: a sound Master file of up to this many accounts is read into exactly the room
// it needs. The room is only reserved; memory is taken as records are read.
constexpr int64_t kRoomBeforeBuild = int64_t{1} << 22;

// Steps of the ledger for the trap's line number.
constexpr int kStepSort = 1120;
constexpr int kStepSortedRead = 1130;

}  // namespace

// --- build_key_table -----------------------------------------------------------------------

void AccountSequence::build(Run& run, const SequenceScreen& screen, const Number& record_count) {
  reader_.reset();  // it reads the table about to be rebuilt
  const StepMarker step(run, kStepBuildRead);
  clear_screen(run.console);
  if (screen.build_banner_row > 0) {
    position_cursor(run.console, screen.build_banner_row, screen.build_banner_col);
    run.out.line(screen.build_banner);
  }
  MasterFile master(run.files);
  const int64_t n = KeyTable::size_for(record_count);
  const int64_t most_read = std::min(n, KeyTable::kMostRecordsRead);
  const int64_t held = std::max<int64_t>(run.settings.key_table_entries, 1);
  // The table grows with the records read; the file's size only bounds the room made ahead.
  table_.reset(n, std::min({most_read, kRoomBeforeBuild, held, master.record_capacity() - 1}));
  spill_.reset();
  filled_ = 0;
  position_ = 0;
  started_ = false;

  AccountRecord account;
  bool may_spill = true;
  for (int64_t i = 1; i <= most_read; ++i) {
    const int64_t record_number = i + 1;
    master.read_account_keys(record_number, account);
    const KeyTable::Entry entry =
        KeyTable::entry(account_key(account), static_cast<uint32_t>(record_number));
    if (!spill_ && may_spill && table_.filled() >= held) {
      // Without a scratch file the table simply grows.
      spill_ = KeySpill::start(table_);
      may_spill = spill_ != nullptr;
    }
    if (spill_) {
      spill_->add(entry);
    } else {
      table_.append(entry);
    }
    ++filled_;
    position_cursor(run.console, screen.read_row, screen.read_col);
    run.out.text(kReadRecord);
    run.out.number(Number::from_int(record_number));
    run.out.line(kSequentially);
    if (account.is_end()) break;
  }
  position_cursor(run.console, screen.sorting_row, screen.sorting_col);
  run.out.line(kSortingKey);
}

// --- sort_key_table ------------------------------------------------------------------------

void AccountSequence::sort(Run& run, const SequenceScreen& screen) {
  reader_.reset();  // it reads the table about to be sorted
  const StepMarker step(run, kStepSort);
  for (int k = 0; k < kLineEndsBeforeBanner; ++k) run.out.end_line();
  run.out.tab(kBannerCol);
  run.out.text(kSortingBanner);
  run.out.line(kSortingStars);
  run.out.tab(screen.stand_by_col);
  run.out.line(kPleaseStandBy);

  if (spill_) {
    // Each range about three quarters of what may be held, so that one a little larger than
    // the sample foretold still fits.
    const int64_t held = std::max<int64_t>(run.settings.key_table_entries, 1);
    spill_->plan(std::max<int64_t>(held - held / 4, 1), throw_if_interrupted);
    next_range_ = 0;
    next_base_ = table_.size() - filled_;
  } else {
    table_.sort(throw_if_interrupted);
  }

  run.out.line(kEndOfSort);
  if (screen.clear_after_sort) {
    clear_screen(run.console);
  } else {
    run.out.end_line();
    run.out.end_line();
  }
}

// --- next_sorted_account -------------------------------------------------------------------

bool AccountSequence::next(Run& run, const SequenceScreen& screen, bool show_progress,
                           AccountRecord& account) {
  const StepMarker step(run, kStepSortedRead);
  const int64_t n = table_.size();
  if (!started_) {
    started_ = true;
    // The first range starts where the whole table's filled entries start.
    if (spill_) next_range(n);
    position_ = std::min(table_.next_filled(0), n + 1) - 1;
    MasterFile(run.files).forget_read_ahead();
    // The reader walks the entries exactly as fetch_next() does, from where the pass starts.
    reader_ = SortedReader::start(MasterFile(run.files), table_, position_, amounts_);
  }
  for (;;) {
    run.out.select_console();
    if (position_ >= n) return false;
    if (!fetch_next(run, account)) return false;
    if (account.is_blank()) continue;
    if (show_progress) {
      position_cursor(run.console, screen.progress_row, screen.progress_col);
      run.out.text(kReadSorted);
      run.out.number(Number::from_int(position_));
      run.out.line(screen.progress_suffix);
    }
    return true;
  }
}

void AccountSequence::read_amounts(const AmountsRead& amounts) {
  amounts_ = amounts;
  if (reader_) reader_->read_amounts(amounts);
}

bool AccountSequence::fetch_next(Run& run, AccountRecord& account) {
  for (;;) {
    if (reader_) {
      switch (reader_->take(position_, account)) {
        case SortedReader::Taken::kAccount:
          return true;
        case SortedReader::Taken::kExhausted:
          reader_.reset();
          if (spill_ && next_range(table_.size())) {
            // The reader goes on in the next range, from where the pass stands.
            reader_ = SortedReader::start(MasterFile(run.files), table_, position_, amounts_);
            continue;
          }
          position_ = table_.size();
          return false;
        case SortedReader::Taken::kStopped:
          // Past the end record the Master file is the report's again.
          reader_.reset();
          break;
      }
    }
    const int64_t at = table_.next_entry(position_);
    if (at == 0) {
      if (spill_ && next_range(table_.size())) continue;
      position_ = table_.size();
      return false;
    }
    position_ = at;
    read_account_record(run, table_.record_at(at), account, amounts_);
    return true;
  }
}

bool AccountSequence::next_range(int64_t n) {
  while (spill_ && next_range_ < spill_->ranges()) {
    spill_->load_range(next_range_++, table_, n, next_base_, throw_if_interrupted);
    if (!table_.sort_range(throw_if_interrupted)) {
      // Equal keys: the whole table's heapsort says their order. The entries before this
      // range stand where it puts them too, so the pass goes on in the whole table.
      spill_->load_all(table_, n, throw_if_interrupted);
      spill_.reset();
      table_.sort(throw_if_interrupted);
      return true;
    }
    next_base_ += table_.filled();
    if (table_.filled() > 0) return true;
  }
  return false;
}

}  // namespace tv::ledger
