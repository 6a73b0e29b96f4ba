// The report side of the export: amounts as exact decimal text, rows handed over cell by cell,
// tables told apart, and when the report counts as whole.

#include "framework/export_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/recording_table_sink.h"

namespace tv {
namespace {

TEST(ExactTextTest, AmountsAreWrittenOutInFull) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {"0", "0"},
      {"12", "12"},
      {"-1234.56", "-1234.56"},
      {"12.50", "12.5"},
      {"-0.05", "-0.05"},
      {"0.005", "0.005"},
      {"99999999999999", "99999999999999"},
      {"1E20", "100000000000000000000"},
      {"-1.5E-7", "-0.00000015"},
      {"123456789012.34", "123456789012.34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Number n = Number::parse(c.value);
    std::string number_text;
    append_exact_text(n, number_text);
    EXPECT_EQ(number_text, c.text);
    // A tally holds the same value in cents or as a Number, and writes the same text.
    std::string tally_text = "x";
    append_exact_text(Tally(n), tally_text);
    EXPECT_EQ(tally_text, std::string("x") + c.text);
  }
  // A sum past 10^14 cents goes on as a Number and stays exact in 14 digits.
  Tally sum(Number::parse("999999999999.99"));
  sum += Tally(Number::parse("0.01"));
  std::string text;
  append_exact_text(sum, text);
  EXPECT_EQ(text, "1000000000000");
}

TEST(ExportRowsTest, RowsTablesAndAWholeReport) {
  test::RecordingTableSink sink;
  ExportRows rows(&sink);
  EXPECT_FALSE(rows.report_whole());
  rows.begin_table({"JAN86-1", {{"A", ColumnKind::kText}, {"B", ColumnKind::kAmount}}, 2, {}});
  rows.text("x,y");
  rows.amount(Number::parse("-3.10"));
  rows.end_row(RowLevel::kDetail);
  rows.blank();
  rows.amount(Tally(Number::parse("7")));
  rows.end_row(RowLevel::kGrandTotal);
  EXPECT_FALSE(rows.report_whole()) << "a table not yet ended";
  rows.end_table();
  EXPECT_TRUE(rows.report_whole());
  rows.begin_table({"JAN86-1", {}, 2, {}});
  rows.begin_table({"JAN86-1", {}, 2, {}});
  EXPECT_FALSE(rows.report_whole());
  rows.end_table();
  EXPECT_TRUE(rows.report_whole());

  ASSERT_EQ(sink.tables().size(), 3u);
  EXPECT_EQ(sink.tables()[1].shape.name, "JAN86-1-2");
  EXPECT_EQ(sink.tables()[2].shape.name, "JAN86-1-3");
  const auto& written = sink.tables()[0].rows;
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].cells, (std::vector<std::string>{"x,y", "-3.1"}));
  EXPECT_EQ(written[0].level, RowLevel::kDetail);
  EXPECT_EQ(written[1].cells, (std::vector<std::string>{"", "7"}));
  EXPECT_EQ(written[1].level, RowLevel::kGrandTotal);
}

TEST(ExportRowsTest, WithoutAnExportNothingIsKept) {
  ExportRows rows;
  EXPECT_FALSE(rows.on());
  rows.begin_table({"t", {}, 0, {}});
  rows.text("a");
  rows.end_row(RowLevel::kDetail);
  rows.end_table();
  EXPECT_FALSE(rows.report_whole());
}

}  // namespace
}  // namespace tv
