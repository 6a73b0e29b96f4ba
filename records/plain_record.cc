#include "records/plain_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/number.h"
#include "records/record_format.h"

namespace tv {
namespace {

using grammar::kCarriageReturn;
using grammar::kComma;
using grammar::kEndOfFileMark;
using grammar::kLineFeed;
using grammar::kQuote;

constexpr size_t kWord = 64;
constexpr size_t kWords = kPlainRecordLimit / kWord;

void map_word(const char* p, size_t count, uint64_t& ends, uint64_t& quotes, uint64_t& cuts) {
#if defined(__SSE2__)
  if (count == kWord) {
    for (size_t k = 0; k < kWord; k += 16) {
      __m128i v;
      std::memcpy(&v, p + k, sizeof v);
      const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kComma)),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8(kCarriageReturn)));
      const __m128i cut = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kLineFeed)),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8(kEndOfFileMark)));
      const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote));
      const auto bits = [k](__m128i m) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))) << k;
      };
      ends |= bits(end);
      cuts |= bits(cut);
      quotes |= bits(quote);
    }
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i) {
    const char c = p[i];
    const uint64_t bit = uint64_t{1} << i;
    if (c == kComma || c == kCarriageReturn) ends |= bit;
    if (c == kLineFeed || c == kEndOfFileMark) cuts |= bit;
    if (c == kQuote) quotes |= bit;
  }
}

// The record's bytes as bits, bit i of word i / 64 for byte i: the commas and carriage returns
// that end a field, the quotes, and the place of the first line feed or Ctrl-Z (the record's
// length when it has none), before which every field must end.
class RecordMap {
 public:
  RecordMap(const char* record, size_t length) : record_(record), length_(length), cut_(length) {
    while (mapped_ * kWord < length_) map_next();
  }
  // True when word `w` starts before the cut.
  bool reaches(size_t w) const { return w * kWord < cut_; }
  // Word `w` of the field ends and of the quotes; it must be mapped.
  uint64_t ends(size_t w) const { return ends_[w]; }
  uint64_t quotes(size_t w) const { return quotes_[w]; }
  size_t cut() const { return cut_; }

 private:
  void map_next() {
    const size_t w = mapped_++;
    uint64_t ends = 0;
    uint64_t quotes = 0;
    uint64_t cuts = 0;
    map_word(record_ + w * kWord, std::min(kWord, length_ - w * kWord), ends, quotes, cuts);
    ends_[w] = ends;
    quotes_[w] = quotes;
    if (cuts != 0 && cut_ == length_)
      cut_ = w * kWord + static_cast<size_t>(std::countr_zero(cuts));
  }

  const char* const record_;
  const size_t length_;
  size_t cut_;
  size_t mapped_ = 0;
  std::array<uint64_t, kWords> ends_;
  std::array<uint64_t, kWords> quotes_;
};

// The field ends of the map visited in order: each call gives the next comma or carriage
// return from where the cursor stands, or the cut.
class EndCursor {
 public:
  explicit EndCursor(RecordMap& map) : map_(map), bits_(map.ends(0)) {}
  size_t next() {
    while (bits_ == 0) {
      ++word_;
      if (!map_.reaches(word_)) return map_.cut();
      bits_ = map_.ends(word_);
    }
    const size_t at = word_ * kWord + static_cast<size_t>(std::countr_zero(bits_));
    bits_ &= bits_ - 1;
    return std::min(at, map_.cut());
  }
  // The `k`th end from where the cursor stands (k at least 1): a run of fields passed at their
  // ends alone, a word's count of ends at a time.
  size_t skip(size_t k) {
    for (;;) {
      const auto here = static_cast<size_t>(std::popcount(bits_));
      if (k <= here) break;
      k -= here;
      ++word_;
      if (!map_.reaches(word_)) return map_.cut();
      bits_ = map_.ends(word_);
    }
    for (; k > 1; --k) bits_ &= bits_ - 1;
    return next();
  }
  // Moves the cursor to `at`: the ends before it are passed.
  void move_to(size_t at) {
    word_ = at / kWord;
    bits_ = map_.reaches(word_) ? map_.ends(word_) & (~uint64_t{0} << (at % kWord)) : 0;
  }

 private:
  RecordMap& map_;
  size_t word_ = 0;
  uint64_t bits_;
};

// The first quote at or after `from` and before the cut, or the cut.
size_t next_quote(RecordMap& map, size_t from) {
  size_t w = from / kWord;
  if (from >= map.cut() || !map.reaches(w)) return map.cut();
  uint64_t word = map.quotes(w) & (~uint64_t{0} << (from % kWord));
  while (word == 0) {
    ++w;
    if (!map.reaches(w)) return map.cut();
    word = map.quotes(w);
  }
  return std::min(map.cut(), w * kWord + static_cast<size_t>(std::countr_zero(word)));
}

constexpr uint64_t kZeros = 0x3030303030303030;
constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighs = 0x8080808080808080;

// The `n` (1 to 8) digit characters in the low bytes of `word`, the first the highest: their
// value, or false when one of them is not a digit.
bool eight_digits(uint64_t word, size_t n, uint64_t& value) {
  // Moved to the high bytes behind '0's, as eight digits.
  word = (word << (8 * (8 - n))) | (n == 8 ? 0 : kZeros >> (8 * n));
  constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
  // A digit is 0x30 to 0x39: its high nibble is 3, and adding 6 keeps it 3.
  if ((word & kHighNibbles) != kZeros) return false;
  if (((word + 0x0606060606060606) & kHighNibbles) != kZeros) return false;
  uint64_t v = word - kZeros;
  v = ((v * (10 * 256 + 1)) >> 8) & 0x00FF00FF00FF00FF;
  v = ((v * (100 * 65536 + 1)) >> 16) & 0x0000FFFF0000FFFF;
  value = (v * (10000 * (uint64_t{1} << 32) + 1)) >> 32;
  return true;
}

// The plain text "[-]digits[.digits]" of at most kDigits digits in all, taken a byte at a time:
// its coefficient and fraction digits, or false for any other text.
bool plain_digits_bytewise(const char* p, const char* end, uint64_t& coefficient,
                           size_t& fraction) {
  const auto digit = [](char c) { return static_cast<unsigned>(c - '0') <= 9; };
  size_t count = 0;
  coefficient = 0;
  for (; p < end && digit(*p); ++p, ++count) coefficient = coefficient * 10 + (*p - '0');
  fraction = 0;
  if (p < end && *p == '.') {
    for (++p; p < end && digit(*p); ++p, ++count, ++fraction) {
      coefficient = coefficient * 10 + (*p - '0');
    }
  }
  return p == end && count <= static_cast<size_t>(Number::kDigits);
}

// A plain amount "[-]digits[.digits]" of at most kDigits digits in all, the text [from, to) of
// a record of `length` bytes: its value as Number::from_plain holds it, or false for any other
// text. A text of at most eight characters after its sign is taken in one word: its point
// found and taken out, its digits checked and converted together.
bool plain_amount(const char* record, size_t length, size_t from, size_t to, Number& value) {
  const bool negative = from < to && record[from] == '-';
  if (negative) ++from;
  const size_t n = to - from;
  uint64_t coefficient = 0;
  size_t fraction = 0;
  if (n == 0) {
    // "", "-": zero.
  } else if (n == 1) {
    // "0", a digit alone, or "." (zero).
    const auto digit = static_cast<unsigned char>(record[from] - '0');
    if (digit <= 9) {
      coefficient = digit;
    } else if (record[from] != '.') {
      return false;
    }
  } else if (n <= 8 && from + 8 <= length) {
    uint64_t word = 0;
    std::memcpy(&word, record + from, sizeof word);
    if (n < 8) word &= (uint64_t{1} << (8 * n)) - 1;
    const uint64_t x = word ^ (kOnes * '.');
    // The lowest byte found is the first point (a byte above a found one may be found falsely,
    // the lowest never).
    const uint64_t points = (x - kOnes) & ~x & kHighs;
    size_t digits = n;
    if (points != 0) {
      const auto point = static_cast<size_t>(std::countr_zero(points)) / 8;
      const uint64_t below = word & ((uint64_t{1} << (8 * point)) - 1);
      const uint64_t above = point + 1 < 8 ? (word >> (8 * (point + 1))) << (8 * point) : 0;
      word = below | above;
      digits = n - 1;
      fraction = n - 1 - point;
    }
    if (digits > 0 && !eight_digits(word, digits, coefficient)) return false;
  } else if (!plain_digits_bytewise(record + from, record + to, coefficient, fraction)) {
    return false;
  }
  // Zero, the commonest amount, is the zero Number whatever its sign or point.
  value = coefficient == 0 ? Number()
                           : Number::from_plain(negative, coefficient, -static_cast<int>(fraction));
  return true;
}

// A field read: its place in the list and where its text lies, [from, to).
struct TakenField {
  uint16_t field;
  uint16_t from;
  uint16_t to;
};

}  // namespace

std::optional<PlainEnd> read_plain_record(const char* record, size_t length, const Field* fields,
                                          size_t count, size_t kept_limit) {
  if (count == 0 || count > kPlainFieldLimit || length == 0 || length > kPlainRecordLimit) {
    return std::nullopt;
  }
  RecordMap map(record, length);

  // First the shape: where every field lies, found from the map alone; nothing is written
  // before the whole record is known to be plain.
  std::array<TakenField, kPlainFieldLimit> taken;
  size_t taken_count = 0;
  EndCursor ends(map);
  size_t stop = 0;
  for (size_t i = 0, at = 0; i < count; at = stop + 1) {
    const Field& field = fields[i];
    if (field.is_dropped() && field.kind() != Field::Kind::kString) {
      // A run of numbers nothing is read into ends at as many commas and carriage returns.
      size_t run = 1;
      while (i + run < count && fields[i + run].is_dropped() &&
             fields[i + run].kind() != Field::Kind::kString) {
        ++run;
      }
      stop = ends.skip(run);
      if (stop >= map.cut()) return std::nullopt;
      i += run;
      continue;
    }
    size_t from = at;
    size_t to = 0;
    if (field.kind() == Field::Kind::kString && at < map.cut() && record[at] == kQuote) {
      // A quoted string: its text runs to the closing quote, and whatever stands between that
      // and the comma is passed over.
      from = at + 1;
      to = next_quote(map, from);
      if (to >= map.cut()) return std::nullopt;
      ends.move_to(to + 1);
      stop = ends.next();
    } else {
      stop = ends.next();
      to = stop;
    }
    if (stop >= map.cut()) return std::nullopt;
    if (!field.is_dropped()) {
      taken[taken_count++] = {static_cast<uint16_t>(i), static_cast<uint16_t>(from),
                              static_cast<uint16_t>(to)};
    }
    ++i;
  }

  // Then the values.
  for (size_t k = 0; k < taken_count; ++k) {
    const TakenField& span = taken[k];
    const Field& field = fields[span.field];
    if (field.kind() == Field::Kind::kString) {
      field.string_target()->assign(record + span.from,
                                    std::min(static_cast<size_t>(span.to - span.from), kept_limit));
      continue;
    }
    size_t from = span.from;
    while (from < span.to && record[from] == ' ') ++from;
    if (field.kind() == Field::Kind::kNumber && field.string_target() == nullptr &&
        plain_amount(record, length, from, span.to, *field.number_target())) {
      continue;
    }
    convert_number_text(
        field, std::string_view(record + from, std::min(span.to - from, kNumberTextLimit)));
  }
  return PlainEnd{stop, record[stop]};
}

}  // namespace tv
