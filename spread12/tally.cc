/*
 * Keeps an amount as whole cents in a 64-bit integer while it fits, and otherwise falls back to a
 * full Number, marked wide. Sums taken through the Number path always stay wide. value() turns
 * cents back into a Number, and for_whole_field() rounds to whole units for the report's fields.
 */
#include "spread12/tally.h"

#include <array>
#include <cstdio>

namespace tv::spread12 {

namespace {

// A rounded whole value below this magnitude fits every amount field of the report (seven
// positions, a minus sign included).
constexpr int64_t kSafeWhole = 1'000'000;

constexpr std::array<int64_t, 15> kPow10 = {1,
                                            10,
                                            100,
                                            1'000,
                                            10'000,
                                            100'000,
                                            1'000'000,
                                            10'000'000,
                                            100'000'000,
                                            1'000'000'000,
                                            10'000'000'000,
                                            100'000'000'000,
                                            1'000'000'000'000,
                                            10'000'000'000'000,
                                            100'000'000'000'000};

int64_t magnitude(int64_t v) {
  return v < 0 ? -v : v;
}

}  // namespace

// Scales the coefficient to cents: 12.5, held as 125 with exponent -1, gives shift 1 and cents
// 1250. A zero coefficient leaves the tally as it was. The exact Number is kept instead when the
// shift is negative (finer than cents), lies beyond the table, or the product would reach
// kCentsLimit. Dividing the limit first keeps the multiplication from overflowing.
void Tally::take_number(const Number& amount) {
  const int64_t c = amount.coefficient();
  const int shift = amount.exponent() + 2;  // places to the left of the cents digit
  if (c == 0) return;
  if (shift >= 0 && shift < static_cast<int>(kPow10.size()) &&
      magnitude(c) < kCentsLimit / kPow10[shift]) {
    cents_ = c * kPow10[shift];
    return;
  }
  wide_ = true;
  number_ = amount;
}

// Both sides are read through value(), so the result is wide whatever the operands held.
Tally& Tally::add_as_numbers(const Tally& b) {
  number_ = value() + b.value();
  wide_ = true;
  return *this;
}

Tally& Tally::subtract_as_numbers(const Tally& b) {
  number_ = value() - b.value();
  wide_ = true;
  return *this;
}

Number Tally::value() const {
  if (wide_) return number_;
  // At most 14 digits: the text reads back exactly.
  std::array<char, 32> text{};
  const int64_t m = magnitude(cents_);
  std::snprintf(text.data(), text.size(), "%s%lld.%02lld", cents_ < 0 ? "-" : "",
                static_cast<long long>(m / 100), static_cast<long long>(m % 100));
  return Number::parse(text.data());
}

Number Tally::for_whole_field() const {
  if (wide_) return number_;
  int64_t whole = cents_ / 100;
  const int64_t rest = cents_ % 100;
  // For example, 250 cents gives 3, -250 gives -3 and 249 gives 2.
  if (rest >= 50) ++whole;  // halves away from zero
  if (rest <= -50) --whole;
  // A rounded value of a million or more does not fit a field, so the exact cents go out instead.
  if (magnitude(whole) < kSafeWhole) return Number::from_int(whole);
  return value();
}

}  // namespace tv::spread12
