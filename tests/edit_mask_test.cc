#include "framework/edit_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/number.h"

namespace tv {
namespace {

Number num(std::string_view text) {
  return Number::parse(text);
}

// Every layout is made both ways: appended to a string, and straight into a buffer of exactly
// the room the mask asks for, followed by guard bytes that must stay as they were. Both must
// give the same line.
std::string format_both_ways(const EditMask& mask, const MaskItem* items, size_t count) {
  constexpr char kGuardByte = '\x7f';
  constexpr size_t kGuardBytes = 64;
  std::string out = "kept:";
  mask.format(items, count, out);
  out.erase(0, 5);
  const size_t room = mask.room_for(items, count);
  std::vector<char> buffer(room + kGuardBytes, kGuardByte);
  char* const end = mask.format_into(items, count, buffer.data());
  EXPECT_EQ(std::string(buffer.data(), end), out) << "mask \"" << mask.text() << "\"";
  EXPECT_EQ(std::string(buffer.end() - kGuardBytes, buffer.end()),
            std::string(kGuardBytes, kGuardByte))
      << "written past the room of mask \"" << mask.text() << "\"";
  return out;
}

std::string format(const EditMask& mask, std::initializer_list<MaskItem> items) {
  return format_both_ways(mask, items.begin(), items.size());
}

std::string error_code_of(const std::function<void()>& step) {
  try {
    step();
  } catch (const RunError& e) {
    return e.code();
  }
  return "no error";
}

struct NumberCase {
  const char* mask;
  const char* value;
  const char* expected;
};
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.mask << " " << c.value;
}

class NumericFieldTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumericFieldTest, RoundsPadsAndOverflows) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(format(EditMask(c.mask), {num(c.value)}), c.expected)
      << "mask \"" << c.mask << "\" value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFieldTest,
    testing::Values(
        // Whole units.
        NumberCase{"#######", "1234.5", "   1235"}, NumberCase{"#######", "-1234", "  -1234"},
        NumberCase{"#######", "0", "      0"}, NumberCase{"#######", "12345678", "% 12345678"},
        NumberCase{"#######", "1234567", "1234567"}, NumberCase{"#######", "-1234567", "%-1234567"},
        NumberCase{"#######", "-123456", "-123456"},
        // A field wider than the layout's copied blocks, a short value at its right end.
        NumberCase{"##############################", "5", "                             5"},
        NumberCase{"##############################.#", "-5", "                            -5.0"},
        // Halves away from zero, and a minus that rounds away.
        NumberCase{"#######", "0.5", "      1"}, NumberCase{"#######", "-0.5", "     -1"},
        NumberCase{"#######", "-0.4", "      0"},
        // A rounding carry that adds a digit overflows; the plain text is the unrounded number.
        NumberCase{"#######", "9999999.5", "% 9999999.5"},
        // Cents.
        NumberCase{"########.##", "1234.5", "    1234.50"},
        NumberCase{"########.##", "-0.5", "      -0.50"},
        NumberCase{"########.##", "0", "       0.00"},
        NumberCase{"########.##", "2.345", "       2.35"},
        NumberCase{"########.##", "-2.345", "      -2.35"},
        NumberCase{"########.##", "-0.004", "       0.00"},
        NumberCase{"########.##", "12345678", "12345678.00"},
        NumberCase{"########.##", "123456789", "% 123456789"},
        NumberCase{"########.##", "-12345678", "%-12345678"},
        NumberCase{"########.##", "99999999.995", "% 99999999.995"},
        // Without integer positions no "0" stands before the point.
        NumberCase{".##", "0.5", ".50"}, NumberCase{".##", "1.5", "% 1.5"},
        NumberCase{"#.#", "-0.25", "%-0.25"}));

// An amount in whole cents is laid out straight from its cents; every other amount goes
// through Number::fixed_digits. Both must print the same bytes: each amount is checked against
// the field built from fixed_digits and the overflow rule, in every numeric field the reports
// use, between two literal characters and beside a second field.
struct FieldShape {
  int int_positions;
  int decimals;
};
constexpr FieldShape kReportFields[] = {{3, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {8, 2}};

std::string field_from_fixed_digits(const Number& n, FieldShape shape) {
  std::array<char, 128> digits{};
  int total_length = 0;
  bool negative = false;
  const int int_digits = n.fixed_digits(shape.decimals, digits.data(), &total_length, &negative);
  std::string integer(negative ? "-" : "");
  integer.append(digits.data(), static_cast<size_t>(int_digits));
  if (static_cast<int>(integer.size()) > shape.int_positions) {
    std::string overflow("%");
    overflow += n.plain_text();
    return overflow;
  }
  std::string field(static_cast<size_t>(shape.int_positions) - integer.size(), ' ');
  field += integer;
  if (shape.decimals > 0) {
    field += ".";
    field.append(digits.data() + int_digits, static_cast<size_t>(shape.decimals));
  }
  return field;
}

// Amounts for one field shape: the edges of the field in cents (zero, a minus that rounds away,
// the largest positive and negative values that fit, the first that overflow), 14-digit values,
// and random values in whole cents and finer, of every size up to 14 digits.
std::vector<Number> amounts_for(FieldShape shape) {
  std::vector<Number> amounts;
  const auto p10 = [](int n) {
    int64_t v = 1;
    for (int i = 0; i < n; ++i) v *= 10;
    return v;
  };
  const int64_t half = shape.decimals == 0 ? 50 : 0;  // in cents, what rounds up to a unit
  const int64_t top = p10(shape.int_positions + 2);   // the field's first overflow, in cents
  const int64_t top_negative = p10(shape.int_positions + 1);
  for (const int64_t cents :
       {int64_t{0}, -half + (half > 0 ? 1 : 0), int64_t{-1}, int64_t{1}, top - half - 1, top - half,
        top - 1, top, -(top_negative - half - 1), -(top_negative - half), -top_negative,
        int64_t{99999999999999}, int64_t{-99999999999999}, int64_t{10000000000000}}) {
    amounts.push_back(Number::scaled(cents, -2));
  }
  for (int exponent : {-4, -3, 0, 1, 2, 3, 4, 10, 30}) {
    amounts.push_back(Number::scaled(99999999999999, exponent));
    amounts.push_back(Number::scaled(-99999999999999, exponent));
  }
  std::mt19937_64 random(20261213 + shape.int_positions * 10 + shape.decimals);
  for (int i = 0; i < 2000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 14);
    auto coefficient = static_cast<int64_t>(random() % static_cast<uint64_t>(p10(digits)));
    if (random() % 2 == 0) coefficient = -coefficient;
    // Exponents -2 to 0 are whole cents; -6 to -3 are finer.
    const int exponent = -static_cast<int>(random() % 7);
    amounts.push_back(Number::scaled(coefficient, exponent));
  }
  return amounts;
}

TEST(EditMaskTest, WholeCentsPrintAsFixedDigitsDoes) {
  for (const FieldShape shape : kReportFields) {
    std::string field_text(static_cast<size_t>(shape.int_positions), '#');
    if (shape.decimals > 0) {
      field_text += '.';
      field_text.append(static_cast<size_t>(shape.decimals), '#');
    }
    std::string mask_text("<");
    mask_text.append(field_text).append(">").append(field_text).append("|");
    const EditMask mask(mask_text);
    const Number neighbour = num("-1.5");
    const std::string neighbour_field = field_from_fixed_digits(neighbour, shape);
    for (const Number& n : amounts_for(shape)) {
      std::string expected("<");
      expected.append(field_from_fixed_digits(n, shape)).append(">").append(neighbour_field);
      expected.append("|");
      EXPECT_EQ(format(mask, {n, neighbour}), expected) << field_text << " " << n.plain_text();
      // A tally's count of cents prints as its Number does.
      const Number cents = Number::scaled(n.coefficient(), n.exponent() + 2);
      const Number cents_limit = Number::from_int(100'000'000'000'000);
      if (n.exponent() >= -2 && cents < cents_limit && cents > -cents_limit) {
        EXPECT_EQ(format(mask, {MaskItem::cents(cents.to_whole()), neighbour}), expected)
            << field_text << " cents of " << n.plain_text();
      }
    }
  }
}

TEST(EditMaskTest, OverflowPushesTheRestOfTheLineRight) {
  const EditMask mask("A## B ## C");
  EXPECT_EQ(format(mask, {num("123"), num("4")}), "A% 123 B  4 C");
}

struct StringCase {
  const char* mask;
  const char* value;
  const char* expected;
};
void PrintTo(const StringCase& c, std::ostream* os) {
  *os << c.mask << " \"" << c.value << "\"";
}

class StringFieldTest : public testing::TestWithParam<StringCase> {};

TEST_P(StringFieldTest, PlacesTheString) {
  const StringCase& c = GetParam();
  EXPECT_EQ(format(EditMask(c.mask), {c.value}), c.expected)
      << "mask \"" << c.mask << "\" value \"" << c.value << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, StringFieldTest,
                         testing::Values(
                             // Fixed width: slash to slash, both counted; cut or padded.
                             StringCase{"/...../", "ABCDEFGHIJ", "ABCDEFG"},
                             StringCase{"/...../", "ABC", "ABC    "}, StringCase{"//", "1", "1 "},
                             StringCase{"//", "123", "12"}, StringCase{"/ /", "", "   "},
                             // First character, whole string.
                             StringCase{"[!]", "Hello", "[H]"}, StringCase{"[!]", "", "[ ]"},
                             StringCase{"[&]", "Hello", "[Hello]"},
                             // Numeric field characters are literal text for a string item.
                             StringCase{" Co# //", "01", " Co# 01"},
                             StringCase{"##.## /./", "xy", "##.## xy "},
                             // An escaped slash is text; an unclosed slash is text.
                             StringCase{"\\/ /./", "ab", "/ ab "}, StringCase{"&/", "ab", "ab/"}));

TEST(EditMaskTest, StringFieldCharactersAreLiteralForNumbers) {
  EXPECT_EQ(format(EditMask("a/b!c&d ##"), {num("5")}), "a/b!c&d  5");
  // A lone ".", a single "$" or "*" and a "-" before text are literal.
  EXPECT_EQ(format(EditMask("$ * - x. ##"), {num("-5")}), "$ * - x. -5");
  // An escaped "#" is text, the next "#" is the field.
  EXPECT_EQ(format(EditMask("\\##"), {num("7")}), "#7");
}

TEST(EditMaskTest, ItemsOfBothKindsEachFindTheirOwnField) {
  const EditMask mask(" Co# // DrCr:// Plan ### ###");
  EXPECT_EQ(format(mask, {"01", "D", num("1"), num("-2")}), " Co# 01 DrCr:D  Plan   1  -2");
  // For a number item the "#" of " Co# " is a field of its own.
  EXPECT_EQ(format(mask, {num("7")}), " Co7 ");
  // A number item passes over string fields, copying them as text.
  EXPECT_EQ(format(EditMask("Co // ##"), {num("7")}), "Co //  7");
}

TEST(EditMaskTest, RestartsAtTheMaskStartWhenTheEndIsReached) {
  EXPECT_EQ(format(EditMask("A## B"), {num("1"), num("2")}), "A 1 BA 2 B");
  // A string item after the last string field goes round to the first one.
  EXPECT_EQ(format(EditMask("<//> ##"), {"ab", num("3"), "cd"}), "<ab>  3<cd> ");
}

TEST(EditMaskTest, AfterTheLastItemCopiesTextUpToTheNextField) {
  // Stops at the next numeric field, the next string field, or the mask's end.
  EXPECT_EQ(format(EditMask("## x ## y"), {num("5")}), " 5 x ");
  EXPECT_EQ(format(EditMask("## x /../"), {num("5")}), " 5 x ");
  EXPECT_EQ(format(EditMask("## x & y"), {num("5")}), " 5 x ");
  EXPECT_EQ(format(EditMask("## end"), {num("5")}), " 5 end");
  // With no items at all: the text before the first field.
  EXPECT_EQ(format(EditMask("Hello ## x"), {}), "Hello ");
}

TEST(EditMaskTest, ErrorsOfMasksAndItems) {
  EXPECT_EQ(error_code_of([] { EditMask mask(""); }), "UN");
  EXPECT_EQ(error_code_of([] { format(EditMask("Total /../ !"), {num("1")}); }), "NN");
  EXPECT_EQ(error_code_of([] { format(EditMask("Total ###.##"), {"x"}); }), "NS");
  // An unclosed slash is no string field, wherever scanning starts.
  EXPECT_EQ(error_code_of([] { format(EditMask("## /"), {num("1"), "x"}); }), "NS");
  // Laid out straight into a buffer, the same errors; into a string, the line keeps what was
  // laid out before the item without a field.
  const EditMask mask("A## x");
  const std::array<MaskItem, 3> items{num("1"), num("2"), MaskItem("x")};
  std::vector<char> buffer(mask.room_for(items.data(), items.size()));
  EXPECT_EQ(error_code_of([&] { mask.format_into(items.data(), 3, buffer.data()); }), "NS");
  std::string line;
  EXPECT_EQ(error_code_of([&] { mask.format(items.data(), 3, line); }), "NS");
  EXPECT_EQ(line, "A 1 xA 2");
}

TEST(EditMaskTest, CopiesKeepTheirCompiledForm) {
  std::vector<EditMask> masks;
  masks.emplace_back("<//> ##");
  masks.push_back(masks.front());
  EditMask moved = std::move(masks.front());
  EXPECT_EQ(format(masks.back(), {"ab", num("3")}), "<ab>  3");
  EXPECT_EQ(format(moved, {"ab", num("3")}), "<ab>  3");
}

// The report masks, with lines as the reports print them.

const std::string kSpreadTail =
    std::string(" ####### ####### ####### ####### ####### ####### #######") +
    " ####### ####### ####### ####### ########";

std::vector<MaskItem> with_amounts(std::vector<MaskItem> items,
                                   const std::vector<const char*>& amounts,
                                   std::vector<Number>& keep) {
  keep.clear();
  keep.reserve(amounts.size());
  for (const char* a : amounts) keep.push_back(num(a));
  for (const Number& n : keep) items.emplace_back(n);
  return items;
}

std::string format_all(const EditMask& mask, const std::vector<MaskItem>& items) {
  return format_both_ways(mask, items.data(), items.size());
}

TEST(ReportMaskTest, TwelveMonthAccountBlock) {
  const EditMask plan(std::string(" Co# ") + "//" + " DrCr:" + "//" + "   Plan " + "#######" +
                      kSpreadTail);
  const EditMask encumbrance(std::string(" Center ") + "/...../" + " Encumb " + "#######" +
                             kSpreadTail);
  const EditMask actual(std::string(" Account ") + "/..../" + " Actual " + "#######" + kSpreadTail);
  const EditMask variance(std::string("                Varian ") + "#######" + kSpreadTail);
  const EditMask ytd(std::string("               YTD Var ") + "#######" + kSpreadTail);
  for (const EditMask* m : {&plan, &encumbrance, &actual, &variance, &ytd}) {
    EXPECT_EQ(m->text().size(), 127u);
  }

  std::vector<Number> keep;
  EXPECT_EQ(format_all(plan, with_amounts({"01", "D"},
                                          {"2315", "2606", "2296", "2455", "2377", "2344", "2506",
                                           "2677", "2485", "2278", "2333", "2317", "28989"},
                                          keep)),
            " Co# 01 DrCr:D    Plan    2315    2606    2296    2455    2377    2344    2506    "
            "2677    2485    2278    2333    2317    28989");
  EXPECT_EQ(format_all(encumbrance, with_amounts({"0000100"},
                                                 {"0", "0", "0", "0", "0", "0", "0", "301", "636",
                                                  "289", "0", "0", "1227"},
                                                 keep)),
            " Center 0000100 Encumb       0       0       0       0       0       0       0     "
            "301     636     289       0       0     1227");
  // Amounts with cents are rounded to whole units, halves away from zero.
  EXPECT_EQ(
      format_all(actual, with_amounts({"4030"},
                                      {"1878.5", "1890.49", "1957", "2552", "2077", "1957", "3187",
                                       "1690", "2413", "1744", "1977", "2165", "25488"},
                                      keep)),
      " Account 4030   Actual    1879    1890    1957    2552    2077    1957    3187    "
      "1690    2413    1744    1977    2165    25488");
  EXPECT_EQ(
      format_all(variance, with_amounts({},
                                        {"-435.5", "-716", "-339", "97", "-300", "-387", "681",
                                         "-686", "564", "-244", "-356", "-152", "-2275"},
                                        keep)),
      "                Varian    -436    -716    -339      97    -300    -387     681    "
      "-686     564    -244    -356    -152    -2275");
  // Twelve items and no total: the line stops after the space before the total's field.
  EXPECT_EQ(format_all(ytd, with_amounts({},
                                         {"-54", "47", "136", "426", "829", "677", "437", "540",
                                          "963", "1116", "1381", "1694"},
                                         keep)),
            "               YTD Var     -54      47     136     426     829     677     437     "
            "540     963    1116    1381    1694 ");
  // An amount too wide for its column pushes the rest of the line right.
  const std::string wide = format_all(
      variance,
      with_amounts({}, {"-1234567", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
                   keep));
  EXPECT_EQ(wide.substr(0, 41), "                Varian %-1234567       1 ");
  EXPECT_EQ(wide.size(), 127u + 2u);
}

TEST(ReportMaskTest, ThreeMonthAccountBlock) {
  const std::string tail = "  ########.##  ########.##  ########.##";
  const EditMask plan(std::string(" Co# ") + "//" + " DrCr:" + "//" + "   Plan " + "########.##" +
                      tail);
  const EditMask encumbrance(std::string(" Center ") + "/...../" + " Encumbr" + "########.##" +
                             tail);
  const EditMask actual(std::string(" Account ") + "/..../" + " Actual " + "########.##" + tail);
  const EditMask variance(std::string("                Varian ") + "########.##" + tail);
  for (const EditMask* m : {&plan, &encumbrance, &actual, &variance}) {
    EXPECT_EQ(m->text().size(), 73u);
  }

  std::vector<Number> keep;
  EXPECT_EQ(format_all(plan, with_amounts({"01", "D"}, {"1000", "1000", "1000", "3000"}, keep)),
            " Co# 01 DrCr:D    Plan     1000.00      1000.00      1000.00      3000.00");
  EXPECT_EQ(format_all(encumbrance, with_amounts({"0000100"}, {"0", "0", "0", "0"}, keep)),
            " Center 0000100 Encumbr       0.00         0.00         0.00         0.00");
  EXPECT_EQ(format_all(actual, with_amounts({"512000"}, {"250", "1300", "0", "1550"}, keep)),
            " Account 512000 Actual      250.00      1300.00         0.00      1550.00");
  EXPECT_EQ(format_all(variance, with_amounts({}, {"-750", "300", "-1000", "-1450"}, keep)),
            "                Varian     -750.00       300.00     -1000.00     -1450.00");
}

TEST(ReportMaskTest, TransactionDetailLines) {
  const EditMask plain(
      std::string("### // / / /      / /                     / / / /     / ########.##") +
      "   //    //");
  const EditMask with_entry_date(
      std::string("### // / / /      / /                //   / / / /     / ########.##") +
      "   //    //");
  EXPECT_EQ(plain.text().size(), 78u);
  EXPECT_EQ(with_entry_date.text().size(), 78u);

  const Number record(num("3"));
  const Number amount(num("50.5"));
  EXPECT_EQ(
      format(plain, {record, "A", "JAN", "51000200", "POWER", "001", "100", amount, "D", "P1"}),
      "  3 A  JAN 51000200 POWER                   001 100           50.50   D     P1");
  // The description gives up columns 39 to 43 to the entry date.
  EXPECT_EQ(
      format(with_entry_date, {record, "A", "JAN", "51000200", "A description longer than both",
                               "1/3", "001", "100", amount, "D", "P1"}),
      "  3 A  JAN 51000200 A description long1/3   001 100           50.50   D     P1");
  // Record numbers of 1000 and more overflow their three columns.
  EXPECT_EQ(format(plain, {num("1000"), "E", "JAN", "51000100", "RENT", "001", "100", num("100"),
                           "D", "P1"})
                .substr(0, 12),
            "% 1000 E  JA");
}

}  // namespace
}  // namespace tv
