#ifndef TALLYVANE_BASE_NUMBER_H_
#define TALLYVANE_BASE_NUMBER_H_

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/number_limits.h"

namespace tv {

struct NumberReading;

// The system's number: a signed decimal of 14 significant digits. Every amount of the books is
// held and added exactly in it; binary floating point never touches an amount. No heap, cheap
// to copy.
//
// The value is coefficient x 10^exponent with |coefficient| < 10^14. Results that need more
// than 14 significant digits are rounded to 14, halves away from zero. A result whose
// magnitude is 1E63 or more raises the run-time error "OF"; one below 1E-64 becomes 0.
class Number {
 public:
  static constexpr int kDigits = kNumberDigits;
  // A magnitude of 10 to this power or more is past the largest number ("OF").
  static constexpr int kLargestPower = 63;

  constexpr Number() = default;  // zero
  static Number from_int(int64_t value);
  // coefficient x 10^exponent, rounded to 14 significant digits like any result ("OF" at 1E63
  // or more); a count of cents is scaled(cents, -2).
  static Number scaled(int64_t coefficient, int exponent);

  // The numeric field conversion of the record files and of console answers: optional leading
  // spaces, optional "+" or "-", digits, optional "." and digits, optional "E"/"e" with an
  // optional sign and one or two digits. Conversion stops at the first character that does
  // not fit; text with no digits gives 0. Digits beyond the 14th significant one are rounded,
  // halves away from zero. Never fails: text of 1E63 or more gives the largest number of its
  // sign (14 nines E49), text below 1E-64 gives 0.
  static Number parse(std::string_view text);
  // An integer field: optional leading spaces, optional sign and digits only.
  static Number parse_integer(std::string_view text);

  // parse() with what it read (see NumberReading): for a reader that must tell a figure read
  // as its text shows it from one read otherwise.
  static NumberReading read(std::string_view text);
  // The value of plain text "[-]digits[.digits]" of at most kDigits digits in all, read as
  // `coefficient` x 10^`exponent`: exactly what parse() makes of that text. For readers that
  // take the digits as they pass them.
  static Number from_plain(bool negative, uint64_t coefficient, int exponent);

  friend Number operator+(const Number& a, const Number& b);  // exact; may raise "OF"
  friend Number operator-(const Number& a, const Number& b);
  Number operator-() const;
  Number& operator+=(const Number& b) { return *this = *this + b; }
  Number& operator-=(const Number& b) { return *this = *this - b; }

  friend bool operator==(const Number& a, const Number& b);
  friend std::strong_ordering operator<=>(const Number& a, const Number& b);

  bool is_zero() const { return coefficient_ == 0; }
  bool is_negative() const { return coefficient_ < 0; }

  // Rounded to `decimals` places (0 or more), halves away from zero on the decimal digits.
  Number round_to(int decimals) const;
  // The nearest whole number, halves away from zero (for an index or a count). Values beyond
  // the int64 range raise "OF".
  int64_t to_whole() const;
  // The integer part, truncated toward zero.
  Number int_part() const;

  // The number text of plain output: a sign character (a space for zero and positive numbers,
  // "-" for negative ones), then the digits: the integer part ("0" when it is zero), and "."
  // with the fraction digits, trailing zeros dropped, when the fraction is not zero. Numbers
  // with 13 or more integer digits, or of magnitude below 0.01 but not zero, are written as a
  // mantissa with one digit before the point, "E", a sign character (space or "-") and two
  // exponent digits. No trailing space (the caller adds it where a ";" follows).
  std::string plain_text() const;
  // plain_text() written from `out`, which must hold kPlainTextRoom characters; returns the
  // end of the text. No heap.
  static constexpr size_t kPlainTextRoom = 32;
  char* plain_text_into(char* out) const;
  // The plain text without the sign position of a positive number: "0", "86", "-5", "0.5".
  std::string bare_text() const;
  // The text of a numeric field in a record file: as bare_text(), except that the exponent of
  // a number in exponent form carries "+" rather than a space, so that it reads back whole.
  std::string field_text() const;

  // Formatting for an edit mask field: the value rounded to `decimals` places, halves away
  // from zero. Writes the integer digits ("0" when the integer part is zero) then, if
  // decimals > 0, exactly `decimals` fraction digits (no point, no sign) into `out`, which must
  // hold at least 100 characters. Returns the count of integer digits written; `*negative` is
  // set when the rounded value is below zero. `decimals` runs from 0 to kMaxFixedDecimals (it
  // is held to that range). No heap.
  static constexpr int kMaxFixedDecimals = 37;
  int fixed_digits(int decimals, char* out, int* total_length, bool* negative) const;

  int64_t coefficient() const { return coefficient_; }
  int exponent() const { return exponent_; }

 private:
  constexpr Number(int64_t coefficient, int exponent)
      : coefficient_(coefficient), exponent_(exponent) {}
  static Number normalized(__int128 coefficient, int exponent);  // rounds to 14 digits
  static NumberReading read_text(std::string_view text, bool integer_only);
  // Position of the leading digit: 0 for units, -1 for tenths (the value must not be zero).
  int most_significant_position() const;
  // The digits of plain output without the sign position; returns the length written.
  static constexpr size_t kTextCapacity = kPlainTextRoom;
  size_t write_unsigned_text(char* out, char exponent_plus) const;

  int64_t coefficient_ = 0;
  int32_t exponent_ = 0;
};

// How near a number read from a text is to the figure the text shows.
enum class NumberFit {
  kExact,     // the text's own figure
  kRounded,   // more significant digits than a number keeps: rounded to 14
  kTooLarge,  // 1E63 or more: the largest number of its sign
  kTooSmall,  // not zero, but below 1E-64: 0
};

// What the numeric field conversion (Number::parse) made of a text. `value` is the figure the
// text shows exactly when the text holds a digit, every character but trailing spaces was taken
// and the fit is exact.
struct NumberReading {
  Number value;
  size_t taken = 0;        // the characters read: leading spaces, sign, digits, point, exponent
  bool any_digit = false;  // false: the text holds no number, and reads as 0
  NumberFit fit = NumberFit::kExact;
};

}  // namespace tv

#endif  // TALLYVANE_BASE_NUMBER_H_
