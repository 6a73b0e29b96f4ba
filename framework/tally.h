#ifndef TALLYVANE_FRAMEWORK_TALLY_H_
#define TALLYVANE_FRAMEWORK_TALLY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "base/number.h"
#include "framework/edit_mask.h"

namespace tv {

// A report amount or running total with exactly the value the 14-digit Number would hold after
// the same additions and subtractions, made cheap for the common case: while every amount is in
// whole cents and every result stays below 10^12 units (so that no result needs rounding to 14
// digits), it is held as a count of cents; from the first amount or result that does not fit
// it is held as a Number and goes on with Number arithmetic ("OF" included).
class Tally {
 public:
  Tally() = default;
  // A copy takes the count of cents alone unless the tally is held as a Number: the reports
  // copy a few hundred tallies per account, each just after it was summed, and a copy of the
  // whole object at once would wait for those stores to land.
  Tally(const Tally& other) : cents_(other.cents_), wide_(other.wide_) {
    if (wide_) number_ = other.number_;
  }
  Tally& operator=(const Tally& other) {
    cents_ = other.cents_;
    wide_ = other.wide_;
    if (wide_) number_ = other.number_;
    return *this;
  }
  ~Tally() = default;
  explicit Tally(const Number& amount) {
    // Whole units, dimes and cents of ordinary size, the amounts of nearly every record, are
    // taken inline.
    const int64_t c = amount.coefficient();
    const int shift = amount.exponent() + 2;  // places to the left of the cents digit
    if (shift >= 0 && shift <= 2 && c < kOrdinaryLimit && c > -kOrdinaryLimit) {
      cents_ = c * (shift == 0 ? 1 : shift == 1 ? 10 : 100);
      return;
    }
    take_number(amount);
  }

  // Inline: a report adds a few hundred amounts per account, nearly all in whole cents.
  Tally& operator+=(const Tally& b) {
    if (!wide_ && !b.wide_) {
      // Both below 10^14 cents: the sum cannot overflow, and below the limit it is exact in 14
      // digits too.
      const int64_t sum = cents_ + b.cents_;
      if (sum < kCentsLimit && sum > -kCentsLimit) {
        cents_ = sum;
        return *this;
      }
    }
    return add_as_numbers(b);
  }
  Tally& operator-=(const Tally& b) {
    if (!wide_ && !b.wide_) {
      const int64_t difference = cents_ - b.cents_;
      if (difference < kCentsLimit && difference > -kCentsLimit) {
        cents_ = difference;
        return *this;
      }
    }
    return subtract_as_numbers(b);
  }
  friend Tally operator+(Tally a, const Tally& b) { return a += b; }
  friend Tally operator-(Tally a, const Tally& b) { return a -= b; }

  // The exact value.
  Number value() const;
  // The item that prints exactly like value() in a mask field: the count of cents while it is
  // held so, laid out without a Number.
  MaskItem mask_item() const { return wide_ ? MaskItem(number_) : MaskItem::cents(cents_); }
  // While the tally is held as a count of cents: that count, for exact text made without a
  // Number (an export writes every amount of a report).
  bool held_in_cents() const { return !wide_; }
  int64_t cents() const { return cents_; }

  // The magnitude a count of cents stays below (10^14 cents): every such count is exact in the
  // Number's 14 digits.
  static constexpr int64_t kCentsLimit = 100'000'000'000'000;
  // A row's sums made in plain cents, once a check of the whole row (see TallyBound) has shown
  // that each stays below kCentsLimit: exactly what the additions one by one would hold.
  static Tally of_cents(int64_t cents) {
    Tally t;
    t.cents_ = cents;
    return t;
  }
  void add_cents(int64_t cents) { cents_ += cents; }

 private:
  // A coefficient below this, scaled by at most 100, stays below kCentsLimit.
  static constexpr int64_t kOrdinaryLimit = kCentsLimit / 100;

  // Any other amount: in cents when it fits, else as a Number.
  void take_number(const Number& amount);

  // From the first result that does not fit in cents: Number arithmetic ("OF" included).
  Tally& add_as_numbers(const Tally& b);
  Tally& subtract_as_numbers(const Tally& b);

  int64_t cents_ = 0;
  bool wide_ = false;  // held in number_
  Number number_;      // the value while wide_; left as it was otherwise
};

// The largest magnitude of the counts of cents of `row`, or Tally::kCentsLimit when a tally of
// it is not held in cents.
template <size_t N>
int64_t largest_cents(const std::array<Tally, N>& row) {
  int64_t largest = 0;
  for (const Tally& t : row) {
    if (!t.held_in_cents()) return Tally::kCentsLimit;
    const int64_t magnitude = t.cents() < 0 ? -t.cents() : t.cents();
    largest = magnitude > largest ? magnitude : largest;
  }
  return largest;
}

// What is known of a row of running totals, so that a report adds a row of amounts into it
// with one check instead of one an addition: while the bound is below Tally::kCentsLimit, every
// tally of the row is held in cents of at most that magnitude. A fresh bound knows nothing and
// learns it by looking at the row. Whoever adds into the row other than after admit() says
// yes must forget() the bound.
class TallyBound {
 public:
  static TallyBound at_most(int64_t largest) {
    TallyBound b;
    b.bound_ = largest;
    return b;
  }
  bool known() const { return bound_ < Tally::kCentsLimit; }
  int64_t value() const { return bound_; }
  void forget() { bound_ = Tally::kCentsLimit; }

  // True when counts of cents of magnitude at most `largest` (below Tally::kCentsLimit) added
  // one into each tally of the row keep every one held in cents, below Tally::kCentsLimit; the
  // bound then grows by `largest`, for they are added next. `measure` gives the row's
  // largest_cents() when the bound as it stands is too loose to tell. False: the row may not
  // take them in cents, and the bound is forgotten.
  template <typename Measure>
  bool admit(int64_t largest, Measure measure) {
    if (bound_ + largest >= Tally::kCentsLimit) {
      bound_ = measure();
      if (bound_ + largest >= Tally::kCentsLimit) {
        forget();
        return false;
      }
    }
    bound_ += largest;
    return true;
  }

 private:
  int64_t bound_ = Tally::kCentsLimit;
};

// The items of one report row under its mask: `texts`, then `amounts`, then `*total` when it
// is given. Each item is made in its place in the array (a line has a dozen or more, and
// copying them in over blanks stalled on every one); the items past `count` are blank strings
// the mask never reaches. `N` must hold them all.
template <size_t N>
struct RowItems {
  std::array<MaskItem, N> items;
  size_t count;
};

namespace row_items_detail {
template <size_t M, size_t... I>
std::array<MaskItem, sizeof...(I)> make(std::initializer_list<std::string_view> texts,
                                        const std::array<Tally, M>& amounts, const Tally* total,
                                        std::index_sequence<I...> /*indexes*/) {
  const auto item = [&](size_t i) {
    if (i < texts.size()) return MaskItem(texts.begin()[i]);
    i -= texts.size();
    if (i < M) return amounts[i].mask_item();
    if (i == M && total != nullptr) return total->mask_item();
    return MaskItem(std::string_view());
  };
  return {item(I)...};
}
}  // namespace row_items_detail

template <size_t N, size_t M>
RowItems<N> row_items(std::initializer_list<std::string_view> texts,
                      const std::array<Tally, M>& amounts, const Tally* total = nullptr) {
  return {row_items_detail::make(texts, amounts, total, std::make_index_sequence<N>{}),
          texts.size() + M + (total != nullptr ? 1 : 0)};
}

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_TALLY_H_
