#include "ledger/key_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tv::ledger {

namespace {

// The key of an entry that holds no record (a literal, so that its bytes have an address).
constexpr std::string_view kEmptyKey = "";
constexpr std::string_view kCompanyPad = "0";
constexpr std::string_view kCenterPad = "0000000";
constexpr std::string_view kAccountPad = "000000";

// The most entries a table may have: a record_count beyond it counts as this many.
constexpr int64_t kMostEntries = 1'000'000'000'000'000'000;
// Before the fast sort the first this many keys are looked through for two equal ones.
constexpr int64_t kEntriesProbedForEqualKeys = int64_t{1} << 16;
// The sort looks for a pending signal once in this many steps (a power of two).
constexpr uint32_t kStepsBetweenSignalChecks = 4096;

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

}  // namespace

std::string account_key(const AccountRecord& account) {
  if (account.is_end()) return std::string(kEndKey);
  std::string key;
  key.reserve(kKeyWidth);
  append_last(key, kCompanyPad, account.company_no, kCompanyPartWidth);
  append_last(key, kCenterPad, account.center, kCenterPartWidth);
  append_last(key, kAccountPad, account.account_no, kAccountPartWidth);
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

PackedKey pack_key(std::string_view key) {
  std::array<char, 2 * sizeof(uint64_t)> bytes{};
  bytes[0] = static_cast<char>(key.size());
  std::memcpy(bytes.data() + 1, key.data(), std::min(key.size(), kKeyWidth));
  return {eight_bytes(bytes.data()), eight_bytes(bytes.data() + sizeof(uint64_t))};
}

// --- the packed table ---------------------------------------------------------------------

std::string_view KeyTable::key_view(int64_t i) const {
  const Entry& e = entries_[static_cast<size_t>(i - 1)];
  return {e.key.data(), e.length};
}

KeyTable::Entry KeyTable::entry(std::string_view key, uint32_t record) {
  Entry e{};
  std::memcpy(e.key.data(), key.data(), key.size());
  e.length = static_cast<uint8_t>(key.size());
  e.record = record;
  return e;
}

void KeyTable::append(std::string_view key, uint32_t record) {
  entries_.push_back(entry(key, record));
}

void KeyTable::release() {
  std::vector<Entry>().swap(entries_);
  std::vector<uint32_t>().swap(sorted_tail_);
}

void KeyTable::reset_range(int64_t n, int64_t base) {
  size_ = n;
  base_ = base;
  entries_.clear();
  sorted_tail_.clear();
}

bool KeyTable::sort_range(void (*check)()) {
  uint32_t steps = 0;
  const auto less = [&](const Entry& a, const Entry& b) {
    if (++steps % kStepsBetweenSignalChecks == 0) check();
    return key_less({a.key.data(), a.length}, {b.key.data(), b.length});
  };
  std::sort(entries_.begin(), entries_.end(), less);
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (!less(entries_[i - 1], entries_[i])) return false;
  }
  return true;
}

void KeyTable::store(int64_t i, std::string_view key, uint32_t record) {
  Entry& e = entries_[static_cast<size_t>(i - 1)];
  std::memcpy(e.key.data(), key.data(), key.size());
  e.length = static_cast<uint8_t>(key.size());
  e.record = record;
}

void KeyTable::copy_entry(int64_t to, int64_t from) {
  entries_[static_cast<size_t>(to - 1)] = entries_[static_cast<size_t>(from - 1)];
}

int64_t KeyTable::record_at(int64_t i) const {
  const int64_t local = i - base_;
  if (local >= 1 && local <= filled()) return entries_[static_cast<size_t>(local - 1)].record;
  if (base_ > 0 || local < 1) return 0;
  const auto from_end = static_cast<uint64_t>(size_ - i);
  return from_end < sorted_tail_.size() ? sorted_tail_[from_end] : 0;
}

int64_t KeyTable::next_filled(int64_t i) const {
  const int64_t m = filled();
  for (int64_t j = std::max<int64_t>(i - base_, 0) + 1; j <= m; ++j) {
    if (entries_[static_cast<size_t>(j - 1)].record != 0) return base_ + j;
  }
  // Past the stored entries only the sorted tail holds records.
  if (sorted_tail_.empty()) return size_ + 1;
  const int64_t tail_start = size_ - static_cast<int64_t>(sorted_tail_.size()) + 1;
  return std::max(i + 1, tail_start);
}

int64_t KeyTable::next_entry(int64_t i) const {
  if (i >= size_) return 0;
  // Only entries the build never reached hold record 0, and their empty keys sort first;
  // never read record 0 whatever the table holds.
  const int64_t at = next_filled(i);
  return at > size_ ? 0 : at;
}

int64_t KeyTable::size_for(const Number& record_count) {
  if (record_count.is_negative() || record_count.is_zero()) return 0;
  if (record_count >= Number::from_int(kMostEntries)) return kMostEntries;
  return std::max<int64_t>(record_count.to_whole(), 0);
}

void KeyTable::reset(int64_t n, int64_t room) {
  size_ = n;
  base_ = 0;
  entries_.clear();
  sorted_tail_.clear();
  if (room > 0) entries_.reserve(static_cast<size_t>(room));
}

void KeyTable::sort(void (*check)()) {
  if (!sort_if_distinct(check)) heapsort(check);
}

namespace {

// A filled entry's key as two words that order as key_less orders keys (the length first,
// shorter first, then the bytes, the unused ones zero), and its record number.
struct PackedEntry {
  uint64_t head;
  uint64_t tail;
  uint32_t record;
};

PackedEntry pack(std::string_view key, uint32_t record) {
  const PackedKey packed = pack_key(key);
  return {packed.head, packed.tail, record};
}

bool same_key(const PackedEntry& a, const PackedEntry& b) {
  return a.head == b.head && a.tail == b.tail;
}

size_t packed_length(const PackedEntry& e) {
  return static_cast<size_t>(e.head >> 56);
}

// The key's bytes back from the two words into `bytes`; the key is bytes 1 to its length.
std::string_view unpack(const PackedEntry& e, std::array<char, 2 * sizeof(uint64_t)>& bytes) {
  for (size_t k = 0; k < sizeof(uint64_t); ++k) {
    const int shift = static_cast<int>(8 * (sizeof(uint64_t) - 1 - k));
    bytes[k] = static_cast<char>(e.head >> shift);
    bytes[k + sizeof(uint64_t)] = static_cast<char>(e.tail >> shift);
  }
  return {bytes.data() + 1, packed_length(e)};
}

}  // namespace

bool KeyTable::equal_keys_among_first(int64_t count) const {
  // An open-addressed set of entry numbers at most half full; the key's last eight bytes (the
  // end of the center part and the account part) spread the entries.
  size_t slots = 2;
  while (slots < 2 * static_cast<size_t>(count)) slots *= 2;
  std::vector<uint32_t> set(slots, 0);
  for (int64_t i = 1; i <= count; ++i) {
    const std::string_view key = key_view(i);
    const uint64_t word = eight_bytes(key.data() + kKeyWidth - 8);
    size_t slot = static_cast<size_t>((word ^ key.size()) * 0x9E3779B97F4A7C15ULL >> 32);
    for (;; ++slot) {
      slot &= slots - 1;
      if (set[slot] == 0) {
        set[slot] = static_cast<uint32_t>(i);
        break;
      }
      if (key_view(set[slot]) == key) return true;
    }
  }
  return false;
}

bool KeyTable::sort_if_distinct(void (*check)()) {
  const int64_t n = size_;
  const int64_t m = filled();
  if (m < 2) return false;
  // Books whose keys repeat mostly show it early: such a table goes straight to the heapsort.
  if (equal_keys_among_first(std::min(m, kEntriesProbedForEqualKeys))) return false;
  std::vector<PackedEntry> entries;
  entries.reserve(static_cast<size_t>(m));
  for (int64_t i = 1; i <= m; ++i) {
    entries.push_back(pack(key_view(i), entries_[static_cast<size_t>(i - 1)].record));
  }
  uint32_t steps = 0;
  std::sort(entries.begin(), entries.end(), [&](const PackedEntry& a, const PackedEntry& b) {
    if (++steps % kStepsBetweenSignalChecks == 0) check();
    return a.head != b.head ? a.head < b.head : a.tail < b.tail;
  });
  // An empty filled key would equal the empty entries.
  if (n > m && packed_length(entries.front()) == 0) return false;
  for (size_t i = 1; i < entries.size(); ++i) {
    if (same_key(entries[i - 1], entries[i])) return false;
  }
  // The empty entries come first: the filled ones take entries n - m + 1 to n in key order.
  // Those past m are kept in the sorted tail only, entry n - k as sorted_tail_[k].
  const int64_t first = n - m + 1;
  sorted_tail_.clear();
  for (int64_t k = 0; k < m && n - k > m; ++k) {
    sorted_tail_.push_back(entries[static_cast<size_t>(n - k - first)].record);
  }
  std::array<char, 2 * sizeof(uint64_t)> bytes{};
  for (int64_t i = 1; i <= m; ++i) {
    if (i < first) {
      store(i, kEmptyKey, 0);
    } else {
      const PackedEntry& e = entries[static_cast<size_t>(i - first)];
      store(i, unpack(e, bytes), e.record);
    }
  }
  return true;
}

// The package's own heapsort, step for step, so that records with equal keys come out in exactly
// the order the package has always printed them. It runs over the n entries, of which only the
// first m are stored. An entry past m holds an empty key, less than every filled one, so no
// filled entry ever moves down into one: while the heap is built, and while its top is exchanged
// with such an entry at the far end, the filled entries stay within the first m, and an entry
// past m is either still empty or the record taken from the top (kept in the sorted tail).
// Comparing with an empty entry past m never moves anything, so each sift stops at m; and once
// every filled entry has been taken from the top, the exchanges left only swap empty entries.
void KeyTable::heapsort(void (*check)()) {
  const int64_t n = size_;
  const int64_t m = filled();
  sorted_tail_.clear();
  if (n > m) sorted_tail_.reserve(static_cast<size_t>(std::min(m, n - m)));
  // Entries past m / 2 have no filled entry below them: sifting them changes nothing.
  int64_t l = m / 2 + 1;
  int64_t r = n;
  int64_t left = m;  // filled entries not yet taken from the top
  char t[kKeyWidth];
  uint8_t t_length = 0;
  uint32_t tr = 0;
  auto take = [&](int64_t from) {
    const Entry& e = entries_[static_cast<size_t>(from - 1)];
    std::memcpy(t, e.key.data(), kKeyWidth);
    t_length = e.length;
    tr = e.record;
  };
  for (uint32_t steps = 0;; ++steps) {
    if (steps % kStepsBetweenSignalChecks == 0) check();
    if (l > 1) {
      --l;
      take(l);
    } else {
      if (r <= 1 || left == 0) return;
      if (r > m) {
        // Exchange entries 1 and r: entry r, empty, takes the top; the top becomes empty.
        sorted_tail_.push_back(entries_[0].record);
        t_length = 0;
        tr = 0;
      } else {
        take(r);
        copy_entry(r, 1);
        store(1, std::string_view(t, t_length), tr);
        take(1);
      }
      --r;
      --left;
    }
    const int64_t bound = std::min(r, m);
    int64_t j = l;
    int64_t i = 0;
    const std::string_view t_key(t, t_length);
    for (;;) {
      i = j;
      j = 2 * j;
      if (j > bound) break;
      if (j < bound && key_less(key_view(j), key_view(j + 1))) ++j;
      if (!key_less(t_key, key_view(j))) break;
      copy_entry(i, j);
    }
    store(i, t_key, tr);
  }
}

std::vector<int64_t> KeyTable::sorted_records(int64_t n, const std::vector<std::string>& keys,
                                              void (*check)()) {
  KeyTable table;
  table.size_ = n;
  for (size_t i = 0; i < keys.size(); ++i) table.append(keys[i], static_cast<uint32_t>(i + 2));
  table.sort(check);
  std::vector<int64_t> records;
  records.reserve(static_cast<size_t>(n));
  for (int64_t i = 1; i <= n; ++i) records.push_back(table.record_at(i));
  return records;
}

}  // namespace tv::ledger
