/*
 * Checks the decimal Number type through its public calls: reading text the way a numeric field is
 * read, exact sums rounded past fourteen significant digits, ordering, rounding to decimal places,
 * conversion to whole numbers, three text forms, and fixed digits for edit masks. Almost every
 * value is built with the helper n, so a change to Number::parse moves nearly every expectation
 * here. Overflow is checked by the code that a RunError carries, as returned by error_code_of.
 */
#include "base/number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace tv {

// Lets gtest print a Number in failure messages in its plain text form instead of as raw bytes.
void PrintTo(const Number& v, std::ostream* os) {
  *os << v.plain_text();
}

namespace {

// The cases below expect malformed text to read as zero or as its leading number rather than
// throw, so tests build values with this freely.
Number n(std::string_view text) {
  return Number::parse(text);
}

// Returns the code of a RunError thrown by action, or an empty string when action returns
// normally. Any other exception passes through and fails the test.
std::string error_code_of(void (*action)()) {
  try {
    action();
  } catch (const RunError& e) {
    return e.code();
  }
  return "";
}

// The parsed value is coefficient times ten to the exponent, with trailing zeros moved into the
// exponent: "100" is {1, 2} and "1.50" is {15, -1}.
struct ParseCase {
  std::string_view text;
  int64_t coefficient;
  int exponent;
};

// Leading spaces and a sign are skipped, reading stops at the first character that does not fit,
// an E needs digits after it, and at most two exponent digits are read. Worked number:
// "99999999999999.5" keeps fourteen nines, the half rounds them up to 100000000000000, and the
// trailing zeros move out as {1, 14}.
TEST(NumberParse, FollowsTheNumericFieldConversion) {
  const std::vector<ParseCase> cases = {
      {"", 0, 0},
      {"ABC", 0, 0},
      {"-", 0, 0},
      {".", 0, 0},
      {"E5", 0, 0},
      {"-0", 0, 0},
      {"0", 0, 0},
      {"12x", 12, 0},
      {"1e", 1, 0},
      {"1e+", 1, 0},
      {" -3.5E2x", -35, 1},
      {"   +7", 7, 0},
      {"1 2", 1, 0},  // a space inside the text ends it
      {"0.25", 25, -2},
      {".5", 5, -1},
      {"-.05", -5, -2},
      {"1234567.89", 123456789, -2},
      {"100", 1, 2},
      {"1.50", 15, -1},
      {"2.5e-3", 25, -4},
      {"1E123", 1, 12},  // one or two exponent digits; the third does not fit
      {"5e-07", 5, -7},
      {"12.3.4", 123, -1},
      {"0007", 7, 0},
      {"0.000", 0, 0},
      // Digits beyond the 14th round halves away from zero.
      {"123456789012345", 12345678901235, 1},
      {"123456789012344", 12345678901234, 1},
      {"-1.23456789012345", -12345678901235, -13},
      {"99999999999999.5", 1, 14},
      {"0.000000000000000000001234567890123456789", 12345678901235, -34},
      // Fourteen digits, leading zeros counted, and one past it.
      {"12345678901234", 12345678901234, 0},
      {"-1234567890123.4", -12345678901234, -1},
      {"-0.0000000000001", -1, -13},
      {"0000000000001.5", 15, -1},
      {"00000000000001.5", 15, -1},
      {"1234567890123.45", 12345678901235, -1},
      {"1234567890123.45,7", 12345678901235, -1},
      {"990.00\r", 99, 1},
  };
  for (const auto& c : cases) {
    const Number v = n(c.text);
    // The input is quoted in the message so that empty or space-led texts stay visible.
    EXPECT_EQ(v.coefficient(), c.coefficient) << '"' << c.text << '"';
    EXPECT_EQ(v.exponent(), c.exponent) << '"' << c.text << '"';
  }
}

// Only a sign and digits are read, with no rounding: "-42.9" stops at the point, "7E3" ignores the
// exponent, and "x1" gives the default Number.
TEST(NumberParse, IntegerFieldTakesSignAndDigitsOnly) {
  EXPECT_EQ(Number::parse_integer("  -42.9"), Number::from_int(-42));
  EXPECT_EQ(Number::parse_integer("7E3"), Number::from_int(7));
  EXPECT_EQ(Number::parse_integer("x1"), Number());
}

// The largest value is fourteen nines times 1E49. "9.99999999999999E62" has fifteen digits, rounds
// up to 1E63, and is held at that largest value instead of failing.
TEST(NumberParse, MagnitudeLimitsNeverFail) {
  // Text beyond the largest number stands as the largest; below 1E-64 it is zero.
  EXPECT_EQ(n("1E99"), n("99999999999999E49"));
  EXPECT_EQ(n("-1E63"), n("-99999999999999E49"));
  EXPECT_EQ(n("9.99999999999999E62"), n("99999999999999E49"));  // rounds up past the limit
  EXPECT_EQ(n("1E-65"), Number());
  EXPECT_EQ(n("1E-64").exponent(), -64);
  EXPECT_EQ(n(std::string(100000, '9')), n("99999999999999E49"));
  EXPECT_EQ(n("0." + std::string(100000, '0') + "1"), Number());
}

// Expected sums are parsed too, so equality compares values and not text. Worked number: 1 + 5E-14
// is exactly 1.00000000000005, fifteen digits; the last digit is a half, so it rounds up to
// 1.0000000000001.
TEST(NumberArithmetic, SumsAreExact) {
  struct Case {
    std::string_view a, b, sum;
  };
  const std::vector<Case> cases = {
      {"0.1", "0.2", "0.3"},
      {"1234567.89", "-1234567.88", "0.01"},
      {"99999999999999", "1", "1E14"},
      {"0.07", "-0.07", "0"},
      {"-5", "3", "-2"},
      {"1E20", "1E-20", "1E20"},
      {"1E-20", "1E20", "1E20"},
      // More than 14 digits: rounded, halves away from zero.
      {"12345678901234", "0.5", "12345678901235"},
      {"12345678901234", "0.49", "12345678901234"},
      {"-12345678901234", "-0.5", "-12345678901235"},
      {"1", "4.9E-14", "1"},
      {"1", "5E-14", "1.0000000000001"},
      {"1E13", "-0.5", "9999999999999.5"},
      {"1E15", "-0.5", "1E15"},  // 999999999999999.5 has 16 digits and rounds up
      {"1E-64", "1E-64", "2E-64"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(n(c.a) + n(c.b), n(c.sum)) << c.a << " + " << c.b;
  }
  EXPECT_EQ(n("1.5E-64") - n("1E-64"), Number());  // 5E-65 is below the smallest
  EXPECT_EQ(n("0.3") - n("0.1"), n("0.2"));
  // A thousand additions of 0.01 must land exactly on 10, so no rounding drift may build up across
  // repeated sums.
  Number total;
  for (int i = 0; i < 1000; ++i) total += n("0.01");
  EXPECT_EQ(total, n("10"));
}

TEST(NumberArithmetic, OverflowRaisesOF) {
  EXPECT_EQ(error_code_of([] { (void)(n("9E62") + n("1E62")); }), "OF");
  EXPECT_EQ(error_code_of([] { (void)(n("-9E62") - n("1E62")); }), "OF");
  EXPECT_EQ(error_code_of([] { (void)(n("9E62") + n("9E61")); }), "");
  EXPECT_EQ(error_code_of([] { (void)(n("1E19").to_whole()); }), "OF");
  EXPECT_EQ(error_code_of([] { (void)(n("9.3E18").to_whole()); }), "OF");
}

TEST(NumberCompare, OrdersByValue) {
  const std::vector<std::string_view> ascending = {"-1E20", "-12.5", "-12.25", "-0.001", "0",
                                                   "1E-60", "0.5",   "2",      "10",     "1E20"};
  // Every ordered pair is compared against the order of the indices, so the list must stay
  // strictly ascending with no equal values.
  for (size_t i = 0; i < ascending.size(); ++i) {
    for (size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(n(ascending[i]) <=> n(ascending[j]), i <=> j)
          << ascending[i] << " vs " << ascending[j];
    }
  }
  // The same value written at different scales compares equal.
  EXPECT_EQ(n("1.50"), n("1.5"));
  EXPECT_EQ(n("100"), Number::from_int(100));
}

// Negative decimals round to the left of the point: 1250 at -2 has a half in the tens, so it
// becomes 1300. 9.995 at 2 carries into 10.00, which equals 10.
TEST(NumberRounding, HalvesAwayFromZeroOnDecimalDigits) {
  struct Case {
    std::string_view value;
    int decimals;
    std::string_view rounded;
  };
  const std::vector<Case> cases = {
      {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"},  {"0.005", 2, "0.01"},
      {"0.0049", 2, "0"},   {"9.995", 2, "10"},     {"1234.5", 0, "1235"}, {"-0.5", 0, "-1"},
      {"0.4", 0, "0"},      {"12", 2, "12"},        {"1E-30", 2, "0"},     {"0.05", 1, "0.1"},
      {"0.5", 0, "1"},      {"5E-3", 2, "0.01"},    {"1250", -2, "1300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(n(c.value).round_to(c.decimals), n(c.rounded)) << c.value << " to " << c.decimals;
  }
}

// to_whole rounds halves away from zero into an int64, while int_part cuts toward zero and stays a
// Number: -0.7 gives -1 and 0, and -9.9999 gives -10 and -9.
TEST(NumberRounding, WholeAndIntegerPart) {
  struct Case {
    std::string_view value;
    int64_t whole;
    std::string_view int_part;
  };
  const std::vector<Case> cases = {
      {"2.5", 3, "2"},   {"-2.5", -3, "-2"},     {"2.49", 2, "2"},
      {"-0.7", -1, "0"}, {"0.4", 0, "0"},        {"1E15", 1000000000000000, "1E15"},
      {"7", 7, "7"},     {"-9.9999", -10, "-9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(n(c.value).to_whole(), c.whole) << c.value;
    EXPECT_EQ(n(c.value).int_part(), n(c.int_part)) << c.value;
  }
}

// plain_text holds a space where a plus sign would go, bare_text drops that lead space, and
// field_text writes the exponent sign as "+". 1E12 already takes the exponent form while
// 999999999999 stays plain; 0.005 becomes 5E-03 while 0.01 stays plain.
TEST(NumberText, PlainBareAndFieldForms) {
  struct Case {
    std::string_view value, plain, bare, field;
  };
  const std::vector<Case> cases = {
      {"0", " 0", "0", "0"},
      {"86", " 86", "86", "86"},
      {"-3.5", "-3.5", "-3.5", "-3.5"},
      {"0.25", " 0.25", "0.25", "0.25"},
      {"-0.5", "-0.5", "-0.5", "-0.5"},
      {"0.01", " 0.01", "0.01", "0.01"},
      {"1234567.89", " 1234567.89", "1234567.89", "1234567.89"},
      {"100", " 100", "100", "100"},
      {"999999999999", " 999999999999", "999999999999", "999999999999"},
      {"1E12", " 1E 12", "1E 12", "1E+12"},
      {"-1234567890123.4", "-1.2345678901234E 12", "-1.2345678901234E 12", "-1.2345678901234E+12"},
      {"0.005", " 5E-03", "5E-03", "5E-03"},
      {"-0.0012345", "-1.2345E-03", "-1.2345E-03", "-1.2345E-03"},
      {"1E-64", " 1E-64", "1E-64", "1E-64"},
      {"0.012345678901234", " 0.012345678901234", "0.012345678901234", "0.012345678901234"},
  };
  for (const auto& c : cases) {
    const Number v = n(c.value);
    EXPECT_EQ(v.plain_text(), c.plain) << c.value;
    EXPECT_EQ(v.bare_text(), c.bare) << c.value;
    EXPECT_EQ(v.field_text(), c.field) << c.value;
    // The field form is the one required to read back to an equal value.
    EXPECT_EQ(Number::parse(v.field_text()), v) << "field text must read back: " << c.value;
  }
}

TEST(NumberText, FixedDigitsForEditMasks) {
  struct Case {
    std::string_view value;
    int decimals;
    std::string_view digits;
    int integer_digits;
    bool negative;
  };
  const std::vector<Case> cases = {
      {"1234.5", 0, "1235", 4, false},  {"1234.5", 2, "123450", 4, false},
      {"-1234", 0, "1234", 4, true},    {"0", 0, "0", 1, false},
      {"0", 2, "000", 1, false},        {"-0.5", 2, "050", 1, true},
      {"-0.004", 2, "000", 1, false},  // rounds to zero: no sign
      {"2.345", 2, "235", 1, false},    {"-2.345", 2, "235", 1, true},
      {"99.995", 2, "10000", 3, false}, {"12345678", 0, "12345678", 8, false},
      {"0.07", 2, "007", 1, false},     {"1E20", 1, "1000000000000000000000", 21, false},
      {"0.5", 0, "1", 1, false},        {"0.0005", 3, "0001", 1, false},
      {"0.00049", 3, "0000", 1, false}, {"-0.0006", 2, "000", 1, false},
      {"-0.0051", 2, "001", 1, true},   {"120", 0, "120", 3, false},
  };
  for (const auto& c : cases) {
    char out[100];
    // total and negative start at values the call must overwrite, so each case shows that both
    // outputs are written.
    int total = -1;
    bool negative = !c.negative;
    const int integer_digits = n(c.value).fixed_digits(c.decimals, out, &total, &negative);
    EXPECT_EQ(std::string(out, static_cast<size_t>(total)), c.digits) << c.value;
    EXPECT_EQ(integer_digits, c.integer_digits) << c.value;
    EXPECT_EQ(negative, c.negative) << c.value;
  }
  // The widest value fills the whole buffer and no more.
  char out[100];
  int total = 0;
  bool negative = false;
  // 9E62 has 63 integer digits, and at kMaxFixedDecimals the total reaches exactly the 100 bytes
  // of out.
  EXPECT_EQ(n("9E62").fixed_digits(Number::kMaxFixedDecimals, out, &total, &negative), 63);
  EXPECT_EQ(total, 100);
}

}  // namespace
}  // namespace tv
