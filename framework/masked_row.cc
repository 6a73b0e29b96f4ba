#include "framework/masked_row.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "framework/mask_compiler.h"

namespace tv {

namespace {

using mask::FieldKind;

// An amount's whole units are written four digits at a time from the right: "0000" to "9999"
// for the groups below its leading one, and its leading group, where the field's padding
// allows, four bytes wide with spaces before its digits ("   7", "  42", "9999").
constexpr size_t kGroupDigits = 4;
constexpr uint64_t kGroupRange = 10'000;
using GroupTable = std::array<char, kGroupRange * kGroupDigits>;

constexpr GroupTable group_table(bool leading) {
  GroupTable table{};
  for (size_t n = 0; n < kGroupRange; ++n) {
    size_t value = n;
    for (size_t d = kGroupDigits; d-- > 0;) {
      const bool padding = leading && value == 0 && d + 1 < kGroupDigits;
      table[n * kGroupDigits + d] = padding ? ' ' : static_cast<char>('0' + value % 10);
      value /= 10;
    }
  }
  return table;
}
constexpr GroupTable kDigitGroups = group_table(false);
constexpr GroupTable kLeadingGroups = group_table(true);

size_t digits_in_group(uint64_t group) {
  if (group >= 1000) return 4;
  if (group >= 100) return 3;
  if (group >= 10) return 2;
  return 1;
}

constexpr char kMinus = '-';

// A row of more items than this builds its general layout's items on the heap.
constexpr size_t kMostItems = 16;

MaskItem item_of(std::initializer_list<std::string_view> strings,
                 std::span<const Tally* const> amounts, size_t i) {
  if (i < strings.size()) return MaskItem(strings.begin()[i]);
  i -= strings.size();
  if (i < amounts.size()) return amounts[i]->mask_item();
  return MaskItem(std::string_view());  // past the row's count: never laid out
}

// Each item made in its place in the array.
template <size_t... I>
std::array<MaskItem, sizeof...(I)> items_of(std::initializer_list<std::string_view> strings,
                                            std::span<const Tally* const> amounts,
                                            std::index_sequence<I...> /*indexes*/) {
  return {item_of(strings, amounts, I)...};
}

}  // namespace

MaskedRow::MaskedRow(std::string_view mask, size_t strings, size_t amounts) : mask_(mask) {
  compile(strings, amounts);
}

void MaskedRow::compile(size_t strings, size_t amounts) {
  // The mask read as the general layout reads it for this shape of row: from each item's field
  // to the next item's, and after the last the literal text up to the next field.
  const mask::Compiled compiled = mask::compile(mask_.text());
  std::string line;
  size_t state = 0;
  for (size_t i = 0; i < strings + amounts; ++i) {
    const bool is_string = i < strings;
    const mask::State& here = compiled.states[state];
    const mask::Piece& piece = is_string ? here.string : here.number;
    const mask::Field& field = piece.field;
    line += piece.literal;
    if (is_string) {
      // "!" is a one-column field that, like "/.../", takes as much of its string as fits and
      // is blank for the rest.
      uint32_t width = 0;
      if (field.kind == FieldKind::kFixedString) {
        width = static_cast<uint32_t>(field.width);
      } else if (field.kind == FieldKind::kFirstChar) {
        width = 1;
      } else {
        return;  // a whole string moves what follows it; no field: the general layout's error
      }
      string_fields_.push_back({static_cast<uint32_t>(line.size()), width});
      line.append(width, ' ');
    } else {
      if (field.kind != FieldKind::kNumeric || !field.whole_cents) return;
      // The leading group may be written four bytes wide over its field's padding and the
      // literal spaces just before the field, never over anything else.
      const size_t spaces_before =
          piece.literal.size() -
          std::min(piece.literal.size(), piece.literal.find_last_not_of(' ') + 1);
      line.append(static_cast<size_t>(field.int_positions), ' ');
      const auto int_end = static_cast<uint32_t>(line.size());
      if (field.decimals > 0) {
        line.push_back(mask::kPoint);
        line.append(static_cast<size_t>(field.decimals), '0');
      }
      amount_fields_.push_back(
          {int_end, field.decimals,
           static_cast<uint32_t>(field.int_positions) + static_cast<uint32_t>(spaces_before),
           static_cast<uint64_t>(field.positive_room), static_cast<uint64_t>(field.negative_room)});
    }
    state = piece.next_state;
  }
  line += compiled.states[state].closing;
  line += LineCursor::kLineEnd;
  blank_ = std::move(line);
  compiled_ = true;
}

char* MaskedRow::lay_at(const std::string_view* strings, const Tally* const* amounts,
                        char* at) const {
  std::memcpy(at, blank_.data(), blank_.size());
  const StringField* const string_fields = string_fields_.data();
  for (size_t k = 0, count = string_fields_.size(); k < count; ++k) {
    const StringField field = string_fields[k];
    const std::string_view s = strings[k];
    std::copy_n(s.data(), std::min<size_t>(s.size(), field.width), at + field.offset);
  }
  // Each field and amount is taken into locals before its bytes are written: a store through
  // a char pointer could be to anything, and would make every member be read again.
  const AmountField* const amount_fields = amount_fields_.data();
  for (size_t k = 0, count = amount_fields_.size(); k < count; ++k) {
    const Tally& amount = *amounts[k];
    if (!amount.held_in_cents()) return nullptr;
    const AmountField field = amount_fields[k];
    const int64_t cents = amount.cents();
    auto [units, negative] = mask::round_cents(cents, field.decimals);
    if (units >= (negative ? field.negative_room : field.positive_room)) return nullptr;
    // The field stands blank in the line with its point: the digits are written from the
    // right.
    char* const int_end = at + field.int_end;
    if (field.decimals == 2) {
      std::memcpy(int_end + 1, &kDigitGroups[(units % 100) * kGroupDigits + 2], 2);
      units /= 100;
    } else if (field.decimals == 1) {
      int_end[1] = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    char* p = int_end;
    while (units >= kGroupRange) {
      p -= kGroupDigits;
      std::memcpy(p, &kDigitGroups[(units % kGroupRange) * kGroupDigits], kGroupDigits);
      units /= kGroupRange;
    }
    if (static_cast<size_t>(int_end - p) + kGroupDigits <= field.blank_reach) {
      std::memcpy(p - kGroupDigits, &kLeadingGroups[units * kGroupDigits], kGroupDigits);
      if (negative) p[-1 - static_cast<ptrdiff_t>(digits_in_group(units))] = kMinus;
    } else {
      const size_t leading = digits_in_group(units);
      p -= leading;
      std::memcpy(p, &kDigitGroups[units * kGroupDigits + kGroupDigits - leading], leading);
      if (negative) p[-1] = kMinus;
    }
  }
  return at + blank_.size();
}

bool MaskedRow::lay(LineCursor& line, std::initializer_list<std::string_view> strings,
                    std::span<const Tally* const> amounts) const {
  if (!compiled_ || strings.size() != string_fields_.size() ||
      amounts.size() != amount_fields_.size()) {
    return false;
  }
  char* const end = lay_at(strings.begin(), amounts.data(), line.end());
  if (end == nullptr) return false;
  line = LineCursor(end, 1);
  return true;
}

void MaskedRow::print(Output& out, std::initializer_list<std::string_view> strings,
                      std::span<const Tally* const> amounts) const {
  if (compiled_) {
    if (char* const at = out.room(room())) {
      LineCursor line(at, out.column());
      const bool laid = lay(line, strings, amounts);
      // A row the compiled form does not take hands its room back unused.
      out.commit(line);
      if (laid) return;
    }
  }
  print_general(out, strings, amounts);
}

void MaskedRow::print_general(Output& out, std::initializer_list<std::string_view> strings,
                              std::span<const Tally* const> amounts) const {
  const size_t count = strings.size() + amounts.size();
  if (count <= kMostItems) {
    const std::array<MaskItem, kMostItems> items =
        items_of(strings, amounts, std::make_index_sequence<kMostItems>{});
    out.masked(mask_, items.data(), count);
    return;
  }
  std::vector<MaskItem> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) items.push_back(item_of(strings, amounts, i));
  out.masked(mask_, items.data(), count);
}

}  // namespace tv
