// The export's table sinks, read back with readers of their own: Python's csv module for the
// CSV files, openpyxl for the workbooks (tests/read_table.py); LibreOffice reads them in
// libreoffice_test.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "documents/csv_sink.h"
#include "documents/export_sink.h"
#include "documents/table_sink.h"
#include "documents/xlsx_sink.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::read_file;

using Ran = test::ShellRun;
constexpr auto run = test::run_shell;

// The build's Python, for the csv module; empty when it does not run here.
const std::string& python() {
  static const std::string found =
      run(std::string(TV_PYTHON3) + " --version").status == 0 ? TV_PYTHON3 : "";
  return found;
}

// The first Python that has openpyxl (the build's own may be a separate installation without
// it); empty when none.
const std::string& python_with_openpyxl() {
  static const std::string python = [] {
    for (std::string candidate :
         {std::string(TV_PYTHON3), std::string("python3"), std::string("/usr/bin/python3")}) {
      if (run(candidate + " -c 'import openpyxl'").status == 0) return candidate;
    }
    return std::string();
  }();
  return python;
}

// What tests/read_table.py reads in `file` in `mode`.
std::string read_back(const std::string& python, const std::string& mode, const fs::path& file) {
  const Ran ran =
      run(python + " " TV_SOURCE_DIR "/tests/read_table.py " + mode + " '" + file.string() + "'");
  EXPECT_EQ(ran.status, 0) << ran.out;
  return ran.out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t open_descriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void add(TableSink& sink, std::vector<std::string_view> cells, RowLevel level) {
  sink.add_row(cells, level);
}

// A twelve-month report in little: two accounts under a center, the center under a company,
// the grand total last; names with the PC characters for "é", "ñ" and a box corner.
TableShape spread_shape(int decimals) {
  return {"Budget",
          {{"Company", ColumnKind::kText},
           {"Description", ColumnKind::kText},
           {"JAN86", ColumnKind::kAmount},
           {"Total", ColumnKind::kAmount}},
          decimals,
          {}};
}

void add_spread_rows(TableSink& sink) {
  add(sink, {"01", "Caf\x82 \xA4 \xDA", "1234.56", "-0.01"}, RowLevel::kDetail);
  add(sink, {"01", "Rent, \"main\"", "", "12345678901234"}, RowLevel::kDetail);
  add(sink, {"01", "Center", "1234.56", "12345678901233.99"}, RowLevel::kCenterTotal);
  add(sink, {"01", "Company", "1234.56", "12345678901233.99"}, RowLevel::kCompanyTotal);
  add(sink, {"", "Grand total", "1234.56", "12345678901233.99"}, RowLevel::kGrandTotal);
}

class TableSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::make_scratch_dir("tv-table"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A prefix names the format, or else the name's ending does; a name without either is no
// target.
TEST(ExportTarget, ParsesAFormatWithAFile) {
  struct Case {
    std::string text;
    std::optional<ExportTarget> target;
  };
  const std::vector<Case> cases = {
      {"xlsx:out/r.xlsx", ExportTarget{TableFormat::kXlsx, "out/r.xlsx"}},
      {"csv:r.csv", ExportTarget{TableFormat::kCsv, "r.csv"}},
      {"csv:xlsx:odd", ExportTarget{TableFormat::kCsv, "xlsx:odd"}},
      {"XLSX:r", ExportTarget{TableFormat::kXlsx, "r"}},
      {"Csv:r.xlsx", ExportTarget{TableFormat::kCsv, "r.xlsx"}},
      {"r.csv", ExportTarget{TableFormat::kCsv, "r.csv"}},
      {"out.d/Month End.XLSX", ExportTarget{TableFormat::kXlsx, "out.d/Month End.XLSX"}},
      {"r.Csv", ExportTarget{TableFormat::kCsv, "r.Csv"}},
      {"xlsx:", std::nullopt},
      {"csv:", std::nullopt},
      {"pdf:r.pdf", std::nullopt},
      {"report", std::nullopt},
      {"r.xls", std::nullopt},
      {"r.csv.txt", std::nullopt},
      {"out.csv/r", std::nullopt},
      {".csv", std::nullopt},
      {"x/.xlsx", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_export_target(c.text), c.target) << c.text;
  }
  EXPECT_EQ(export_target_text({TableFormat::kXlsx, "out/r.xlsx"}), "xlsx:out/r.xlsx");
  EXPECT_EQ(export_target_text({TableFormat::kCsv, "r"}), "csv:r");
}

TEST(XlsxSheetName, KeepsToWhatASpreadsheetTakes) {
  struct Case {
    std::string name;
    int part;
    std::string sheet;
  };
  const std::vector<Case> cases = {
      {"Budget", 1, "Budget"},
      {"Budget", 2, "Budget (2)"},
      {"JAN86 [1]: a/b\\c*d?", 1, "JAN86 1 abcd"},
      {"'quoted'", 1, "quoted"},
      {"", 1, "Report"},
      {"[]", 3, "Report (3)"},
      {std::string(40, 'x'), 1, std::string(31, 'x')},
      {std::string(40, 'x'), 12, std::string(26, 'x') + " (12)"},
      {std::string(27, 'x') + "'yy", 2, std::string(27, 'x') + " (2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(XlsxSink::sheet_name(c.name, c.part), c.sheet) << c.name;
}

TEST_F(TableSinkTest, CsvIsRfc4180InUtf8) {
  const fs::path file = dir_ / "r.csv";
  auto sink = make_table_sink({TableFormat::kCsv, file});
  sink->begin_table(spread_shape(2));
  add_spread_rows(*sink);
  add(*sink, {"02", "two\r\nlines", "-5", "0"}, RowLevel::kDetail);
  EXPECT_EQ(sink->finish(), std::vector<std::string>{file.string()});
  EXPECT_EQ(sink->notes(), std::vector<std::string>{}) << "the CSV file holds them exact";

  EXPECT_EQ(read_file(file),
            "Company,Description,JAN86,Total\r\n"
            "01,Caf\xC3\xA9 \xC3\xB1 \xE2\x94\x8C,1234.56,-0.01\r\n"
            "01,\"Rent, \"\"main\"\"\",,12345678901234\r\n"
            "01,Center,1234.56,12345678901233.99\r\n"
            "01,Company,1234.56,12345678901233.99\r\n"
            ",Grand total,1234.56,12345678901233.99\r\n"
            "02,\"two\r\nlines\",-5,0\r\n");
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"r.csv"});
  if (python().empty()) GTEST_SKIP() << "no Python to read the CSV back";
  EXPECT_EQ(read_back(python(), "csv", file),
            "['Company', 'Description', 'JAN86', 'Total']\n"
            "['01', 'Café ñ ┌', '1234.56', '-0.01']\n"
            "['01', 'Rent, \"main\"', '', '12345678901234']\n"
            "['01', 'Center', '1234.56', '12345678901233.99']\n"
            "['01', 'Company', '1234.56', '12345678901233.99']\n"
            "['', 'Grand total', '1234.56', '12345678901233.99']\n"
            "['02', 'two\\r\\nlines', '-5', '0']\n");
}

// Each text as the CSV field it becomes: quoted only where a comma, a quote or a line break
// would split it; with an apostrophe before a text that a spreadsheet program would run as a
// formula; an amount as it stands, whatever it begins with.
TEST_F(TableSinkTest, CsvFieldsQuoteWhereNeededAndNeverStartAFormula) {
  struct Case {
    std::string text;
    std::string field;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"\"quoted\" first", "\"\"\"quoted\"\" first\""},
      {"=a,b", "\"'=a,b\""},
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"a=b-c", "a=b-c"},
      {"'quoted'", "'quoted'"},
      {"Caf\x82", "Caf\xC3\xA9"},
  };
  const fs::path file = dir_ / "r.csv";
  auto sink = make_table_sink({TableFormat::kCsv, file});
  sink->begin_table({"T", {{"Text", ColumnKind::kText}, {"Amount", ColumnKind::kAmount}}, 2, {}});
  std::string expected = "Text,Amount\r\n";
  for (const Case& c : cases) {
    add(*sink, {c.text, "-5.25"}, RowLevel::kDetail);
    expected += c.field + ",-5.25\r\n";
  }
  sink->finish();
  EXPECT_EQ(read_file(file), expected);
}

// A listing's table: a count, a month, a day and an amount; in comma separated values each row
// begins with the listing's name.
TableShape listing_shape(std::string name) {
  return {std::move(name),
          {{"Record", ColumnKind::kCount},
           {"Month", ColumnKind::kMonth},
           {"Entry date", ColumnKind::kDate},
           {"Amount", ColumnKind::kAmount}},
          2,
          {},
          1,
          "Listing"};
}

// Several tables go into FILE alone, one after another under one header row, each row naming
// its table; a month or a day is its ISO date, or the books' own text (quoted and marked as any
// text) where it is none.
TEST_F(TableSinkTest, CsvPutsSeveralTablesInOneFile) {
  const fs::path file = dir_ / "r.csv";
  auto sink = make_table_sink({TableFormat::kCsv, file});
  sink->begin_table(listing_shape("JAN86-1"));
  add(*sink, {"2", "1986-01-01", "1986-01-14", "1.50"}, RowLevel::kDetail);
  add(*sink, {"", "", "", "1.50"}, RowLevel::kGrandTotal);
  sink->begin_table(listing_shape("FEB86 2"));
  add(*sink, {"10", "=X", "1/32, 86", "-2"}, RowLevel::kDetail);
  EXPECT_EQ(sink->finish(), std::vector<std::string>{file.string()});
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"r.csv"});
  EXPECT_EQ(read_file(file),
            "Listing,Record,Month,Entry date,Amount\r\n"
            "JAN86-1,2,1986-01-01,1986-01-14,1.50\r\n"
            "JAN86-1,,,,1.50\r\n"
            "FEB86 2,10,'=X,\"1/32, 86\",-2\r\n");

  // A table of other columns cannot share the header row: the run fails, FILE not made.
  auto other = make_table_sink({TableFormat::kCsv, dir_ / "o.csv"});
  other->begin_table(listing_shape("JAN86-1"));
  TableShape wider = listing_shape("FEB86-1");
  wider.columns.push_back({"Level", ColumnKind::kText});
  EXPECT_THROW(other->begin_table(wider), HostError);
  TableShape unnamed = listing_shape("FEB86-1");
  unnamed.name_heading.clear();
  EXPECT_THROW(other->begin_table(unnamed), HostError);
  other->discard();
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"r.csv"});
}

// Only a day the calendar has is a date: leap years by the Gregorian rule.
TEST(IsoDate, ReadsOnlyDaysOfTheCalendar) {
  EXPECT_EQ(parse_iso_date("1986-01-14"), (CalendarDate{1986, 1, 14}));
  EXPECT_EQ(parse_iso_date("2000-02-29"), (CalendarDate{2000, 2, 29}));
  for (const char* text : {"1900-02-29", "1986-13-01", "1986-04-31", "0000-01-01", "1986-1-14",
                           "1986/01/14", "1986-01-14 ", "", "JAN"}) {
    EXPECT_FALSE(parse_iso_date(text)) << text;
  }
  std::string out;
  append_iso_date({987, 3, 5}, out);
  EXPECT_EQ(out, "0987-03-05");
}

TEST_F(TableSinkTest, XlsxReadsBackGroupedWithItsFormats) {
  const std::string& python = python_with_openpyxl();
  if (python.empty()) GTEST_SKIP() << "no Python with openpyxl";
  const fs::path file = dir_ / "r.xlsx";
  auto sink = make_table_sink({TableFormat::kXlsx, file});
  sink->describe({"12 MONTH SPREAD \x82", "Run Date: 01/31/86, system ID AB, year 86",
                  "spread12 1.0", "Run Date: 01/31/86", "system ID AB, year 86"});
  sink->begin_table(spread_shape(2));
  add_spread_rows(*sink);
  sink->begin_table({"Whole units", spread_shape(0).columns, 0, {}});
  add(*sink, {"02", "Plan", "-1234567", "7"}, RowLevel::kDetail);
  add(*sink, {"", "Grand total", "-1234567", "7"}, RowLevel::kGrandTotal);
  EXPECT_EQ(sink->finish(), std::vector<std::string>{file.string()});
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"r.xlsx"});
  // The three totals of 16 significant digits: what spreadsheet programs round is said.
  EXPECT_EQ(sink->notes(),
            std::vector<std::string>{"3 amounts in " + file.string() +
                                     " have more than 15 significant digits: spreadsheet programs "
                                     "keep 15 and round them (the CSV export holds them exact)"});

  const std::vector<std::string> lines = lines_of(read_back(python, "xlsx", file));
  ASSERT_EQ(lines.size(), 18u) << read_back(python, "xlsx", file);
  // Without a kind column a totals row adds up its group, nested totals left out.
  const std::vector<std::string> expected = {
      "title='12 MONTH SPREAD é' creator='spread12 1.0'",
      "sheet 'Budget' freeze=C2 filter=A1:D6",
      "print landscape paper=1 fit=1x0 titles=$1:$1 margins=0.25,0.25,0.75,0.75",
      "header '12 MONTH SPREAD é' 'system ID AB, year 86' footer 'Run Date: 01/31/86' "
      "'Page &P of &N'",
      "",  // widths, below
      "1 L0 bold: 'Company' 'Description' >'JAN86' >'Total'",
      "2 L3: '01' 'Café ñ ┌' 1234.56@#,##0.00 -0.01@#,##0.00",
      "3 L3: '01' 'Rent, \"main\"' None 12345678901234@#,##0.00",
      "4 L2 bold rule=thin: '01' 'Center' formula '=SUBTOTAL(9,C2:C3)' "
      "formula '=SUBTOTAL(9,D2:D3)'",
      "5 L1 bold rule=medium: '01' 'Company' formula '=SUBTOTAL(9,C2:C4)' "
      "formula '=SUBTOTAL(9,D2:D4)'",
      "6 L0 bold rule=double: None 'Grand total' formula '=SUBTOTAL(9,C2:C5)' "
      "formula '=SUBTOTAL(9,D2:D5)'",
      "sheet 'Whole units' freeze=C2 filter=A1:D3",
      "",
      "",
      "",
      "1 L0 bold: 'Company' 'Description' >'JAN86' >'Total'",
      "2 L3: '02' 'Plan' -1234567@#,##0 7@#,##0",
      "3 L0 bold rule=double: None 'Grand total' formula '=SUBTOTAL(9,C2:C2)' "
      "formula '=SUBTOTAL(9,D2:D2)'",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!expected[i].empty()) {
      EXPECT_EQ(lines[i], expected[i]);
    }
  }
  // Each column as wide as its widest cell at least: "Grand total"; "12,345,678,901,233.99";
  // "-1,234,567".
  for (const auto& [line, least] : {std::pair{lines[4], std::vector<double>{7, 11, 8, 21}},
                                    std::pair{lines[14], std::vector<double>{7, 11, 10, 5}}}) {
    std::istringstream in(line.substr(line.find(' ')));
    for (double want : least) {
      double width = 0;
      in >> width;
      EXPECT_GE(width, want) << line;
      EXPECT_LE(width, want + 6) << line;
    }
  }
}

// A count is a whole number, a month and a day are dates shown as such, under right-aligned
// headings; a month or day that is no date stays the books' text. The identity columns stay in
// view; the table's name is its sheet's, never a column.
TEST_F(TableSinkTest, XlsxWritesCountsAndDatesAsValues) {
  const std::string& python = python_with_openpyxl();
  if (python.empty()) GTEST_SKIP() << "no Python with openpyxl";
  const fs::path file = dir_ / "r.xlsx";
  auto sink = make_table_sink({TableFormat::kXlsx, file});
  sink->begin_table(listing_shape("JAN86-1"));
  add(*sink, {"2", "1986-01-01", "1985-12-31", "1.50"}, RowLevel::kDetail);
  add(*sink, {"10", "=X", "1/32", "-2"}, RowLevel::kDetail);
  sink->finish();
  const std::vector<std::string> lines = lines_of(read_back(python, "xlsx", file));
  ASSERT_EQ(lines.size(), 8u) << read_back(python, "xlsx", file);
  EXPECT_EQ(lines[1], "sheet 'JAN86-1' freeze=B2 filter=A1:D3");
  EXPECT_EQ(lines[5], "1 L0 bold: >'Record' >'Month' >'Entry date' >'Amount'");
  EXPECT_EQ(lines[6], "2 L3: 2@0 1986-01-01@mmm yyyy 1985-12-31@m/d/yyyy 1.5@#,##0.00");
  EXPECT_EQ(lines[7], "3 L3: 10@0 '=X' '1/32' -2@#,##0.00");
}

// A text a CSV file would mark with an apostrophe is, in a workbook, a string cell as it
// stands: never a formula.
TEST_F(TableSinkTest, XlsxWritesATextLikeAFormulaAsAString) {
  const std::string& python = python_with_openpyxl();
  if (python.empty()) GTEST_SKIP() << "no Python with openpyxl";
  const fs::path file = dir_ / "r.xlsx";
  auto sink = make_table_sink({TableFormat::kXlsx, file});
  sink->begin_table({"T", {{"Text", ColumnKind::kText}}, 2, {}});
  add(*sink, {"=HYPERLINK(\"http://x\",\"y\")"}, RowLevel::kDetail);
  add(*sink, {"-1"}, RowLevel::kDetail);
  add(*sink, {"@SUM(A1)"}, RowLevel::kDetail);
  sink->finish();
  const std::vector<std::string> lines = lines_of(read_back(python, "xlsx", file));
  // The properties, the sheet, its print setup and page header, its widths, the header and 3
  // rows.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], "2 L3: '=HYPERLINK(\"http://x\",\"y\")'");
  EXPECT_EQ(lines[7], "3 L3: '-1'");
  EXPECT_EQ(lines[8], "4 L3: '@SUM(A1)'");
}

TEST_F(TableSinkTest, XlsxGoesOnInFurtherSheetsEachWithItsHeader) {
  const std::string& python = python_with_openpyxl();
  if (python.empty()) GTEST_SKIP() << "no Python with openpyxl";
  const fs::path file = dir_ / "r.xlsx";
  XlsxSink sink(file, 3);  // the header row and two rows a sheet
  sink.begin_table({"Budget", {{"Amount", ColumnKind::kAmount}}, 2, {}});
  for (const char* amount : {"1", "2", "3", "4", "5"}) add(sink, {amount}, RowLevel::kDetail);
  sink.finish();

  std::vector<std::string> sheets;
  for (const std::string& line : lines_of(read_back(python, "xlsx", file))) {
    if (line.starts_with("sheet") || line.starts_with("1 ") || line.starts_with("2 ") ||
        line.starts_with("3 ")) {
      sheets.push_back(line);
    }
  }
  EXPECT_EQ(sheets, (std::vector<std::string>{
                        "sheet 'Budget' freeze=A2 filter=A1:A3",
                        "1 L0 bold: >'Amount'",
                        "2 L3: 1@#,##0.00",
                        "3 L3: 2@#,##0.00",
                        "sheet 'Budget (2)' freeze=A2 filter=A1:A3",
                        "1 L0 bold: >'Amount'",
                        "2 L3: 3@#,##0.00",
                        "3 L3: 4@#,##0.00",
                        "sheet 'Budget (3)' freeze=A2 filter=A1:A2",
                        "1 L0 bold: >'Amount'",
                        "2 L3: 5@#,##0.00",
                    }));
}

// A report of more rows than a sheet holds, made at full size: the last row of the first sheet
// and the first of the second.
TEST_F(TableSinkTest, XlsxOverASheetOfRowsContinuesOnASecondSheet) {
  const std::string& python = python_with_openpyxl();
  if (python.empty()) GTEST_SKIP() << "no Python with openpyxl";
  const fs::path file = dir_ / "big.xlsx";
  auto sink = make_table_sink({TableFormat::kXlsx, file});
  sink->begin_table({"Big", {{"Row", ColumnKind::kAmount}}, 0, {}});
  constexpr int kRows = XlsxSink::kSheetRows + 5;
  for (int i = 1; i <= kRows; ++i) {
    const std::string row = std::to_string(i);
    add(*sink, {row}, RowLevel::kDetail);
  }
  sink->finish();
  EXPECT_EQ(read_back(python, "xlsx-sheets", file),
            "sheet 'Big' rows=1048576 first=[['Row'], [1]]\n"
            "sheet 'Big (2)' rows=7 first=[['Row'], [1048576]]\n");
}

class TableSinkTargetTest : public TableSinkTest,
                            public ::testing::WithParamInterface<TableFormat> {
 protected:
  std::unique_ptr<TableSink> sink_for(const fs::path& file) {
    return make_table_sink({GetParam(), file.string()});
  }
  void begin_and_fill(TableSink& sink) {
    sink.begin_table(spread_shape(2));
    add_spread_rows(sink);
  }
};

TEST_P(TableSinkTargetTest, ACutShortExportLeavesTheEarlierFileAndNothingBeside) {
  const fs::path file = dir_ / "r.out";
  std::ofstream(file) << "earlier";
  const size_t descriptors = open_descriptors();
  {
    auto sink = sink_for(file);
    begin_and_fill(*sink);
    sink->discard();
    EXPECT_EQ(sink->finish(), std::vector<std::string>{});  // nothing left to finish
  }
  {
    auto sink = sink_for(file);
    begin_and_fill(*sink);
    // destroyed without finish()
  }
  {
    auto sink = sink_for(file);
    sink->describe({"title", "", "", "", ""});
    EXPECT_EQ(sink->finish(), std::vector<std::string>{});  // never began a table
  }
  EXPECT_EQ(read_file(file), "earlier");
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"r.out"});
  EXPECT_EQ(open_descriptors(), descriptors);  // nothing held open by a dropped export either

  auto sink = sink_for(file);
  begin_and_fill(*sink);
  EXPECT_EQ(sink->finish(), std::vector<std::string>{file.string()});
  EXPECT_NE(read_file(file), "earlier");
  EXPECT_EQ(files_in(dir_), std::vector<std::string>{"r.out"});
}

TEST_P(TableSinkTargetTest, RefusesATargetThatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  fs::create_symlink("/dev/null", dir_ / "null-link");
  for (const fs::path& target : {dir_ / "fifo", dir_ / "folder", dir_ / "null-link"}) {
    auto sink = sink_for(target);
    try {
      sink->begin_table(spread_shape(2));
      ADD_FAILURE() << target << " taken";
    } catch (const HostError& e) {
      EXPECT_EQ(
          std::string(e.what()),
          "cannot write the export " + target.string() + ": " +
              (target.filename() == "folder" ? "it is a folder" : "it is not a regular file"));
    }
  }
  EXPECT_THROW(refuse_export_target("/dev/null"), HostError);
  EXPECT_NO_THROW(refuse_export_target((dir_ / "missing").string()));

  // A name that becomes a folder while the report is written is refused where it is put in
  // place, and nothing is left behind.
  const fs::path late = dir_ / "late";
  auto sink = sink_for(late);
  begin_and_fill(*sink);
  fs::create_directory(late);
  EXPECT_THROW(sink->finish(), HostError);
  EXPECT_EQ(files_in(dir_), (std::vector<std::string>{"fifo", "folder", "late", "null-link"}));
  EXPECT_TRUE(fs::is_empty(late));
}

INSTANTIATE_TEST_SUITE_P(Formats, TableSinkTargetTest,
                         ::testing::Values(TableFormat::kXlsx, TableFormat::kCsv),
                         [](const auto& info) {
                           return info.param == TableFormat::kXlsx ? "Xlsx" : "Csv";
                         });

}  // namespace
}  // namespace tv
