#ifndef TALLYVANE_BASE_NUMBER_LIMITS_H_
#define TALLYVANE_BASE_NUMBER_LIMITS_H_

// The size of the system's number, below both the Number (number.h) and the digit arithmetic of
// its sums and texts (number_digits.h), which both count by it.

namespace tv {

// Significant decimal digits of a Number: every amount of the books has at most 14.
inline constexpr int kNumberDigits = 14;

}  // namespace tv

#endif  // TALLYVANE_BASE_NUMBER_LIMITS_H_
