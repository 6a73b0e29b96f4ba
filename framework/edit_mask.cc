#include "framework/edit_mask.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "base/error.h"
#include "framework/mask_compiler.h"

namespace tv {

namespace {

constexpr std::string_view kNoNumericFieldCode = "NN";
constexpr std::string_view kNoStringFieldCode = "NS";

// Printed in place of a number too wide for its field, before its plain number text.
constexpr char kOverflowMark = '%';

using mask::Field;
using mask::FieldKind;
using mask::kMostCentsDigits;
using mask::kPoint;
using mask::kPow10;

}  // namespace

EditMask::EditMask(std::string_view mask) : mask_(mask) {
  mask::Compiled compiled = mask::compile(mask_);
  states_ = std::move(compiled.states);
  widest_piece_ = compiled.widest_piece;
  longest_closing_ = compiled.longest_closing;
}

EditMask::EditMask(const EditMask& other) = default;
EditMask& EditMask::operator=(const EditMask& other) = default;
EditMask::EditMask(EditMask&& other) noexcept = default;
EditMask& EditMask::operator=(EditMask&& other) noexcept = default;
EditMask::~EditMask() = default;

namespace {

// A line is laid out straight into the caller's buffer: it is first grown by an upper bound of
// what the items can take, written through a pointer, and cut back to what was written.

// Short runs of padding and digits are copied as one fixed-size block, which may write past
// the run's end (never past the line's room: the line is grown by this much more).
constexpr size_t kBlock = 16;
constexpr std::array<char, kBlock> kSpaces = [] {
  std::array<char, kBlock> spaces{};
  spaces.fill(' ');
  return spaces;
}();

char* put(char* at, std::string_view s) {
  if (s.size() == 1) {
    *at = s.front();  // the usual literal: the space between two fields
  } else if (!s.empty()) {
    std::memcpy(at, s.data(), s.size());
  }
  return at + s.size();
}

char* put_repeated(char* at, size_t count, char c) {
  std::memset(at, c, count);
  return at + count;
}

char* put_spaces(char* at, size_t count) {
  if (count > kBlock) return put_repeated(at, count, ' ');
  std::memcpy(at, kSpaces.data(), kBlock);
  return at + count;
}

// `count` bytes from `from`, which holds at least kBlock readable bytes.
char* put_short(char* at, const char* from, size_t count) {
  if (count > kBlock) {
    std::memcpy(at, from, count);
  } else {
    std::memcpy(at, from, kBlock);
  }
  return at + count;
}

char* place_string(const Field& field, std::string_view s, char* at) {
  switch (field.kind) {
    case FieldKind::kFixedString: {
      const auto width = static_cast<size_t>(field.width);
      if (s.size() >= width) return put(at, s.substr(0, width));
      return put_repeated(put(at, s), width - s.size(), ' ');
    }
    case FieldKind::kFirstChar:
      // The field is one column wide; an empty string leaves it blank.
      *at = s.empty() ? ' ' : s.front();
      return at + 1;
    default:
      return put(at, s);
  }
}

// Digits of the widest number (63 integer digits) with room for the decimals of any field
// this system prints; wider requests use a heap buffer.
constexpr size_t kDigitBuffer = 128;
constexpr size_t kMostIntegerDigits = 64;

char* place_number(const Field& field, const Number& n, char* at) {
  std::array<char, kDigitBuffer> local;
  std::string wide;
  char* digits = local.data();
  const size_t needed_buffer = kMostIntegerDigits + static_cast<size_t>(field.decimals) + 8;
  if (needed_buffer > local.size()) {
    wide.resize(needed_buffer);
    digits = wide.data();
  }
  int total_length = 0;
  bool negative = false;
  int int_digits = n.fixed_digits(field.decimals, digits, &total_length, &negative);
  // A field with no integer positions shows a fraction without its leading "0".
  if (field.int_positions == 0 && int_digits == 1 && digits[0] == '0') {
    ++digits;
    --total_length;
    int_digits = 0;
  }
  const int positions = int_digits + (negative ? 1 : 0);
  if (positions > field.int_positions) {
    *at++ = kOverflowMark;
    return put(at, n.plain_text());
  }
  at = put_spaces(at, static_cast<size_t>(field.int_positions - positions));
  if (negative) *at++ = '-';
  // The digit buffer holds far more than kBlock bytes from `digits` on.
  at = put_short(at, digits, static_cast<size_t>(int_digits));
  if (field.decimals > 0) {
    // The number may hold fewer fraction digits than a very wide field asks for; the rest are
    // zeros.
    const int written = std::clamp(total_length - int_digits, 0, field.decimals);
    *at++ = kPoint;
    at = put(at, std::string_view(digits + int_digits, static_cast<size_t>(written)));
    at = put_repeated(at, static_cast<size_t>(field.decimals - written), '0');
  }
  return at;
}

// The count of cents of `n` when it is a whole number of cents below 10^18 in magnitude, as
// nearly every amount of the books is.
bool whole_cents_of(const Number& n, int64_t* cents) {
  const int shift = n.exponent() + 2;  // places to the left of the cents digit
  if (shift < 0 || shift > kMostCentsDigits) return false;
  const int64_t c = n.coefficient();
  const int64_t room = kPow10[static_cast<size_t>(kMostCentsDigits - shift)];
  if (c >= room || c <= -room) return false;
  *cents = c * kPow10[static_cast<size_t>(shift)];
  return true;
}

// "00" to "99": two digits per division.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Lays out `cents` / 100 in a field readied by compile_whole_cents, exactly as place_number
// lays out the same value. Returns nullptr when the value takes the overflow form, which
// place_number writes.
char* place_cents(const Field& field, int64_t cents, char* at) {
  auto [units, negative] = mask::round_cents(cents, field.decimals);
  if (units >= static_cast<uint64_t>(negative ? field.negative_room : field.positive_room)) {
    return nullptr;
  }
  const auto width =
      static_cast<size_t>(field.int_positions + (field.decimals > 0 ? 1 + field.decimals : 0));
  // The padding first, then the digits from the right over it.
  if (width > kBlock) {
    std::memset(at, ' ', width);
  } else {
    std::memcpy(at, kSpaces.data(), kBlock);
  }
  char* const end = at + width;
  char* p = end;
  if (field.decimals > 0) {
    for (int i = 0; i < field.decimals; ++i) {
      *--p = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    *--p = kPoint;
  }
  while (units >= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (units % 100)], 2);
    units /= 100;
  }
  if (units >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * units], 2);
  } else {
    *--p = static_cast<char>('0' + units);
  }
  if (negative) *--p = '-';
  return end;
}

// A number or cents item in a numeric field: straight from its cents when the field and the
// value allow, else through the general layout.
char* place_amount(const Field& field, const MaskItem& item, char* at) {
  if (field.whole_cents) {
    int64_t cents = 0;
    const bool in_cents = item.is_cents() ? (cents = item.cents_value(), true)
                                          : whole_cents_of(item.number_value(), &cents);
    if (in_cents) {
      if (char* end = place_cents(field, cents, at)) return end;
    }
  }
  return place_number(field, item.number_value(), at);
}

}  // namespace

size_t EditMask::room_for(const MaskItem* items, size_t count) const {
  // Every item in the widest piece, every string whole: a bound made without walking the
  // pieces, for it is asked once a report line.
  size_t strings = 0;
  for (size_t i = 0; i < count; ++i) {
    if (items[i].is_string()) strings += items[i].string_value().size();
  }
  return count * widest_piece_ + strings + longest_closing_ + kBlock;
}

char* EditMask::place_items(const MaskItem* items, size_t count, char* at, size_t* placed) const {
  size_t state = 0;
  size_t i = 0;
  for (; i < count; ++i) {
    const MaskItem& item = items[i];
    const mask::State& here = states_[state];
    const mask::Piece& piece = item.is_string() ? here.string : here.number;
    if (piece.field.kind == FieldKind::kNone) break;
    at = put(at, piece.literal);
    if (item.is_string()) {
      at = place_string(piece.field, item.string_value(), at);
    } else {
      at = place_amount(piece.field, item, at);
    }
    state = piece.next_state;
  }
  *placed = i;
  if (i < count) return at;
  return put(at, states_[state].closing);
}

void EditMask::raise_no_field(const MaskItem& item) {
  raise_error(item.is_string() ? kNoStringFieldCode : kNoNumericFieldCode);
}

char* EditMask::format_into(const MaskItem* items, size_t count, char* at) const {
  size_t placed = 0;
  char* const end = place_items(items, count, at, &placed);
  if (placed < count) raise_no_field(items[placed]);
  return end;
}

void EditMask::format(const MaskItem* items, size_t count, std::string& out) const {
  const size_t start = out.size();
  out.resize(start + room_for(items, count));
  char* const base = out.data();
  size_t placed = 0;
  char* const end = place_items(items, count, base + start, &placed);
  // A line cut by an item without a field keeps what was laid out before it.
  out.resize(static_cast<size_t>(end - base));
  if (placed < count) raise_no_field(items[placed]);
}

}  // namespace tv
