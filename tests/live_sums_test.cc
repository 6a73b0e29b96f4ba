// Which amounts of an exported table a workbook keeps live: a totals row's amounts the sum of
// its group, a variance row's the difference of its account's rows, each only where it gives
// the printed amount to the cent.

#include "documents/live_sums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

TEST(ExactAmountTest, DecimalTextToMillionths) {
  const struct {
    const char* text;
    std::optional<ExactAmount> amount;
    int significant;
  } cases[] = {
      {"0", 0, 0},
      {"12", 12'000'000, 2},
      {"-1234.56", -1'234'560'000, 6},
      {"0.05", 50'000, 1},
      {"1200", 1'200'000'000, 2},
      {"0.000001", 1, 1},
      {"12345678901233.99", ExactAmount{1234567890123399} * 10'000, 16},
      {"100000000000000000000", ExactAmount{100'000'000'000'000'000} * 1'000'000'000, 1},
      {"0.0000001", std::nullopt, 1},  // finer than a millionth
      {"", std::nullopt, 0},
      {"-", std::nullopt, 0},
      {"1e5", std::nullopt, 2},
      {"1.2.3", std::nullopt, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_exact_amount(c.text), c.amount) << c.text;
    EXPECT_EQ(significant_digits(c.text), c.significant) << c.text;
  }
  EXPECT_EQ(column_name(0), "A");
  EXPECT_EQ(column_name(25), "Z");
  EXPECT_EQ(column_name(26), "AA");
  EXPECT_EQ(column_name(21), "V");
  EXPECT_EQ(column_name(16383), "XFD");
}

// A spreadsheet's table in little: company, account, the row's kind, one month, the row's
// total and the level in words; the variance is the actual less the plan.
TableShape spreadsheet() {
  TableShape shape{"Budget",
                   {{"Company", ColumnKind::kText},
                    {"Account", ColumnKind::kText},
                    {"Row", ColumnKind::kText},
                    {"Jan", ColumnKind::kAmount},
                    {"Total", ColumnKind::kAmount},
                    {"Level", ColumnKind::kText}},
                   2,
                   {}};
  shape.sums.kind_column = 2;
  shape.sums.level_column = 5;
  shape.sums.derived = {{"Variance", {{"Actual", 1}, {"Plan", -1}}}};
  return shape;
}

struct Row {
  std::vector<std::string_view> cells;
  RowLevel level;
  std::vector<std::string> formulas;  // of the two amounts
};

// Takes `rows` from the sheet's row 1 on (the header row is row 0) and expects each row's
// formulas.
void expect_formulas(LiveSums& live, const std::vector<Row>& rows, uint32_t first_row = 1) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    live.take_row(first_row + static_cast<uint32_t>(i), row.cells, row.level);
    EXPECT_EQ(live.formula(3), row.formulas[0]) << "row " << first_row + i + 1;
    EXPECT_EQ(live.formula(4), row.formulas[1]) << "row " << first_row + i + 1;
  }
}

constexpr auto kDetail = RowLevel::kDetail;
constexpr auto kCenter = RowLevel::kCenterTotal;
constexpr auto kCompany = RowLevel::kCompanyTotal;
constexpr auto kGrand = RowLevel::kGrandTotal;

// The kinds lie interleaved account by account: each totals row adds up the accounts' rows of
// its own kind (SUMIFS on the kind and level), the company's and grand totals the accounts
// once, not the center totals between them; a total the accounts do not add up to, and one in
// the column of a row whose amount is not there, stays a value.
TEST(LiveSumsTest, TotalsAddUpTheirKindAndVariancesTheirAccount) {
  LiveSums live(spreadsheet());
  live.start_sheet(1);
  const std::string c8 = "SUMIFS(D2:D7,C2:C7,C8,F2:F7,\"Account\")";
  expect_formulas(
      live,
      {
          {{"01", "100", "Plan", "10", "10", "Account"}, kDetail, {"", ""}},
          {{"01", "100", "Actual", "7.25", "7.25", "Account"}, kDetail, {"", ""}},
          {{"01", "100", "Variance", "-2.75", "-2.75", "Account"}, kDetail, {"D3-D2", "E3-E2"}},
          {{"01", "200", "Plan", "5", "", "Account"}, kDetail, {"", ""}},
          {{"01", "200", "Actual", "1.5", "1.5", "Account"}, kDetail, {"", ""}},
          // The printed variance is not the difference: a value.
          {{"01", "200", "Variance", "-3", "1.5", "Account"}, kDetail, {"", "E6-E5"}},
          {{"01", "", "Plan", "15", "10", "Center"},
           kCenter,
           {"SUMIFS(D2:D7,C2:C7,C8,F2:F7,\"Account\")",
            "SUMIFS(E2:E7,C2:C7,C8,F2:F7,\"Account\")"}},
          {{"01", "", "Actual", "8.75", "9", "Center"},
           kCenter,
           {"SUMIFS(D2:D7,C2:C7,C9,F2:F7,\"Account\")", ""}},
          {{"02", "300", "Plan", "1", "1", "Account"}, kDetail, {"", ""}},
          {{"02", "", "Plan", "1", "1", "Center"},
           kCenter,
           {"SUMIFS(D10:D10,C10:C10,C11,F10:F10,\"Account\")",
            "SUMIFS(E10:E10,C10:C10,C11,F10:F10,\"Account\")"}},
          {{"", "", "Plan", "16", "11", "Company"},
           kCompany,
           {"SUMIFS(D2:D11,C2:C11,C12,F2:F11,\"Account\")",
            "SUMIFS(E2:E11,C2:C11,C12,F2:F11,\"Account\")"}},
          // Printed otherwise than the accounts add up: values.
          {{"", "", "Plan", "16.01", "11", "Grand"},
           kGrand,
           {"", "SUMIFS(E2:E12,C2:C12,C13,F2:F12,\"Account\")"}},
      });
}

// Without a kind column every row of the group counts (SUBTOTAL), a nested total that is a
// formula left out and one kept as a value counted; a group that began on an earlier sheet
// keeps values.
TEST(LiveSumsTest, WithoutKindsATotalIsTheSubtotalOfItsGroup) {
  TableShape shape = spreadsheet();
  shape.sums = {};
  LiveSums live(shape);
  live.start_sheet(1);
  expect_formulas(live, {
                            {{"01", "100", "", "10", "", ""}, kDetail, {"", ""}},
                            {{"01", "200", "", "5", "", ""}, kDetail, {"", ""}},
                            // The second amount is no sum of the rows: kept as it is.
                            {{"01", "", "", "15", "7", ""}, kCenter, {"SUBTOTAL(9,D2:D3)", ""}},
                            {{"01", "300", "", "1", "", ""}, kDetail, {"", ""}},
                            {{"01", "", "", "1", "", ""}, kCenter, {"SUBTOTAL(9,D5:D5)", ""}},
                            {{"01", "", "", "16", "7", ""}, kCompany, {"SUBTOTAL(9,D2:D6)", ""}},
                        });
  // The sheet ends inside the grand totals' group: they stay values; a company whose rows all
  // stand on the new sheet is live.
  live.start_sheet(1);
  expect_formulas(live, {
                            {{"02", "400", "", "2", "", ""}, kDetail, {"", ""}},
                            {{"02", "", "", "2", "", ""}, kCenter, {"SUBTOTAL(9,D2:D2)", ""}},
                            {{"", "", "", "18", "7", ""}, kGrand, {"", ""}},
                        });
}

// A detail row's total is the sum of its months where it is; a variance's the difference of
// its account's totals.
TEST(LiveSumsTest, ARowsTotalAddsUpItsMonths) {
  TableShape shape = spreadsheet();
  shape.sums.total_column = 4;
  LiveSums live(shape);
  live.start_sheet(1);
  expect_formulas(
      live, {
                {{"01", "100", "Plan", "10", "10", "Account"}, kDetail, {"", "SUM(D2:D2)"}},
                {{"01", "100", "Actual", "7", "7", "Account"}, kDetail, {"", "SUM(D3:D3)"}},
                {{"01", "100", "Variance", "-3", "-3", "Account"}, kDetail, {"D3-D2", "E3-E2"}},
                {{"01", "100", "YTD", "-3", "", "Account"}, kDetail, {"", ""}},
                {{"01", "200", "Plan", "4", "5", "Account"}, kDetail, {"", ""}},
            });
}

// A totals block whose kinds start over is a second block with no rows of its own; an
// amount finer than the sums hold leaves its group's totals values.
TEST(LiveSumsTest, WhatCannotBeCheckedStaysAValue) {
  LiveSums live(spreadsheet());
  live.start_sheet(1);
  expect_formulas(live, {
                            {{"01", "100", "Plan", "1.0000001", "2", "Account"}, kDetail, {"", ""}},
                            {{"01", "", "Plan", "1.0000001", "2", "Center"},
                             kCenter,
                             {"", "SUMIFS(E2:E2,C2:C2,C3,F2:F2,\"Account\")"}},
                            {{"01", "", "Plan", "0", "0", "Center"}, kCenter, {"", ""}},
                        });
}

}  // namespace
}  // namespace tv
