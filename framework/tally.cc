/*
 * The slow paths of Tally live here. take_number holds an amount in cents when its coefficient
 * times the matching power of ten stays below kCentsLimit, and otherwise switches to the Number.
 * Additions and subtractions whose cents result leaves the limit go on as Number arithmetic, and
 * value() gives the exact Number either way.
 */
#include "framework/tally.h"

#include <array>

namespace tv {

namespace {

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

void Tally::take_number(const Number& amount) {
  const int64_t c = amount.coefficient();
  const int shift = amount.exponent() + 2;  // places to the left of the cents digit
  // A zero coefficient of any exponent stays a count of 0 cents.
  if (c == 0) return;
  // Example: coefficient 5, exponent 1 gives shift 3, so 5000 cents; exponent -3 gives shift -1,
  // which is not whole cents and goes to the Number.
  if (shift >= 0 && shift < static_cast<int>(kPow10.size()) &&
      magnitude(c) < kCentsLimit / kPow10[shift]) {
    cents_ = c * kPow10[shift];
    return;
  }
  wide_ = true;
  number_ = amount;
}

Tally& Tally::add_as_numbers(const Tally& b) {
  // value() of both sides is taken before wide_ is set, so a tally still in cents counts its
  // cents; from here on it never returns to cents.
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
  // At most 14 digits: exact.
  return wide_ ? number_ : Number::scaled(cents_, -2);
}

}  // namespace tv
