#ifndef TALLYVANE_FRAMEWORK_MASK_COMPILER_H_
#define TALLYVANE_FRAMEWORK_MASK_COMPILER_H_

// An edit mask's text read once into what every line it lays out is made of: for each position
// where laying out goes on, the literal text and the field that the next number item, or the
// next string item, goes into. The edit mask (edit_mask.h) lays out its lines by them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::mask {

// The point of a numeric field ("###.##"), in the mask and in the number laid out.
inline constexpr char kPoint = '.';

// Powers of ten up to 10^18, the largest below the int64 limit.
inline constexpr std::array<int64_t, 19> kPow10 = [] {
  std::array<int64_t, 19> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();
// The most digits of an amount laid out straight from its count of cents: below 10^18.
inline constexpr int kMostCentsDigits = 18;

enum class FieldKind {
  kNone,         // the mask holds no field for this kind of item
  kFixedString,  // "/.../": left-justified, cut or padded to the width
  kFirstChar,    // "!"
  kWholeString,  // "&"
  kNumeric,      // "###.##"
};

// One field of the mask, as the scan for its kind of item finds it.
struct Field {
  FieldKind kind = FieldKind::kNone;
  int width = 0;          // kFixedString: slash to slash, both included
  int int_positions = 0;  // kNumeric: the "#" before the point
  int decimals = 0;       // kNumeric: the "#" after the point
  // kNumeric with at most two decimals and at least one integer position: an amount in whole
  // cents is laid out straight from its count of cents. Rounded to the field's decimals, a
  // count of units below `positive_room` fits with its digits, below `negative_room` with a
  // minus sign too; anything wider takes the overflow form.
  bool whole_cents = false;
  int64_t positive_room = 0;
  int64_t negative_room = 0;
};

// A count of cents rounded to a field's 0, 1 or 2 decimals, halves away from zero on the
// magnitude: the magnitude in units of the last decimal, and whether it prints with a minus
// sign (a value that rounds to zero prints without its sign). Constant divisors, which cost no
// division.
struct RoundedCents {
  uint64_t units = 0;
  bool negative = false;
};
inline RoundedCents round_cents(int64_t cents, int decimals) {
  const bool below_zero = cents < 0;
  uint64_t units = below_zero ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  if (decimals == 0) {
    units = (units + 50) / 100;
  } else if (decimals == 1) {
    units = (units + 5) / 10;
  }
  return {units, below_zero && units != 0};
}

// From one scanning position, for one kind of item: the literal text copied on the way to the
// next field of that kind, the field, and the state where scanning resumes after it.
struct Piece {
  std::string literal;
  Field field;
  size_t next_state = 0;
  // The most bytes the literal and the field take, but for a whole string's own length: worked
  // out once, so that a line's room is a sum.
  size_t room = 0;
};

struct State {
  Piece number;
  Piece string;
  std::string closing;  // literal text up to the next field of either kind, or the mask's end
};

// A mask compiled: its states, the first where a line starts, and what bounds a line's room.
struct Compiled {
  // One entry per position where scanning can resume (the start and the end of every field
  // reached from it).
  std::vector<State> states;
  // The largest room of a piece and the longest closing text.
  size_t widest_piece = 0;
  size_t longest_closing = 0;
};

// Compiles `mask`; raises "UN" when it is empty.
Compiled compile(std::string_view mask);

}  // namespace tv::mask

#endif  // TALLYVANE_FRAMEWORK_MASK_COMPILER_H_
