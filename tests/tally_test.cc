// The running totals of the reports: exact as the 14-digit Number, and printed as it is.

#include "framework/tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/number.h"
#include "framework/edit_mask.h"

namespace tv {
namespace {

Number num(const char* text) {
  return Number::parse(text);
}

// The report's sums must equal those of the 14-digit Number step for step, also where a sum
// outgrows 14 digits or an amount holds more than cents.
TEST(Tally, SumsExactlyAsTheNumberDoes) {
  const std::vector<std::vector<const char*>> cases = {
      {"1234.56", "-0.07", "100", "0.5", "-2000.99"},
      {"999999999999.99", "0.01", "0.01", "0.01", "-0.02"},  // past 10^12 units: 14 digits
      {"99999999999999", "1", "1"},                          // a whole 14-digit sum
      {"0.001", "0.004", "1.005", "-0.0049"},                // finer than cents
      {"1E20", "5", "-1E20", "5"},                           // large and back
      {"-999999999999.99", "-0.01", "-0.01", "5"},
      {"1E-5", "1E-5"},  // written in exponent form
  };
  for (const auto& amounts : cases) {
    Number number;
    Tally tally;
    Number difference;
    Tally tally_difference;
    for (const char* text : amounts) {
      number += num(text);
      tally += Tally(num(text));
      difference -= num(text);
      tally_difference -= Tally(num(text));
      EXPECT_EQ(tally.value(), number) << "after adding " << text;
      EXPECT_EQ(tally_difference.value(), difference) << "after subtracting " << text;
    }
  }
}

// A copy carries the value whichever way either tally holds it.
TEST(Tally, CopiesHoldTheValueOfTheirSource) {
  const Tally cents(num("1234.56"));
  const Tally wide(num("0.001"));
  for (const Tally* source : {&cents, &wide}) {
    for (const Tally* target : {&cents, &wide}) {
      Tally copy(*target);
      copy = *source;
      EXPECT_EQ(copy.value(), source->value());
      EXPECT_EQ(Tally(*source).value(), source->value());
    }
  }
}

TEST(Tally, SumBeyondTheNumbersRangeStopsWithOF) {
  Tally tally(num("9E62"));
  try {
    tally += Tally(num("9E62"));
    FAIL() << "no overflow";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), "OF");
  }
}

// Every field width of the report's masks, at the edges of each: a tally's item prints as its
// exact value does.
TEST(Tally, MaskItemPrintsAsTheExactValue) {
  for (const char* field_text : {"#######", "########", "#########", "##########", "########.##"}) {
    const EditMask field(field_text);
    for (const char* text : {"0",
                             "2.5",
                             "-2.5",
                             "0.49",
                             "-0.49",
                             "-0.5",
                             "1234.56",
                             "999999.49",
                             "999999.5",
                             "-999999.49",
                             "-999999.5",
                             "9999999.5",
                             "-1234567",
                             "0.001",
                             "-0.005",
                             "9999999.49",
                             "-99999999.49",
                             "999999999.5",
                             "-999999999999.99",
                             "1E20"}) {
      const Tally tally(num(text));
      std::string exact;
      std::string item;
      field.format({tally.value()}, exact);
      field.format({tally.mask_item()}, item);
      EXPECT_EQ(item, exact) << field_text << " " << text;
    }
  }
}

}  // namespace
}  // namespace tv
