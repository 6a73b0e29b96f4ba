/*
 * Moves a large chart's key entries into a scratch file and later gives them back one key range at
 * a time. start() copies the table's entries into the file, and add() appends each entry the build
 * makes while keeping a reservoir sample of their keys. Once the build is done, plan() sorts the
 * sample, picks strictly increasing bounds and frees the sample. load_range() and load_all() then
 * read the whole file again through read_all(); load_range() keeps only the keys that fall inside
 * its range.
 */
#include "ledger/key_spill.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/error.h"

namespace tv::ledger {
namespace {

// Keys kept in the sample: enough that each range's share of a chart is known to within a few
// percent, 16 bytes each.
constexpr size_t kSampleKeys = size_t{1} << 16;
// Entries read back from the scratch file at a time.
constexpr size_t kEntriesReadAtOnce = size_t{1} << 14;

PackedKey packed(const KeyTable::Entry& e) {
  return pack_key({e.key.data(), e.length});
}

[[noreturn]] void fail(std::string_view doing, const std::string& why) {
  throw HostError("cannot " + std::string(doing) + " the key table's scratch file: " + why);
}

}  // namespace

std::unique_ptr<KeySpill> KeySpill::start(KeyTable& table) {
  std::unique_ptr<ScratchFile> file = ScratchFile::open();
  // When no scratch file can be made, nothing has been copied and the table keeps its memory.
  if (!file) return nullptr;
  std::unique_ptr<KeySpill> spill(new KeySpill(std::move(file)));
  for (const KeyTable::Entry& e : table.stored()) spill->add(e);
  table.release();
  return spill;
}

KeySpill::KeySpill(std::unique_ptr<ScratchFile> file) : file_(std::move(file)) {
  sample_.reserve(kSampleKeys);
}

void KeySpill::add(const KeyTable::Entry& e) {
  std::string why;
  if (!file_->append(&e, sizeof e, &why)) fail("write", why);
  ++count_;
  if (sample_.size() < kSampleKeys) {
    sample_.push_back(packed(e));
    return;
  }
  // Each of the count_ entries so far stands in the sample with the same chance.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 7;
  random_ ^= random_ << 17;
  // The xorshift uses a fixed seed, so the same chart always gives the same ranges. For example,
  // with count_ at 100000 the new key takes a slot with a chance of 65536 in 100000.
  const uint64_t slot = random_ % static_cast<uint64_t>(count_);
  if (slot < kSampleKeys) sample_[slot] = packed(e);
}

void KeySpill::plan(int64_t per_range, void (*check)()) {
  std::string why;
  if (!file_->flush(&why)) fail("write", why);
  check();
  std::sort(sample_.begin(), sample_.end());
  check();
  // This rounds up: 250000 entries at 100000 per range gives 3 ranges. A per_range of zero or less
  // counts as 1.
  const int64_t wanted =
      (count_ + std::max<int64_t>(per_range, 1) - 1) / std::max<int64_t>(per_range, 1);
  const auto ranges =
      static_cast<size_t>(std::clamp<int64_t>(wanted, 1, static_cast<int64_t>(sample_.size())));
  bounds_.clear();
  for (size_t k = 1; k < ranges; ++k) {
    // With 65536 sampled keys and 3 ranges, the bounds are the keys at sample positions 21845 and
    // 43690.
    const PackedKey& bound = sample_[k * sample_.size() / ranges];
    // A key the sample holds many times bounds one range, not several empty ones.
    if (bounds_.empty() || bounds_.back() < bound) bounds_.push_back(bound);
  }
  // Swapping with an empty vector gives the sample's memory back; it is empty from here on.
  std::vector<PackedKey>().swap(sample_);
}

template <typename Take>
void KeySpill::read_all(void (*check)(), Take take) const {
  std::vector<KeyTable::Entry> chunk(kEntriesReadAtOnce);
  const auto total = static_cast<int64_t>(count_ * sizeof(KeyTable::Entry));
  std::string why;
  for (int64_t at = 0; at < total;) {
    check();
    const size_t want =
        std::min<size_t>(chunk.size() * sizeof(KeyTable::Entry), static_cast<size_t>(total - at));
    const int64_t got = file_->read_at(at, chunk.data(), want, &why);
    if (got < 0) fail("read", why);
    // A short read means the file holds fewer bytes than count_ entries were written with, so it
    // is treated as an error.
    if (got != static_cast<int64_t>(want)) fail("read", "it is shorter than was written");
    for (size_t i = 0; i < want / sizeof(KeyTable::Entry); ++i) take(chunk[i]);
    at += got;
  }
}

void KeySpill::load_range(size_t k, KeyTable& table, int64_t n, int64_t base,
                          void (*check)()) const {
  table.reset_range(n, base);
  const bool has_low = k > 0;
  const bool has_high = k < bounds_.size();
  const PackedKey low = has_low ? bounds_[k - 1] : PackedKey{};
  const PackedKey high = has_high ? bounds_[k] : PackedKey{};
  read_all(check, [&](const KeyTable::Entry& e) {
    const PackedKey key = packed(e);
    // Range k keeps the keys from low up to, but not including, high. The bounds strictly
    // increase, so each entry falls in exactly one range.
    if ((has_low && key < low) || (has_high && !(key < high))) return;
    table.append(e);
  });
}

void KeySpill::load_all(KeyTable& table, int64_t n, void (*check)()) const {
  table.reset(n, count_);
  read_all(check, [&](const KeyTable::Entry& e) { table.append(e); });
}

}  // namespace tv::ledger
