// The running totals of the reports: exact as the 14-digit Number, and printed as it is.

#include "framework/tally.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/number.h"
#include "framework/edit_mask.h"
#include "ledger/account_record.h"
#include "tests/support/per_addition_sums.h"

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

// The kinds of amount a chart may mix, each drawn by a share of a hundred.
struct AmountMix {
  const char* name;
  int ordinary;    // cents of up to a million units, either sign
  int near_limit;  // cents of up to 10^12 units: a few of them outgrow a count of cents
  int finer;       // tenths of a cent and finer
  int whole;       // whole tens to thousands (the conversion's longer path into cents)
  int past_limit;  // 14-digit coefficients up to 10^5 times larger: nearly never cents
  int huge;        // near the largest number: two of a sign raise "OF"
};

Number random_amount(std::mt19937_64& rng, const AmountMix& mix) {
  const auto uniform = [&rng](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(rng);
  };
  int64_t pick = uniform(0, 99);
  if ((pick -= mix.ordinary) < 0) return Number::scaled(uniform(-100'000'000, 100'000'000), -2);
  if ((pick -= mix.near_limit) < 0) {
    return Number::scaled(uniform(-99'999'999'999'999, 99'999'999'999'999), -2);
  }
  if ((pick -= mix.finer) < 0) {
    return Number::scaled(uniform(-10'000'000, 10'000'000), static_cast<int>(uniform(-6, -3)));
  }
  if ((pick -= mix.whole) < 0) {
    return Number::scaled(uniform(-99'999, 99'999), static_cast<int>(uniform(1, 3)));
  }
  if ((pick -= mix.past_limit) < 0) {
    return Number::scaled(uniform(-99'999'999'999'999, 99'999'999'999'999),
                          static_cast<int>(uniform(0, 5)));
  }
  if ((pick -= mix.huge) < 0) {
    return Number::scaled(uniform(50'000'000'000'000, 99'999'999'999'999), 49);
  }
  return Number();
}

// The sums in cents, checked once a row, hold exactly what the additions one by one hold, in
// every tally after every account of charts that mix every kind of amount, and stop with "OF"
// at the same account.
TEST(TallyRows, SumsInCentsMatchTheAdditionsOneByOne) {
  const std::vector<AmountMix> mixes = {
      {"ordinary", 95, 0, 0, 0, 0, 0},             // the rest zeros
      {"near the limit", 20, 80, 0, 0, 0, 0},      // sums pass it within a few accounts
      {"mixed", 60, 10, 10, 10, 5, 0},             // every kind but "OF"
      {"overflow", 90, 0, 0, 0, 0, 2},             // sums that raise "OF" at some account
      {"ordinary and finer", 80, 0, 20, 0, 0, 0},  // rows the check refuses, among others
  };
  for (const AmountMix& mix : mixes) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(mix.name) + " seed " + std::to_string(seed));
      std::mt19937_64 rng(seed);
      std::vector<ledger::AccountRecord> accounts(60);
      std::string company = "01";
      std::string center = "0000100";
      for (ledger::AccountRecord& a : accounts) {
        // A change of center at about one account in three, of company at one in eight.
        const uint64_t key = rng() % 24;
        if (key < 3) company = company == "01" ? "02" : "01";
        if (key < 8) center = "00001" + std::to_string(10 + rng() % 90);
        a.company_no = company;
        a.center = center;
        for (auto* row : {&a.plan, &a.encumbrance, &a.actual}) {
          for (Number& amount : *row) amount = random_amount(rng, mix);
        }
      }
      test::expect_sums_as_by_addition(accounts);
    }
  }
}

// Sums that reach a count of 10^14 cents on the way and come back below it, in the account's row
// total, in a variance's first addition, in a YTD variance and in a level, each in a window month
// too; and the largest sums that stay below it.
TEST(TallyRows, SumsThatPassTheCentsLimitOnTheWayMatchTheAdditionsOneByOne) {
  struct Amount {
    size_t row;  // 0 plan, 1 encumbrance, 2 actual
    size_t month;
    const char* text;
  };
  const std::vector<std::vector<std::vector<Amount>>> charts = {
      // The plan's row total passes the limit at the second month, then comes back.
      {{{0, 0, "999999999999.99"}, {0, 1, "0.01"}, {0, 2, "-0.03"}}},
      // Encumbrance and actual pass it before the plan is taken off.
      {{{1, 0, "600000000000.01"}, {2, 0, "600000000000.01"}, {0, 0, "700000000000"}}},
      // The YTD variance passes it, the variances do not.
      {{{2, 0, "600000000000.01"}, {2, 1, "600000000000.01"}, {2, 2, "-600000000000"}}},
      // Two accounts' plans reach it in a level, of either sign; then just below it.
      {{{0, 3, "999999999999.99"}}, {{0, 3, "0.01"}}, {{0, 4, "-0.01"}}},
      {{{0, 3, "-999999999999.99"}}, {{0, 3, "-0.01"}}},
      {{{0, 5, "999999999999.98"}}, {{0, 5, "0.01"}}, {{0, 5, "-999999999999.99"}}},
  };
  for (size_t c = 0; c < charts.size(); ++c) {
    SCOPED_TRACE("chart " + std::to_string(c));
    std::vector<ledger::AccountRecord> accounts;
    for (const std::vector<Amount>& amounts : charts[c]) {
      ledger::AccountRecord& a = accounts.emplace_back();
      a.company_no = "01";
      a.center = "0000100";
      for (const Amount& amount : amounts) {
        std::array<Number, 12>* rows[] = {&a.plan, &a.encumbrance, &a.actual};
        (*rows[amount.row])[amount.month] = num(amount.text);
      }
    }
    test::expect_sums_as_by_addition(accounts);
  }
}

}  // namespace
}  // namespace tv
