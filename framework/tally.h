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

 private:
  static constexpr int64_t kCentsLimit = 100'000'000'000'000;  // 10^14 cents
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
