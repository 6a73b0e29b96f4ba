#ifndef TALLYVANE_BASE_NUMBER_DIGITS_H_
#define TALLYVANE_BASE_NUMBER_DIGITS_H_

// The digit arithmetic that number.cc (sums, rounding, texts) and number_text.cc (reading a
// number's text) share: the range a number may reach, the powers of ten, counting digits and
// dropping them with rounding. Not part of number.h: a Number's users never need it.

#include <array>
#include <bit>
#include <cstdint>

#include "base/number_limits.h"

namespace tv::number_digits {

// The largest magnitude a number may reach is just below 1E63; the smallest that is not
// rounded away to zero is 1E-64. Positions are those of the most significant digit.
constexpr int kMaxMsd = Number::kLargestPower - 1;
constexpr int kMinMsd = -64;
constexpr int64_t kLargestCoefficient = 99999999999999;  // 14 nines
constexpr int kLargestExponent = kMaxMsd - kNumberDigits + 1;

constexpr std::array<uint64_t, 20> make_powers() {
  std::array<uint64_t, 20> p{};
  uint64_t v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}
constexpr std::array<uint64_t, 20> kPow10 = make_powers();
constexpr uint64_t kCoefficientLimit = kPow10[kNumberDigits];  // 10^14

inline int digit_count(uint64_t v) {
  // floor(log10(2^bits)) by 1233/4096, then one comparison settles it.
  const int bits = 64 - std::countl_zero(v | 1);
  const int t = (bits * 1233) >> 12;
  return t + (v >= kPow10[static_cast<size_t>(t)] ? 1 : 0);
}

// `m` divided by 10^`drop` (drop 1 to 19), halves away from zero.
inline uint64_t divide_rounded(uint64_t m, int drop) {
  const uint64_t p = kPow10[drop];
  const uint64_t q = m / p;
  const uint64_t r = m % p;
  return r >= p - r ? q + 1 : q;
}

}  // namespace tv::number_digits

#endif  // TALLYVANE_BASE_NUMBER_DIGITS_H_
