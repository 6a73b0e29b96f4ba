// The exported workbooks as a controller meets them in LibreOffice (tests/libreoffice.py):
// loaded with every formula recalculated, a plan figure changed, printed to PDF. The workbooks
// are made once by the real programs on the demo books, and LibreOffice is started twice in
// all (once for the CSV files, once for the PDF); ctest runs this alone, never beside another
// LibreOffice.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "books_builder/books.h"
#include "documents/export_sink.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::read_file;
constexpr auto shell = test::run_shell;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// The answers that print one report of each program on the demo books (one January listing).
const std::string kSpread12Keys = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";
const std::string kSpread3Keys = "\rAB\r86\r3\r7\r\r1\r1\rA\rY\r\r";
const std::string kTransprtKeys = "\r\rAB\r86\r3\r7\r\r1\r7\r1\rY\rN\r\rE\r";

// A table of amounts past 15 significant digits, as the export's sinks write it: no report
// makes them (the books hold 14 digits), but a sink takes whatever amount it is given.
void write_wide_amounts(TableFormat format, const fs::path& file) {
  auto sink = make_table_sink({format, file.string()});
  sink->begin_table({"Budget",
                     {{"Company", ColumnKind::kText},
                      {"Description", ColumnKind::kText},
                      {"JAN86", ColumnKind::kAmount},
                      {"Total", ColumnKind::kAmount}},
                     2,
                     {}});
  for (const auto& [cells, level] : {
           std::pair{std::vector<std::string_view>{"01", "Rent", "1234.56", "-0.01"},
                     RowLevel::kDetail},
           {{"01", "Rent, \"main\"", "", "12345678901234"}, RowLevel::kDetail},
           {{"01", "Center", "1234.56", "12345678901233.99"}, RowLevel::kCenterTotal},
           {{"", "Grand total", "1234.56", "12345678901233.99"}, RowLevel::kGrandTotal},
       }) {
    sink->add_row(cells, level);
  }
  sink->finish();
}

class LibreOfficeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (shell("command -v soffice").status != 0) return;
    dir_ = test::make_scratch_dir("tv-libreoffice");
    books::write_demo(dir_.string());
    for (const auto& [program, keys, name] :
         {std::tuple{"spread12", kSpread12Keys, "s12"}, std::tuple{"spread3", kSpread3Keys, "s3"},
          std::tuple{"transprt", kTransprtKeys, "t"}}) {
      for (const char* format : {"xlsx", "csv"}) {
        run(program, keys, std::string("--export ") + format + ":" + name + "." + format, dir_);
      }
    }
    write_wide_amounts(TableFormat::kXlsx, dir_ / "wide.xlsx");
    write_wide_amounts(TableFormat::kCsv, dir_ / "wide.csv");
    tool("change s12.xlsx I2 1000 changed.xlsx");
    // The listing's cells as its sheet holds them: the CSV's first column names the listing.
    tool("drop-first t.csv t-cells.csv");
    // The first transaction's amount in its E/A debit or credit column (M to P).
    const std::vector<std::string> first =
        fields_of(lines_of(read_file(dir_ / "t-cells.csv")).at(1));
    for (size_t c = kFirstTotalsColumn; c < kFirstTotalsColumn + 4 && c < first.size(); ++c) {
      if (!first[c].empty()) first_posted_ = std::string(1, static_cast<char>('A' + c)) + "2";
    }
    tool("change t.xlsx " + first_posted_ + " 1000 tchanged.xlsx");
    fs::create_directory(dir_ / "lo");
    csv_converted_ =
        tool("convert csv lo s12.xlsx s3.xlsx t.xlsx wide.xlsx changed.xlsx tchanged.xlsx");
    pdf_converted_ = tool("convert pdf lo s12.xlsx");
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void SetUp() override {
    if (dir_.empty()) GTEST_SKIP() << "soffice is not installed";
    ASSERT_EQ(csv_converted_.status, 0) << csv_converted_.out;
    ASSERT_EQ(pdf_converted_.status, 0) << pdf_converted_.out;
  }

  static test::ShellRun run(const std::string& program, const std::string& keys,
                            const std::string& args, const fs::path& books) {
    std::ofstream(books / "keys", std::ios::binary) << keys;
    const test::ShellRun ran = shell("cd '" + books.string() + "' && " + TV_BINARY_DIR + "/bin/" +
                                     program + " --screen none --printer none " + args + " < keys");
    EXPECT_EQ(ran.status, 0) << program << " " << args << ": " << ran.out;
    return ran;
  }
  // tests/libreoffice.py with `args`, in the scratch folder.
  static test::ShellRun tool(const std::string& args) {
    return shell("cd '" + dir_.string() +
                 "' && " TV_PYTHON3 " " TV_SOURCE_DIR "/tests/libreoffice.py " + args);
  }
  static std::vector<std::string> differences(const std::string& args) {
    const test::ShellRun ran = tool("diff " + args);
    EXPECT_EQ(ran.status, 0) << ran.out;
    return lines_of(ran.out);
  }

  // transprt's E-Debit, E-Credit, A-Debit and A-Credit columns: M to P.
  static constexpr size_t kFirstTotalsColumn = 12;
  static inline fs::path dir_;
  static inline std::string first_posted_;  // the cell changed in tchanged.xlsx
  static inline test::ShellRun csv_converted_;
  static inline test::ShellRun pdf_converted_;
};

// Recalculated by LibreOffice, every formula of each program's workbook (the totals, the
// variances, the rows' totals) gives the amount the report printed, to the cent, and every
// other cell is as the CSV export holds it.
TEST_F(LibreOfficeTest, RecalculatedWorkbooksShowThePrintedAmounts) {
  for (const auto& [ours, name] : {std::pair{"s12", "s12"}, {"s3", "s3"}, {"t-cells", "t"}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(differences(std::string(ours) + ".csv lo/" + name + ".csv cents"),
              std::vector<std::string>{});
  }
}

// A plan figure changed in the workbook moves, on recalculation, the account's total and
// variance and the center's, company's and grand totals above it, each by exactly that amount,
// and nothing else.
TEST_F(LibreOfficeTest, AChangedPlanFigureMovesTheTotalsAboveIt) {
  const std::vector<std::string> rows = lines_of(read_file(dir_ / "s12.csv"));
  // The first account's plan is in row 2, its variance in row 5 (plan, encumbrance, actual,
  // variance); the first totals rows of each level hold its center, company and grand totals.
  std::vector<std::string> expected = {"I2 1000.00", "U2 1000.00", "I5 -1000.00", "U5 -1000.00"};
  for (const char* level : {"Center", "Company", "Grand"}) {
    for (const auto& [kind, delta] : {std::pair{"Plan", "1000.00"}, {"Variance", "-1000.00"}}) {
      for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> f = fields_of(rows[r]);
        if (f.size() > 8 && f[7] == kind && rows[r].ends_with(std::string(",") + level)) {
          for (const char* column : {"I", "U"}) {
            expected.push_back(column + std::to_string(r + 1) + " " + delta);
          }
          break;
        }
      }
    }
  }
  std::vector<std::string> moved = differences("lo/s12.csv lo/changed.csv cents");
  std::sort(moved.begin(), moved.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(moved, expected);
}

// A transaction's amount changed in its E/A debit or credit column moves, on recalculation,
// that column of its center's, company's and grand totals by exactly that amount (the grand
// totals' SUBTOTAL leaves the nested totals out), and nothing else.
TEST_F(LibreOfficeTest, AChangedTransactionMovesTheListingsTotals) {
  ASSERT_FALSE(first_posted_.empty());
  const std::vector<std::string> rows = lines_of(read_file(dir_ / "t-cells.csv"));
  const std::string column = first_posted_.substr(0, 1);
  std::vector<std::string> expected = {first_posted_ + " 1000.00"};
  for (const char* level : {"Center", "Company", "Grand"}) {
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].ends_with(std::string(",") + level)) {
        expected.push_back(column + std::to_string(r + 1) + " 1000.00");
        break;
      }
    }
  }
  std::vector<std::string> moved = differences("lo/t.csv lo/tchanged.csv cents");
  std::sort(moved.begin(), moved.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(moved, expected);
}

// LibreOffice reads the workbook as the CSV file says, but for an amount of 16 significant
// digits, which it keeps to 15 (the sink says so: table_sink_test).
TEST_F(LibreOfficeTest, ReadsTheWorkbookAsTheCsvSaysToFifteenDigits) {
  EXPECT_EQ(differences("wide.csv lo/wide.csv 15-digits"), std::vector<std::string>{});
  EXPECT_EQ(differences("wide.csv lo/wide.csv"), (std::vector<std::string>{"D4 0.01", "D5 0.01"}));
}

// Printed, the twelve-month workbook is one page wide (each page holds the first heading and
// the last on one line) with the heading row on every page, the title and books above and the
// run date and page numbers below.
TEST_F(LibreOfficeTest, ThePrintedWorkbookIsOnePageWideWithItsHeadingOnEveryPage) {
  const test::ShellRun pages = tool("pages lo/s12.pdf Company Level");
  ASSERT_EQ(pages.status, 0) << pages.out;
  const std::vector<std::string> lines = lines_of(pages.out);
  ASSERT_GE(lines.size(), 2u) << pages.out;
  for (size_t p = 0; p < lines.size(); ++p) {
    EXPECT_EQ(lines[p], "page " + std::to_string(p + 1) + ": Company..Level");
  }
  const test::ShellRun first =
      shell("pdftotext -layout -f 1 -l 1 '" + (dir_ / "lo" / "s12.pdf").string() + "' -");
  for (const std::string& words :
       {std::string("Departmental Budget - FY 1986-87"), std::string("system ID AB, year 86"),
        std::string("Run Date: 3/7/86"), "Page 1 of " + std::to_string(lines.size())}) {
    EXPECT_NE(first.out.find(words), std::string::npos) << words << " in\n" << first.out;
  }
}

}  // namespace
}  // namespace tv
