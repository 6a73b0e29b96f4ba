#include "base/number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "base/number_digits.h"

namespace tv {
namespace {

using U128 = unsigned __int128;

using number_digits::digit_count;
using number_digits::divide_rounded;
using number_digits::kCoefficientLimit;
using number_digits::kMaxMsd;
using number_digits::kMinMsd;
using number_digits::kPow10;

U128 pow10_wide(int n) {
  U128 v = 1;
  while (n >= 19) {
    v *= kPow10[19];
    n -= 19;
  }
  return v * kPow10[n];
}

int digit_count_wide(U128 v) {
  int n = 0;
  while (v >= kPow10[19]) {
    v /= kPow10[19];
    n += 19;
  }
  return n + digit_count(static_cast<uint64_t>(v));
}

uint64_t magnitude(int64_t c) {
  return c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
}

// "00" to "99": two digits per division when writing a number's digits.
constexpr std::array<char, 200> make_digit_pairs() {
  std::array<char, 200> t{};
  for (size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}
constexpr std::array<char, 200> kDigitPairs = make_digit_pairs();

// The digits of `m` (m > 0), most significant first; returns their count.
inline int write_digits(uint64_t m, char* out) {
  const int n = digit_count(m);
  int at = n;
  while (m >= 100) {
    const size_t pair = static_cast<size_t>(m % 100) * 2;
    m /= 100;
    at -= 2;
    out[at] = kDigitPairs[pair];
    out[at + 1] = kDigitPairs[pair + 1];
  }
  if (m >= 10) {
    out[at - 2] = kDigitPairs[static_cast<size_t>(m) * 2];
    out[at - 1] = kDigitPairs[static_cast<size_t>(m) * 2 + 1];
  } else {
    out[at - 1] = static_cast<char>('0' + m);
  }
  return n;
}

}  // namespace

Number Number::normalized(__int128 coefficient, int exponent) {
  if (coefficient == 0) return Number();
  constexpr auto kLimit = static_cast<__int128>(kCoefficientLimit);
  if (coefficient > -kLimit && coefficient < kLimit) {
    // Already 14 digits or fewer: only the trailing zeros go, in 64-bit arithmetic.
    auto c = static_cast<int64_t>(coefficient);
    while (c % 10 == 0) {
      c /= 10;
      ++exponent;
    }
    const int msd = exponent + digit_count(magnitude(c)) - 1;
    if (msd > kMaxMsd) raise_error("OF");
    if (msd < kMinMsd) return Number();
    return Number(c, exponent);
  }
  const bool negative = coefficient < 0;
  U128 m = negative ? -static_cast<U128>(coefficient) : static_cast<U128>(coefficient);
  const int n = digit_count_wide(m);
  if (n > kDigits) {
    const int drop = n - kDigits;
    const U128 p = pow10_wide(drop);
    const U128 q = m / p;
    const U128 r = m % p;
    m = r >= p - r ? q + 1 : q;
    exponent += drop;
    if (m == kCoefficientLimit) {
      m /= 10;
      ++exponent;
    }
  }
  uint64_t c = static_cast<uint64_t>(m);
  while (c % 10 == 0) {
    c /= 10;
    ++exponent;
  }
  const int msd = exponent + digit_count(c) - 1;
  if (msd > kMaxMsd) raise_error("OF");
  if (msd < kMinMsd) return Number();
  const auto signed_c = static_cast<int64_t>(c);
  return Number(negative ? -signed_c : signed_c, exponent);
}

Number Number::scaled(int64_t coefficient, int exponent) {
  return normalized(coefficient, exponent);
}

Number Number::from_int(int64_t value) {
  // A count or a rounded amount: almost always fewer than 15 digits, kept as it is but for its
  // trailing zeros.
  if (value > -static_cast<int64_t>(kCoefficientLimit) &&
      value < static_cast<int64_t>(kCoefficientLimit)) {
    if (value == 0) return Number();
    int exponent = 0;
    while (value % 10 == 0) {
      value /= 10;
      ++exponent;
    }
    return Number(value, exponent);
  }
  return normalized(value, 0);
}

int Number::most_significant_position() const {
  return exponent_ + digit_count(magnitude(coefficient_)) - 1;
}

Number operator+(const Number& a, const Number& b) {
  if (a.coefficient_ == 0) return b;
  if (b.coefficient_ == 0) return a;
  // An addend whose leading digit lies 16 or more places below the other's cannot move the
  // other's 14 digits, not even through rounding: the sum is the larger addend.
  const int msd_a = a.most_significant_position();
  const int msd_b = b.most_significant_position();
  if (msd_a - msd_b >= 16) return a;
  if (msd_b - msd_a >= 16) return b;
  // Otherwise both fit exactly on the finer exponent (at most 29 digits).
  const int e = std::min(a.exponent_, b.exponent_);
  const __int128 ca =
      static_cast<__int128>(a.coefficient_) * static_cast<__int128>(pow10_wide(a.exponent_ - e));
  const __int128 cb =
      static_cast<__int128>(b.coefficient_) * static_cast<__int128>(pow10_wide(b.exponent_ - e));
  return Number::normalized(ca + cb, e);
}

Number operator-(const Number& a, const Number& b) {
  return a + (-b);
}

Number Number::operator-() const {
  return Number(-coefficient_, exponent_);
}

bool operator==(const Number& a, const Number& b) {
  // Numbers are kept with no trailing zeros in the coefficient, so equal values are equal
  // members.
  return a.coefficient_ == b.coefficient_ && a.exponent_ == b.exponent_;
}

std::strong_ordering operator<=>(const Number& a, const Number& b) {
  const int sign_a = (a.coefficient_ > 0) - (a.coefficient_ < 0);
  const int sign_b = (b.coefficient_ > 0) - (b.coefficient_ < 0);
  if (sign_a != sign_b || sign_a == 0) return sign_a <=> sign_b;
  std::strong_ordering by_magnitude = std::strong_ordering::equal;
  const int msd_a = a.most_significant_position();
  const int msd_b = b.most_significant_position();
  if (msd_a != msd_b) {
    by_magnitude = msd_a <=> msd_b;
  } else {
    const uint64_t ma = magnitude(a.coefficient_);
    const uint64_t mb = magnitude(b.coefficient_);
    by_magnitude = ma * kPow10[Number::kDigits - digit_count(ma)] <=>
                   mb * kPow10[Number::kDigits - digit_count(mb)];
  }
  return sign_a > 0 ? by_magnitude : 0 <=> by_magnitude;
}

Number Number::round_to(int decimals) const {
  if (coefficient_ == 0 || exponent_ >= -decimals) return *this;
  const int64_t shift = -static_cast<int64_t>(decimals) - exponent_;
  const uint64_t m = magnitude(coefficient_);
  // A value whose digits all lie more than one place below the last kept place is below half
  // a unit of it.
  if (shift > digit_count(m)) return Number();
  const uint64_t q = divide_rounded(m, static_cast<int>(shift));
  const auto signed_q = static_cast<int64_t>(q);
  return normalized(coefficient_ < 0 ? -signed_q : signed_q, exponent_ + static_cast<int>(shift));
}

int64_t Number::to_whole() const {
  const Number r = round_to(0);
  if (r.coefficient_ == 0) return 0;
  // After rounding to units the exponent is 0 or more.
  const int n = digit_count(magnitude(r.coefficient_)) + r.exponent_;
  if (n > 19) raise_error("OF");
  const __int128 v =
      static_cast<__int128>(r.coefficient_) * static_cast<__int128>(pow10_wide(r.exponent_));
  if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min()) {
    raise_error("OF");
  }
  return static_cast<int64_t>(v);
}

Number Number::int_part() const {
  if (exponent_ >= 0) return *this;
  const int shift = -exponent_;
  const uint64_t m = magnitude(coefficient_);
  if (shift >= digit_count(m)) return Number();
  const auto q = static_cast<int64_t>(m / kPow10[shift]);
  return normalized(coefficient_ < 0 ? -q : q, 0);
}

size_t Number::write_unsigned_text(char* out, char exponent_plus) const {
  if (coefficient_ == 0) {
    out[0] = '0';
    return 1;
  }
  char digits[20];
  const int n = write_digits(magnitude(coefficient_), digits);
  const int msd = exponent_ + n - 1;
  size_t len = 0;
  // Thirteen or more integer digits, or below 0.01: mantissa and exponent.
  if (msd >= 12 || msd <= -3) {
    out[len++] = digits[0];
    if (n > 1) {
      out[len++] = '.';
      std::memcpy(out + len, digits + 1, static_cast<size_t>(n - 1));
      len += static_cast<size_t>(n - 1);
    }
    out[len++] = 'E';
    out[len++] = msd < 0 ? '-' : exponent_plus;
    const int abs_msd = msd < 0 ? -msd : msd;
    out[len++] = static_cast<char>('0' + abs_msd / 10);
    out[len++] = static_cast<char>('0' + abs_msd % 10);
    return len;
  }
  if (exponent_ >= 0) {
    std::memcpy(out, digits, static_cast<size_t>(n));
    len = static_cast<size_t>(n);
    for (int i = 0; i < exponent_; ++i) out[len++] = '0';
    return len;
  }
  const int integer_digits = n + exponent_;
  if (integer_digits <= 0) {
    out[len++] = '0';
    out[len++] = '.';
    for (int i = 0; i < -integer_digits; ++i) out[len++] = '0';
    std::memcpy(out + len, digits, static_cast<size_t>(n));
    return len + static_cast<size_t>(n);
  }
  std::memcpy(out, digits, static_cast<size_t>(integer_digits));
  len = static_cast<size_t>(integer_digits);
  out[len++] = '.';
  std::memcpy(out + len, digits + integer_digits, static_cast<size_t>(n - integer_digits));
  return len + static_cast<size_t>(n - integer_digits);
}

std::string Number::plain_text() const {
  char buffer[kPlainTextRoom];
  return std::string(buffer, plain_text_into(buffer));
}

char* Number::plain_text_into(char* out) const {
  out[0] = is_negative() ? '-' : ' ';
  return out + 1 + write_unsigned_text(out + 1, ' ');
}

std::string Number::bare_text() const {
  std::string text = plain_text();
  if (text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string Number::field_text() const {
  // A record field is read back by the numeric conversion, which stops at a space: the
  // exponent of a large number is therefore written with "+" so that it reads back whole.
  char buffer[kTextCapacity];
  size_t len = 0;
  if (is_negative()) buffer[len++] = '-';
  len += write_unsigned_text(buffer + len, '+');
  return std::string(buffer, len);
}

int Number::fixed_digits(int decimals, char* out, int* total_length, bool* negative) const {
  decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
  // The value in units of the last decimal place: the coefficient followed by zeros, or the
  // coefficient divided and rounded (halves away from zero) when it has finer digits.
  uint64_t units = magnitude(coefficient_);
  int zeros = exponent_ + decimals;
  if (zeros < 0) {
    // Digits that all lie more than one place below the last kept one round to zero.
    units = -zeros > digit_count(units) ? 0 : divide_rounded(units, -zeros);
    zeros = 0;
  }
  *negative = coefficient_ < 0 && units != 0;
  if (units == 0) {
    std::memset(out, '0', static_cast<size_t>(decimals + 1));
    *total_length = decimals + 1;
    return 1;
  }
  const int n = digit_count(units);
  const int length = n + zeros;
  const int lead = length <= decimals ? decimals + 1 - length : 0;  // the "0" before the point
  // Most amounts need neither leading nor trailing zeros.
  if (lead > 0) std::memset(out, '0', static_cast<size_t>(lead));
  write_digits(units, out + lead);
  if (zeros > 0) std::memset(out + lead + n, '0', static_cast<size_t>(zeros));
  *total_length = lead + length;
  return *total_length - decimals;
}

}  // namespace tv
