#include "records/field_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "records/record_format.h"

namespace tv {
namespace {

using grammar::kCarriageReturn;
using grammar::kComma;
using grammar::kEndOfFileMark;
using grammar::kLineFeed;
using grammar::kQuote;

// The bytes that end or interrupt the plain run of a field.
constexpr std::array<bool, 256> make_stop_table() {
  std::array<bool, 256> t{};
  t[static_cast<unsigned char>(kComma)] = true;
  t[static_cast<unsigned char>(kCarriageReturn)] = true;
  t[static_cast<unsigned char>(kLineFeed)] = true;
  t[static_cast<unsigned char>(kEndOfFileMark)] = true;
  return t;
}
constexpr std::array<bool, 256> kFieldStop = make_stop_table();

bool stops_field(char c) {
  return kFieldStop[static_cast<unsigned char>(c)];
}

// True when one of the eight bytes of `word` is one of `Bytes`.
template <char... Bytes>
bool word_holds(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const auto holds = [word](char c) {
    const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
    return ((x - kOnes) & ~x & kHighs) != 0;
  };
  return (holds(Bytes) || ...);
}

// The first byte from `p` on that is one of `Bytes`, or `end`. The bytes between are passed
// sixteen or eight at a time: the spaces that pad a record's last field, and the long runs of a
// damaged record (a file cut back and grown again holds nothing but NUL bytes) alike.
template <char... Bytes>
const char* find_first(const char* p, const char* end) {
#if defined(__SSE2__)
  // The place of the first one found is read from the mask.
  while (end - p >= 16) {
    __m128i v;
    std::memcpy(&v, p, sizeof v);
    const int hits = _mm_movemask_epi8((_mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)) | ...));
    if (hits != 0) return p + std::countr_zero(static_cast<unsigned>(hits));
    p += 16;
  }
#endif
  while (end - p >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if (word_holds<Bytes...>(word)) break;
    p += 8;
  }
  while (p < end && ((*p != Bytes) && ...)) ++p;
  return p;
}

// The first byte from `p` on that ends or interrupts an unquoted field, or `end`.
const char* find_stop(const char* p, const char* end) {
  return find_first<kComma, kCarriageReturn, kLineFeed, kEndOfFileMark>(p, end);
}

// The first byte from `p` on that ends or interrupts a quoted string, or `end`.
const char* find_quoted_stop(const char* p, const char* end) {
  return find_first<kQuote, kLineFeed, kEndOfFileMark>(p, end);
}

// Fields nothing is read into are passed by their shape: the bytes that can end, interrupt or
// quote a field are found 64 at a time, one bit a byte.
constexpr size_t kShapeWord = 64;

// The shape marks of the `count` bytes from `p` (at most 64), bit i for byte i: the bytes
// that end a field (comma, carriage return) in `ends`, those that quote or interrupt one
// (quote, line feed, Ctrl-Z) in `others`.
struct ShapeBits {
  uint64_t ends = 0;
  uint64_t others = 0;
};

ShapeBits shape_bits(const char* p, size_t count) {
  ShapeBits bits;
#if defined(__SSE2__)
  if (count == kShapeWord) {
    for (size_t k = 0; k < kShapeWord; k += 16) {
      __m128i v;
      std::memcpy(&v, p + k, sizeof v);
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(kComma)),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(kCarriageReturn)));
      __m128i others = _mm_cmpeq_epi8(v, _mm_set1_epi8(kQuote));
      others = _mm_or_si128(others, _mm_cmpeq_epi8(v, _mm_set1_epi8(kLineFeed)));
      others = _mm_or_si128(others, _mm_cmpeq_epi8(v, _mm_set1_epi8(kEndOfFileMark)));
      bits.ends |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(ends))) << k;
      bits.others |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(others))) << k;
    }
    return bits;
  }
#endif
  for (size_t i = 0; i < count; ++i) {
    const char c = p[i];
    if (c == kComma || c == kCarriageReturn) bits.ends |= uint64_t{1} << i;
    if (c == kQuote || c == kLineFeed || c == kEndOfFileMark) bits.others |= uint64_t{1} << i;
  }
  return bits;
}

}  // namespace

void convert_number_text(const Field& field, std::string_view text) {
  if (std::string* kept = field.string_target(); kept != nullptr) kept->assign(text);
  if (Number* target = field.number_target(); target != nullptr) {
    *target =
        field.kind() == Field::Kind::kInteger ? Number::parse_integer(text) : Number::parse(text);
  }
}

size_t ByteStringSource::read_at(int64_t offset, char* into, size_t count) {
  if (offset < 0 || static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
  const size_t from = static_cast<size_t>(offset);
  const size_t got = std::min(count, bytes_.size() - from);
  std::memcpy(into, bytes_.data() + from, got);
  return got;
}

size_t ReadWindow::load(int64_t offset, size_t want) {
  if (!bytes_) bytes_ = std::make_unique<char[]>(kWindowBytes);
  size_ = 0;  // stays empty if the read throws
  start_ = offset;
  size_ = source_.read_at(offset, bytes_.get(), std::min(want, kWindowBytes));
  return size_;
}

FieldScanner::FieldScanner(ReadWindow& window, int64_t offset, bool fixed_length, size_t kept_limit)
    : window_(window), fixed_length_(fixed_length), kept_limit_(kept_limit) {
  cur_ = window_.data() + (offset - window_.start());
  end_ = window_.data() + (window_.end_offset() - window_.start());
}

ScanOutcome FieldScanner::read_fields(const Field* fields, size_t count) {
  ScanOutcome outcome = ScanOutcome::kRead;
  for (size_t i = 0; i < count && outcome == ScanOutcome::kRead;) {
    if (fields[i].is_dropped()) {
      // A run of fields nothing is read into is passed by shape in one scan.
      size_t run = 1;
      while (i + run < count && fields[i + run].is_dropped()) ++run;
      outcome = pass(fields + i, run);
      i += run;
    } else {
      outcome = read(fields[i]);
      ++i;
    }
  }
  return outcome;
}

ScanOutcome FieldScanner::read(const Field& field) {
  if (field.kind() == Field::Kind::kString) return read_string(field.string_target());
  return read_number(field);
}

// The bytes that can end a field are mapped 64 at a time and visited in order.
ScanOutcome FieldScanner::pass(const Field* fields, size_t count) {
  const char* const base = cur_;
  const auto span = static_cast<size_t>(end_ - cur_);
  size_t at = 0;  // where the field being passed starts
  size_t passed = 0;
  // A string opened by a quote runs to its closing quote (commas and carriage returns inside
  // are text); a quote anywhere else is an ordinary byte, in a number too.
  const auto opens_quote = [&] {
    return at < span && fields[passed].kind() == Field::Kind::kString && base[at] == kQuote;
  };
  bool quoted = opens_quote();
  // The marks are visited in order, 64 bytes at a time, up to the window's end or the first
  // line feed or Ctrl-Z; the field that meets one is read by its rule from where it starts.
  bool interrupted = false;
  for (size_t word_at = 0; word_at < span && passed < count && !interrupted;
       word_at += kShapeWord) {
    const ShapeBits marks = shape_bits(base + word_at, std::min(kShapeWord, span - word_at));
    // A run of unquoted fields with no quote, line feed or Ctrl-Z among them (the amounts of
    // a record) ends at each comma and carriage return: passed all at once.
    if (!quoted && marks.others == 0 && marks.ends != 0) {
      const auto ends = static_cast<size_t>(std::popcount(marks.ends));
      if (passed + ends <= count) {
        const size_t last =
            word_at + kShapeWord - 1 - static_cast<size_t>(std::countl_zero(marks.ends));
        last_stop_ = base[last];
        at = last + 1;
        passed += ends;
        if (passed < count) quoted = opens_quote();
        continue;
      }
    }
    for (uint64_t bits = marks.ends | marks.others; bits != 0 && passed < count; bits &= bits - 1) {
      const size_t p = word_at + static_cast<size_t>(std::countr_zero(bits));
      const char c = base[p];
      if (quoted) {
        if (c == kQuote && p > at) quoted = false;  // the closing quote
        if (c != kLineFeed && c != kEndOfFileMark) continue;
      } else if (c == kQuote) {
        continue;
      }
      if (c != kComma && c != kCarriageReturn) {
        interrupted = true;
        break;
      }
      last_stop_ = c;
      at = p + 1;
      ++passed;
      if (passed < count) quoted = opens_quote();
    }
  }
  cur_ += at;
  ScanOutcome outcome = ScanOutcome::kRead;
  for (; passed < count && outcome == ScanOutcome::kRead; ++passed) outcome = read(fields[passed]);
  return outcome;
}

// Sequential reading: moves past the carriage return that ends the current line.
void FieldScanner::skip_rest_of_line() {
  while (more()) {
    const char* p = static_cast<const char*>(
        std::memchr(cur_, kCarriageReturn, static_cast<size_t>(end_ - cur_)));
    const char* mark = static_cast<const char*>(
        std::memchr(cur_, kEndOfFileMark, static_cast<size_t>((p != nullptr ? p : end_) - cur_)));
    if (mark != nullptr) {
      cur_ = mark;  // the next read meets the end of file here
      return;
    }
    if (p != nullptr) {
      cur_ = p + 1;
      return;
    }
    cur_ = end_;
  }
}

// True when a byte is at hand, refilling the window from the current position if needed;
// false at the physical end of the file.
bool FieldScanner::more() {
  if (cur_ < end_) return true;
  const int64_t at = position();
  const size_t got = window_.load(at, kWindowBytes);
  cur_ = window_.data();
  end_ = cur_ + got;
  return got > 0;
}

// The byte at the current position is a line feed among the fields: a short fixed-length
// record, or, in sequential reading, the end of a line that is skipped.
bool FieldScanner::line_feed_is_skipped() {
  if (fixed_length_) return false;
  ++cur_;
  return true;
}

// A number field of plain text ("[-]digits[.digits]", at most 14 digits) that ends in the
// window with a comma or a carriage return, as nearly every amount of the books is: its value
// taken as its digits are passed, the same value Number::parse gives the text. Returns the
// stop, or nullptr for any other field, which is read the general way.
const char* FieldScanner::read_plain_number(const char* p, Number* target) const {
  const auto digit = [](char c) { return static_cast<unsigned>(c - '0') <= 9; };
  const auto take_digits = [&](uint64_t& coefficient) {
    const char* const first = p;
    for (; p < end_ && digit(*p); ++p) {
      coefficient = coefficient * 10 + static_cast<unsigned>(*p - '0');
    }
    return p - first;
  };
  const bool negative = p < end_ && *p == '-';
  if (negative) ++p;
  uint64_t coefficient = 0;
  const ptrdiff_t whole = take_digits(coefficient);
  ptrdiff_t fraction = 0;
  if (p < end_ && *p == '.') {
    ++p;
    fraction = take_digits(coefficient);
  }
  if (p == end_ || (*p != kComma && *p != kCarriageReturn)) return nullptr;
  if (whole + fraction > Number::kDigits) return nullptr;
  *target = Number::from_plain(negative, coefficient, -static_cast<int>(fraction));
  return p;
}

ScanOutcome FieldScanner::read_number(const Field& field) {
  // Nearly every numeric field lies whole in the window: it is converted where it stands.
  const char* p = cur_;
  while (p < end_ && *p == ' ') ++p;
  const char* const start = p;
  if (field.kind() == Field::Kind::kNumber && field.string_target() == nullptr) {
    if (Number* target = field.number_target(); target != nullptr) {
      if (const char* stop = read_plain_number(p, target)) {
        last_stop_ = *stop;
        cur_ = stop + 1;
        return ScanOutcome::kRead;
      }
    }
  }
  while (p < end_ && !stops_field(*p)) ++p;
  if (p < end_ && (*p == kComma || *p == kCarriageReturn)) {
    last_stop_ = *p;
    cur_ = p + 1;
    convert_number_text(
        field, std::string_view(start, std::min(static_cast<size_t>(p - start), kNumberTextLimit)));
    return ScanOutcome::kRead;
  }
  return read_number_across(field);
}

// A numeric field that runs past the window, or meets a line feed, a Ctrl-Z or the end of
// the file.
ScanOutcome FieldScanner::read_number_across(const Field& field) {
  for (;;) {
    if (!more()) return ScanOutcome::kEndOfFile;
    if (*cur_ != ' ') break;
    ++cur_;
  }
  char kept[kNumberTextLimit];
  size_t kept_count = 0;
  std::string_view text;
  for (;;) {
    if (!more()) return ScanOutcome::kEndOfFile;
    const char* p = find_stop(cur_, end_);
    if (p < end_ && kept_count == 0 && (*p == kComma || *p == kCarriageReturn)) {
      // The whole field lies in the window: convert it where it stands.
      text = std::string_view(cur_, std::min(static_cast<size_t>(p - cur_), kNumberTextLimit));
      last_stop_ = *p;
      cur_ = p + 1;
      break;
    }
    const size_t take = std::min(static_cast<size_t>(p - cur_), kNumberTextLimit - kept_count);
    std::memcpy(kept + kept_count, cur_, take);
    kept_count += take;
    cur_ = p;
    if (p == end_) continue;
    if (*p == kEndOfFileMark) return ScanOutcome::kEndOfFile;
    if (*p == kLineFeed) {
      if (!line_feed_is_skipped()) return ScanOutcome::kShortRecord;
      continue;
    }
    text = std::string_view(kept, kept_count);
    last_stop_ = *p;
    ++cur_;
    break;
  }
  convert_number_text(field, text);
  return ScanOutcome::kRead;
}

ScanOutcome FieldScanner::read_string(std::string* target) {
  // Nearly every string field is quoted, lies whole in the window and is followed at once by
  // its comma or carriage return: it is taken in one pass.
  if (cur_ < end_ && *cur_ == kQuote) {
    const char* q = find_quoted_stop(cur_ + 1, end_);
    if (end_ - q >= 2 && *q == kQuote && (q[1] == kComma || q[1] == kCarriageReturn)) {
      if (target != nullptr) {
        target->clear();
        keep(target, cur_ + 1, q);
      }
      last_stop_ = q[1];
      cur_ = q + 2;
      return ScanOutcome::kRead;
    }
  }
  if (target != nullptr) target->clear();
  for (;;) {
    if (!more()) return ScanOutcome::kEndOfFile;
    if (*cur_ == kEndOfFileMark) return ScanOutcome::kEndOfFile;
    if (*cur_ != kLineFeed) break;
    if (!line_feed_is_skipped()) return ScanOutcome::kShortRecord;
  }
  if (*cur_ == kQuote) {
    ++cur_;
    const ScanOutcome quoted = read_quoted(target);
    if (quoted != ScanOutcome::kRead) return quoted;
    return collect_unquoted(nullptr);  // whatever stands between the quote and the comma
  }
  return collect_unquoted(target);
}

// Every byte up to the closing quote, carriage returns included; the quote is consumed. A
// line feed is a line feed among the fields even inside quotes: a string whose closing quote
// is missing ends at its record's end, as a short record, and never swallows the records
// after it.
ScanOutcome FieldScanner::read_quoted(std::string* target) {
  return collect_up_to(target, find_quoted_stop);
}

// Bytes up to the next comma or carriage return, which is consumed.
ScanOutcome FieldScanner::collect_unquoted(std::string* target) {
  const ScanOutcome outcome = collect_up_to(target, find_stop);
  if (outcome == ScanOutcome::kRead) last_stop_ = cur_[-1];
  return outcome;
}

// Adds the bytes from `from` to `to` to `target` (when there is one) as far as the kept
// limit allows.
void FieldScanner::keep(std::string* target, const char* from, const char* to) const {
  if (target == nullptr || target->size() >= kept_limit_) return;
  const size_t room = kept_limit_ - target->size();
  target->append(from, std::min(static_cast<size_t>(to - from), room));
}

// Keeps the bytes up to the stop `find` names and consumes the stop. A Ctrl-Z is the end of
// the file; a line feed is a short record, or skipped in a sequential read.
template <typename Finder>
ScanOutcome FieldScanner::collect_up_to(std::string* target, Finder find) {
  for (;;) {
    if (!more()) return ScanOutcome::kEndOfFile;
    const char* p = find(cur_, end_);
    keep(target, cur_, p);
    cur_ = p;
    if (p == end_) continue;
    if (*p == kEndOfFileMark) return ScanOutcome::kEndOfFile;
    if (*p == kLineFeed) {
      if (!line_feed_is_skipped()) return ScanOutcome::kShortRecord;
      continue;
    }
    ++cur_;
    return ScanOutcome::kRead;
  }
}

}  // namespace tv
