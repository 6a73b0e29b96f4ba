// Reading a number from its text: a record field or an answer typed. The plain form every
// amount of the books is written in takes a short path; any other text the general
// conversion, which never fails.

#include <cstdint>
#include <string_view>

#include "base/number.h"
#include "base/number_digits.h"

namespace tv {
namespace {

using number_digits::digit_count;
using number_digits::divide_rounded;
using number_digits::kCoefficientLimit;
using number_digits::kLargestCoefficient;
using number_digits::kLargestExponent;
using number_digits::kMaxMsd;
using number_digits::kMinMsd;

// Plain "digits[.digits]" text of at most 14 digits in all (leading zeros counted), ended by
// the end of the text or a byte that is not a digit, a point or an "E": the form every amount
// of the books is written in. Its value is coefficient x 10^exponent exactly, with nothing to
// round and nothing out of range, and `*length` the characters it takes; false for any other
// text, which takes the general conversion.
bool parse_plain(std::string_view text, uint64_t* coefficient, int* exponent, size_t* length) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  uint64_t c = 0;
  int count = 0;
  for (; p < end && is_digit(*p); ++p, ++count) c = c * 10 + static_cast<uint64_t>(*p - '0');
  int fraction = 0;
  if (p < end && *p == '.') {
    for (++p; p < end && is_digit(*p); ++p, ++fraction) {
      c = c * 10 + static_cast<uint64_t>(*p - '0');
    }
  }
  if (count + fraction > Number::kDigits) return false;
  if (p < end && (*p == '.' || *p == 'E' || *p == 'e')) return false;
  *coefficient = c;
  *exponent = -fraction;
  *length = static_cast<size_t>(p - text.data());
  return true;
}

// The general conversion's reading of a number's text: up to 15 significant digits kept (the
// 15th decides the rounding to 14), the power of ten that places them, and whether any digit
// was seen at all.
struct ScannedDigits {
  uint64_t coefficient = 0;
  int kept = 0;
  int64_t exponent = 0;
  bool any_digit = false;
  bool dropped = false;  // a digit other than 0 was dropped or rounded away
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Leading spaces and one sign; returns whether the sign is a minus.
bool scan_sign(std::string_view text, size_t& i) {
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return negative;
}

// The digits before the point: leading zeros are passed over, and a digit beyond the 15th only
// moves the exponent.
void scan_whole_digits(std::string_view text, size_t& i, ScannedDigits& d) {
  const size_t n = text.size();
  for (; i < n && is_digit(text[i]); ++i) {
    d.any_digit = true;
    const int digit = text[i] - '0';
    if (d.coefficient == 0 && digit == 0) continue;
    if (d.kept < Number::kDigits + 1) {
      d.coefficient = d.coefficient * 10 + static_cast<uint64_t>(digit);
      ++d.kept;
    } else {
      ++d.exponent;
      d.dropped = d.dropped || digit != 0;
    }
  }
}

// The point and the digits after it: zeros before the first significant digit, and every kept
// digit, move the exponent down; a digit beyond the 15th is dropped.
void scan_fraction_digits(std::string_view text, size_t& i, ScannedDigits& d) {
  const size_t n = text.size();
  if (i >= n || text[i] != '.') return;
  for (++i; i < n && is_digit(text[i]); ++i) {
    d.any_digit = true;
    const int digit = text[i] - '0';
    if (d.coefficient == 0 && digit == 0) {
      --d.exponent;
    } else if (d.kept < Number::kDigits + 1) {
      d.coefficient = d.coefficient * 10 + static_cast<uint64_t>(digit);
      ++d.kept;
      --d.exponent;
    } else {
      d.dropped = d.dropped || digit != 0;
    }
  }
}

// An "E" with an optional sign and at most two digits adds to the exponent; without a digit
// it is ignored, and `i` stays before it.
void scan_exponent(std::string_view text, size_t& i, ScannedDigits& d) {
  const size_t n = text.size();
  if (i >= n || (text[i] != 'E' && text[i] != 'e')) return;
  size_t j = i + 1;
  bool exponent_negative = false;
  if (j < n && (text[j] == '+' || text[j] == '-')) {
    exponent_negative = text[j] == '-';
    ++j;
  }
  int value = 0;
  int count = 0;
  for (; j < n && count < 2 && is_digit(text[j]); ++j, ++count)
    value = value * 10 + (text[j] - '0');
  if (count == 0) return;
  d.exponent += exponent_negative ? -value : value;
  i = j;
}

// Rounds a 15th kept digit away (halves away from zero) and drops trailing zeros: the kept
// form of the coefficient, at most 14 digits.
void round_to_kept_form(ScannedDigits& d) {
  if (d.kept > Number::kDigits) {
    d.dropped = d.dropped || d.coefficient % 10 != 0;
    d.coefficient = divide_rounded(d.coefficient, d.kept - Number::kDigits);
    d.exponent += d.kept - Number::kDigits;
    if (d.coefficient == kCoefficientLimit) {
      d.coefficient /= 10;
      ++d.exponent;
    }
  }
  while (d.coefficient % 10 == 0) {
    d.coefficient /= 10;
    ++d.exponent;
  }
}

}  // namespace

Number Number::from_plain(bool negative, uint64_t coefficient, int exponent) {
  // The kept form: no trailing zeros in the coefficient.
  if (coefficient == 0) return Number();
  while (coefficient % 10 == 0) {
    coefficient /= 10;
    ++exponent;
  }
  const auto signed_c = static_cast<int64_t>(coefficient);
  return Number(negative ? -signed_c : signed_c, exponent);
}

// Shared conversion of a record field or an answer. `integer_only` stops at the point.
NumberReading Number::read_text(std::string_view text, bool integer_only) {
  size_t i = 0;
  const bool negative = scan_sign(text, i);
  NumberReading reading;
  if (uint64_t plain = 0; !integer_only) {
    int plain_exponent = 0;
    size_t length = 0;
    if (parse_plain(text.substr(i), &plain, &plain_exponent, &length)) {
      reading.value = from_plain(negative, plain, plain_exponent);
      reading.taken = i + length;
      reading.any_digit = length > 1 || (length == 1 && text[i] != '.');
      return reading;
    }
  }
  ScannedDigits d;
  scan_whole_digits(text, i, d);
  if (!integer_only) scan_fraction_digits(text, i, d);
  reading.any_digit = d.any_digit;
  if (d.any_digit && !integer_only) scan_exponent(text, i, d);
  reading.taken = i;
  if (d.coefficient == 0) return reading;
  round_to_kept_form(d);
  if (d.dropped) reading.fit = NumberFit::kRounded;
  const int64_t msd = d.exponent + digit_count(d.coefficient) - 1;
  if (msd < kMinMsd) {
    reading.fit = NumberFit::kTooSmall;
    return reading;
  }
  // Text beyond the largest number cannot raise an error here (the conversion never fails):
  // it stands as the largest number of its sign.
  if (msd > kMaxMsd) {
    reading.value = Number(negative ? -kLargestCoefficient : kLargestCoefficient, kLargestExponent);
    reading.fit = NumberFit::kTooLarge;
    return reading;
  }
  // 14 digits at most, no trailing zeros, within range: already in the kept form.
  const auto signed_c = static_cast<int64_t>(d.coefficient);
  reading.value = Number(negative ? -signed_c : signed_c, static_cast<int>(d.exponent));
  return reading;
}

Number Number::parse(std::string_view text) {
  return read_text(text, false).value;
}

Number Number::parse_integer(std::string_view text) {
  return read_text(text, true).value;
}

NumberReading Number::read(std::string_view text) {
  return read_text(text, false);
}

}  // namespace tv
