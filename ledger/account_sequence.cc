#include "ledger/account_sequence.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "framework/error.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/record_file.h"
#include "ledger/account_fields.h"

namespace tv::ledger {

namespace {

constexpr size_t kKeyWidth = 15;
constexpr std::string_view kCompanyPad = "0";
constexpr std::string_view kCenterPad = "0000000";
constexpr std::string_view kAccountPad = "000000";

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

// Steps of the ledger for the trap's line number.
constexpr int kStepBuildRead = 1110;
constexpr int kStepSort = 1120;
constexpr int kStepSortedRead = 1130;

// The last `k` characters of `pad` followed by `value` (the whole text when it is shorter).
void append_last(std::string& key, std::string_view pad, std::string_view value, size_t k) {
  const size_t total = pad.size() + value.size();
  size_t skip = total > k ? total - k : 0;
  if (skip < pad.size()) {
    key.append(pad.substr(skip));
    skip = 0;
  } else {
    skip -= pad.size();
  }
  key.append(value.substr(skip));
}

// Places the cursor at the 1-based (row, col) for the next console text. The console's
// characters reach the screen as they are sent, so nothing needs flushing first; flushing here
// would also push the printer's buffer out once per record of the sorted pass.
void locate(Run& run, int row, int col) {
  run.screen.locate(row - 1, col - 1);
  run.console.changed();
}

}  // namespace

std::string account_key(const AccountRecord& account) {
  if (account.is_end()) return std::string(kEndKey);
  std::string key;
  key.reserve(kKeyWidth);
  append_last(key, kCompanyPad, account.company_no, 2);
  append_last(key, kCenterPad, account.center, 7);
  append_last(key, kAccountPad, account.account_no, 6);
  return key;
}

namespace {

// Eight bytes from `p` as a number that orders like the bytes (first byte most significant).
uint64_t eight_bytes(const char* p) {
  uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

bool key_less(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  if (a.size() == kKeyWidth) {
    // The sort compares full keys millions of times: two word compares, the second taking
    // bytes 7 to 14 (byte 7 is equal once the first words are).
    const uint64_t a_head = eight_bytes(a.data());
    const uint64_t b_head = eight_bytes(b.data());
    if (a_head != b_head) return a_head < b_head;
    return eight_bytes(a.data() + kKeyWidth - 8) < eight_bytes(b.data() + kKeyWidth - 8);
  }
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// --- the packed table ---------------------------------------------------------------------

std::string_view AccountSequence::key_view(int64_t i) const {
  return {keys_.data() + (i - 1) * kKeyWidth, lengths_[i - 1]};
}

void AccountSequence::store(int64_t i, std::string_view key, uint32_t record) {
  std::memcpy(keys_.data() + (i - 1) * kKeyWidth, key.data(), key.size());
  lengths_[i - 1] = static_cast<uint8_t>(key.size());
  records_[i - 1] = record;
}

void AccountSequence::copy_entry(int64_t to, int64_t from) {
  std::memcpy(keys_.data() + (to - 1) * kKeyWidth, keys_.data() + (from - 1) * kKeyWidth,
              kKeyWidth);
  lengths_[to - 1] = lengths_[from - 1];
  records_[to - 1] = records_[from - 1];
}

int64_t AccountSequence::size() const {
  return static_cast<int64_t>(records_.size());
}

std::string AccountSequence::key_at(int64_t i) const {
  return std::string(key_view(i));
}

int64_t AccountSequence::record_at(int64_t i) const {
  return records_[i - 1];
}

// --- build_key_table -----------------------------------------------------------------------

int64_t AccountSequence::table_size(const Number& record_count, int64_t capacity) {
  // The records after the header that the file can really hold; a record_count that claims
  // more never sizes the table.
  const int64_t available = std::min<int64_t>(std::max<int64_t>(capacity - 1, 0),
                                              std::numeric_limits<uint32_t>::max() - 1);
  if (record_count.is_negative() || record_count.is_zero()) return 0;
  if (record_count >= Number::from_int(available)) return available;
  return std::clamp<int64_t>(record_count.to_whole(), 0, available);
}

void AccountSequence::build(Run& run, const SequenceScreen& screen, const Number& record_count) {
  const StepMarker step(run, kStepBuildRead);
  clear_screen(run);
  if (screen.build_banner_row > 0) {
    locate(run, screen.build_banner_row, screen.build_banner_col);
    run.out.line(screen.build_banner);
  }
  const int64_t n = table_size(record_count, run.files.record_capacity(kMasterFileNumber));
  keys_.assign(static_cast<size_t>(n) * kKeyWidth, '\0');
  lengths_.assign(static_cast<size_t>(n), 0);
  records_.assign(static_cast<size_t>(n), 0);
  position_ = 0;
  started_ = false;

  AccountRecord account;
  for (int64_t i = 1; i <= n; ++i) {
    const int64_t record_number = i + 1;
    read_account_fields(run, record_number, account, false);
    store(i, account_key(account), static_cast<uint32_t>(record_number));
    locate(run, screen.read_row, screen.read_col);
    run.out.text(kReadRecord);
    run.out.number(Number::from_int(record_number));
    run.out.line(kSequentially);
    if (account.is_end()) break;
  }
  locate(run, screen.sorting_row, screen.sorting_col);
  run.out.line(kSortingKey);
}

// --- sort_key_table ------------------------------------------------------------------------

void AccountSequence::sort(Run& run, const SequenceScreen& screen) {
  const StepMarker step(run, kStepSort);
  for (int k = 0; k < kLineEndsBeforeBanner; ++k) run.out.end_line();
  run.out.tab(kBannerCol);
  run.out.text(kSortingBanner);
  run.out.line(kSortingStars);
  run.out.tab(screen.stand_by_col);
  run.out.line(kPleaseStandBy);

  heapsort();

  run.out.line(kEndOfSort);
  if (screen.clear_after_sort) {
    clear_screen(run);
  } else {
    run.out.end_line();
    run.out.end_line();
  }
}

void AccountSequence::heapsort() {
  // The package's own heapsort, step for step, so that records with equal keys come out in
  // exactly the order the package has always printed them.
  const int64_t n = size();
  int64_t l = n / 2 + 1;
  int64_t r = n;
  char t[kKeyWidth];
  uint8_t t_length = 0;
  uint32_t tr = 0;
  auto take = [&](int64_t from) {
    std::memcpy(t, keys_.data() + (from - 1) * kKeyWidth, kKeyWidth);
    t_length = lengths_[from - 1];
    tr = records_[from - 1];
  };
  for (;;) {
    if (l > 1) {
      --l;
      take(l);
    } else {
      if (r <= 1) return;
      // Exchange entries 1 and r.
      take(r);
      copy_entry(r, 1);
      store(1, std::string_view(t, t_length), tr);
      --r;
      take(1);
    }
    int64_t j = l;
    int64_t i = 0;
    const std::string_view t_key(t, t_length);
    for (;;) {
      i = j;
      j = 2 * j;
      if (j > r) break;
      if (j < r && key_less(key_view(j), key_view(j + 1))) ++j;
      if (!key_less(t_key, key_view(j))) break;
      copy_entry(i, j);
    }
    store(i, t_key, tr);
  }
}

// --- next_sorted_account -------------------------------------------------------------------

bool AccountSequence::next(Run& run, const SequenceScreen& screen, bool show_progress,
                           AccountRecord& account) {
  const StepMarker step(run, kStepSortedRead);
  const int64_t n = size();
  if (!started_) {
    started_ = true;
    position_ = 0;
    while (position_ < n && lengths_[position_] == 0) ++position_;
  }
  for (;;) {
    run.out.select_console();
    if (position_ >= n) return false;
    ++position_;
    const uint32_t record_number = records_[position_ - 1];
    // Only entries the build never reached hold record 0, and their empty keys sort first;
    // never read record 0 whatever the table holds.
    if (record_number == 0) continue;
    read_account_record(run, record_number, account);
    if (account.is_blank()) continue;
    if (show_progress) {
      locate(run, screen.progress_row, screen.progress_col);
      run.out.text(kReadSorted);
      run.out.number(Number::from_int(position_));
      run.out.line(screen.progress_suffix);
    }
    return true;
  }
}

}  // namespace tv::ledger
