#include "framework/mask_compiler.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/error.h"

namespace tv::mask {
namespace {

constexpr std::string_view kEmptyMaskCode = "UN";

// Characters of the mask language (and kPoint).
constexpr char kEscape = '\\';
constexpr char kSlash = '/';
constexpr char kFirstCharacter = '!';
constexpr char kWholeString = '&';
constexpr char kDigit = '#';

enum class ItemKind { kNumber, kString };

// Readies a numeric field for amounts in whole cents when its shape allows.
void compile_whole_cents(Field& field) {
  const int p = field.int_positions;
  const int d = field.decimals;
  if (p < 1 || d > 2 || p + d > kMostCentsDigits) return;
  field.whole_cents = true;
  field.positive_room = kPow10[static_cast<size_t>(p + d)];
  // A one-position field has no room for a minus sign before its one integer digit.
  field.negative_room = p >= 2 ? kPow10[static_cast<size_t>(p - 1 + d)] : 0;
}

// One step of scanning the mask for one kind of item: either one literal character (an
// escaped character stands for itself) or a whole field.
struct Token {
  bool is_field = false;
  char literal = 0;
  Field field;
  size_t end = 0;  // where scanning goes on
};

// What the scan for a string item sees at `pos`: "/.../", "!" and "&" are fields; every other
// character, "#" included, is literal text.
Token string_token(std::string_view mask, size_t pos) {
  Token t;
  const char c = mask[pos];
  t.end = pos + 1;
  if (c == kEscape && pos + 1 < mask.size()) {
    t.literal = mask[pos + 1];
    t.end = pos + 2;
  } else if (c == kSlash) {
    const size_t close = mask.find(kSlash, pos + 1);
    if (close == std::string_view::npos) {
      t.literal = c;  // an unclosed slash is plain text
    } else {
      t.is_field = true;
      t.field.kind = FieldKind::kFixedString;
      t.field.width = static_cast<int>(close - pos + 1);
      t.end = close + 1;
    }
  } else if (c == kFirstCharacter) {
    t.is_field = true;
    t.field.kind = FieldKind::kFirstChar;
  } else if (c == kWholeString) {
    t.is_field = true;
    t.field.kind = FieldKind::kWholeString;
  } else {
    t.literal = c;
  }
  return t;
}

size_t count_digits(std::string_view mask, size_t pos) {
  size_t n = 0;
  while (pos + n < mask.size() && mask[pos + n] == kDigit) ++n;
  return n;
}

// What the scan for a number item sees at `pos`: a run of "#", optionally followed by "." and
// a run of "#", or "." and a run of "#" alone, is a field; "/", "!", "&", a lone "." and
// everything else is literal text.
Token number_token(std::string_view mask, size_t pos) {
  Token t;
  const char c = mask[pos];
  t.end = pos + 1;
  const bool point_then_digit = c == kPoint && pos + 1 < mask.size() && mask[pos + 1] == kDigit;
  if (c == kEscape && pos + 1 < mask.size()) {
    t.literal = mask[pos + 1];
    t.end = pos + 2;
  } else if (c == kDigit || point_then_digit) {
    t.is_field = true;
    t.field.kind = FieldKind::kNumeric;
    size_t at = pos;
    const size_t int_positions = count_digits(mask, at);
    at += int_positions;
    if (at + 1 < mask.size() && mask[at] == kPoint && mask[at + 1] == kDigit) {
      const size_t decimals = count_digits(mask, at + 1);
      t.field.decimals = static_cast<int>(decimals);
      at += 1 + decimals;
    }
    t.field.int_positions = static_cast<int>(int_positions);
    compile_whole_cents(t.field);
    t.end = at;
  } else {
    t.literal = c;
  }
  return t;
}

Token token_for(ItemKind kind, std::string_view mask, size_t pos) {
  return kind == ItemKind::kNumber ? number_token(mask, pos) : string_token(mask, pos);
}

// The overflow form: the mark and the plain number text.
constexpr size_t kOverflowBound = 1 + 32;

// The most bytes a field takes whatever its item; a whole-string field adds its string's
// length to this.
size_t field_room(const Field& field) {
  switch (field.kind) {
    case FieldKind::kFixedString:
      return static_cast<size_t>(field.width);
    case FieldKind::kFirstChar:
      return 1;
    case FieldKind::kNumeric:
      return std::max(static_cast<size_t>(field.int_positions + 1 + field.decimals),
                      kOverflowBound);
    case FieldKind::kWholeString:
    case FieldKind::kNone:
      break;
  }
  return 0;
}

// The literal text of `mask` from `from` up to the next field of either kind, or the mask's end.
std::string closing_text(std::string_view mask, size_t from) {
  std::string text;
  for (size_t pos = from; pos < mask.size();) {
    const Token as_number = number_token(mask, pos);
    const Token as_string = string_token(mask, pos);
    if (as_number.is_field || as_string.is_field) break;
    text.push_back(as_number.literal);
    pos = as_number.end;
  }
  return text;
}

}  // namespace

Compiled compile(std::string_view mask) {
  if (mask.empty()) raise_error(kEmptyMaskCode);

  Compiled compiled;
  std::map<size_t, size_t> state_at;  // scanning position -> index in compiled.states
  std::vector<size_t> positions;
  auto state_for = [&](size_t pos) {
    const auto [it, added] = state_at.emplace(pos, positions.size());
    if (added) positions.push_back(pos);
    return it->second;
  };
  state_for(0);

  // Scans forward from `from` to the next field of `kind`, restarting once at the mask's
  // start; leaves the field kind kNone when the mask holds no such field.
  auto find_field = [&](ItemKind kind, size_t from) {
    Piece piece;
    auto scan_from = [&](size_t start) {
      for (size_t pos = start; pos < mask.size();) {
        const Token t = token_for(kind, mask, pos);
        if (t.is_field) {
          piece.field = t.field;
          piece.next_state = state_for(t.end);
          return true;
        }
        piece.literal.push_back(t.literal);
        pos = t.end;
      }
      return false;
    };
    if (!scan_from(from) && (from == 0 || !scan_from(0))) piece = Piece{};
    piece.room = piece.literal.size() + field_room(piece.field);
    return piece;
  };

  // Each field found adds the position after it, so the list grows while it is walked: by
  // index, not by iterator.
  for (size_t i = 0; i < positions.size(); ++i) {
    const size_t pos = positions[i];
    State state;
    state.number = find_field(ItemKind::kNumber, pos);
    state.string = find_field(ItemKind::kString, pos);
    state.closing = closing_text(mask, pos);
    compiled.widest_piece = std::max({compiled.widest_piece, state.number.room, state.string.room});
    compiled.longest_closing = std::max(compiled.longest_closing, state.closing.size());
    compiled.states.push_back(std::move(state));
  }
  return compiled;
}

}  // namespace tv::mask
