// The export of whole runs of the real programs in script mode on the demo books: the printed
// report unchanged beside it, the files read back with Python's csv module and openpyxl
// (tests/read_table.py), the earlier file kept when the report is not whole, a books file
// refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::read_file;

using Ran = test::ShellRun;
constexpr auto shell = test::run_shell;

// The first Python that has openpyxl; empty when none.
const std::string& python_with_openpyxl() {
  static const std::string python = [] {
    for (const std::string& candidate :
         {std::string(TV_PYTHON3), std::string("/usr/bin/python3")}) {
      if (shell(candidate + " -c 'import openpyxl'").status == 0) return candidate;
    }
    return std::string();
  }();
  return python;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The answers that print one report of each program on the demo books; transprt lists January
// twice, the second time with entry dates.
struct Program {
  std::string name;
  std::string keys;
};
const Program kSpread12{"spread12", "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r"};
const Program kSpread3{"spread3", "\rAB\r86\r3\r7\r\r1\r1\rA\rY\r\r"};
const Program kTransprt{"transprt", "\r\rAB\r86\r3\r7\r\r1\r7\r1\rY\rN\r\r1\r7\r1\rY\rY\r\rE\r"};

class ExportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_scratch_dir("tv-export");
    books::write_demo(dir_.string());
    std::ofstream(dir_ / "keys");  // the keystrokes' file, there from the start
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program run in the books' folder with `keys` and `args`, the screen snapshots off.
  Ran run(const std::string& program, const std::string& keys, const std::string& args) {
    std::ofstream(dir_ / "keys", std::ios::binary) << keys;
    return shell("cd '" + dir_.string() + "' && " + TV_BINARY_DIR + "/bin/" + program +
                 " --screen none " + args + " < keys");
  }
  // What tests/read_table.py reads in `file` in `mode`.
  std::string read_back(const std::string& python, const std::string& mode,
                        const std::string& file) {
    const Ran ran = shell(python + " " TV_SOURCE_DIR "/tests/read_table.py " + mode + " '" +
                          (dir_ / file).string() + "'");
    EXPECT_EQ(ran.status, 0) << ran.out;
    return ran.out;
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// With --export csv:FILE every program prints the same bytes as without it, says the file it
// wrote, and writes comma separated values that Python's csv module reads as the header row
// and rows of as many fields; transprt's listings all go into FILE, each row naming its
// listing.
TEST_F(ExportRunTest, CsvBesideTheUnchangedReport) {
  for (const Program& p : {kSpread12, kSpread3, kTransprt}) {
    SCOPED_TRACE(p.name);
    const Ran plain = run(p.name, p.keys, "--printer plain.prn");
    ASSERT_EQ(plain.status, 0) << plain.out;
    const Ran exported = run(p.name, p.keys, "--printer exported.prn --export csv:report.csv");
    ASSERT_EQ(exported.status, 0) << exported.out;
    EXPECT_EQ(read_file(dir_ / "exported.prn"), read_file(dir_ / "plain.prn"));
    const bool listings = p.name == "transprt";
    // The last words: where the report went, then the export's file.
    EXPECT_EQ(exported.out.rfind(p.name + ": report written to exported.prn (", 0), 0u)
        << exported.out;
    EXPECT_TRUE(exported.out.ends_with(")\n" + p.name + ": export written to report.csv\n"))
        << exported.out;
    const std::vector<std::string> names = files();
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.ends_with(".csv"); }),
              1)
        << "FILE and nothing beside it";
    const std::vector<std::string> records = lines_of(read_back(TV_PYTHON3, "csv", "report.csv"));
    ASSERT_GT(records.size(), 2u);
    EXPECT_EQ(records[0].rfind(listings ? "['Listing', 'Record', " : "['Company', ", 0), 0u)
        << records[0];
    const auto fields = std::count(records[0].begin(), records[0].end(), ',');
    size_t grand_rows = 0;
    std::vector<std::string> listed;
    for (const std::string& record : records) {
      EXPECT_EQ(std::count(record.begin(), record.end(), ','), fields) << record;
      if (record.ends_with("'Grand']")) ++grand_rows;
      if (listings && record != records[0]) {
        const std::string name = record.substr(2, record.find('\'', 2) - 2);
        if (listed.empty() || listed.back() != name) listed.push_back(name);
      }
    }
    EXPECT_TRUE(records.back().ends_with("'Grand']")) << records.back();
    if (listings) {
      // January listed twice: one listing after the other, each with its grand totals.
      EXPECT_EQ(listed, (std::vector<std::string>{"JAN86-1", "JAN86-1-2"}));
      EXPECT_EQ(grand_rows, 2u);
    }
    fs::remove(dir_ / "report.csv");
  }
}

// The books' PC characters reach the export as Unicode; the amounts as exact decimal text.
TEST_F(ExportRunTest, CsvTextIsUnicodeAndAmountsExact) {
  books::ControlFile control;
  control.report_title = "R\x82sum\x82 86";
  control.system_id = "AB";
  control.first_month = Number::from_int(7);
  control.companies = {{"01", "Caf\x82 Nord"}};
  books::Account a;
  a.company_no = "01";
  a.center = "0000100";
  a.account_no = "5000";
  a.description =
      "Stra\xe1"
      "e \xb3 Ecke";
  a.plan[0] = Number::parse("1234.56");
  a.actual[0] = Number::parse("-0.05");
  books::MasterFile master;
  master.accounts = {a, books::end_account()};
  books::write_file(dir_.string(), "GCTL86AB", books::control_file(control));
  books::write_file(dir_.string(), "GLMS86AB", books::master_file(master));
  const Ran ran = run("spread12", kSpread12.keys, "--export csv:report.csv");
  ASSERT_EQ(ran.status, 0) << ran.out;
  const std::vector<std::string> records = lines_of(read_back(TV_PYTHON3, "csv", "report.csv"));
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[1].rfind("['01', 'Café Nord', '0000100', '5000', 'Straße │ Ecke', '', 'D', "
                             "'Plan', '1234.56', '0', ",
                             0),
            0u)
      << records[1];
  EXPECT_NE(records[3].find("'Actual', '-0.05', '0',"), std::string::npos) << records[3];
}

// A run that ends in the error trap, or prints no report, leaves an earlier FILE as it was and
// nothing beside it.
TEST_F(ExportRunTest, AReportCutShortKeepsTheEarlierFile) {
  const std::string master = read_file(dir_ / "GLMS86AB");
  books::write_file(dir_.string(), "DAMAGED", master.substr(0, master.size() - 300));
  struct Case {
    const char* about;
    std::string keys;
    bool damaged;
    int status;
  } cases[] = {
      {"the error trap", kSpread12.keys, true, kExitTrap},
      {"no report: E at the menu", "\r\rAB\r86\r3\r7\r\rE\r", false, kExitNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.about);
    books::write_file(dir_.string(), "GLMS86AB", c.damaged ? read_file(dir_ / "DAMAGED") : master);
    for (const char* target : {"csv:report.csv", "xlsx:report.xlsx"}) {
      SCOPED_TRACE(target);
      const std::string file = std::string(target).substr(std::string(target).find(':') + 1);
      std::ofstream(dir_ / file, std::ios::binary) << "last month's export";
      const std::vector<std::string> before = files();
      const Ran ran = run("spread12", c.keys, std::string("--export ") + target);
      EXPECT_EQ(ran.status, c.status) << ran.out;
      EXPECT_EQ(ran.out.find("export written"), std::string::npos) << ran.out;
      EXPECT_EQ(read_file(dir_ / file), "last month's export");
      std::vector<std::string> after = files();
      after.erase(std::remove(after.begin(), after.end(), "PRINTER.PRN"), after.end());
      std::vector<std::string> expected = before;
      expected.erase(std::remove(expected.begin(), expected.end(), "PRINTER.PRN"), expected.end());
      EXPECT_EQ(after, expected);
    }
  }
}

// An export target that is a file of the books is refused before the first question; no books
// file changes.
TEST_F(ExportRunTest, ABooksFileAsTheExportIsRefused) {
  const std::vector<std::string> before = files();
  std::vector<std::string> books_bytes;
  for (const std::string& name : before) books_bytes.push_back(read_file(dir_ / name));
  for (const char* target : {"csv:GLMS86AB", "xlsx:gctl86ab", "csv:./TLYPASS"}) {
    SCOPED_TRACE(target);
    const Ran ran = run("spread12", kSpread12.keys, std::string("--export ") + target);
    EXPECT_EQ(ran.status, kExitHost);
    EXPECT_NE(ran.out.find("the export target"), std::string::npos) << ran.out;
  }
  const Ran bad = run("spread3", "", "--export pdf:x.pdf");
  EXPECT_EQ(bad.status, kExitHost);
  EXPECT_NE(bad.out.find("option --export wants FILE.xlsx, FILE.csv, xlsx:FILE or csv:FILE"),
            std::string::npos)
      << bad.out;
  ASSERT_EQ(files(), before);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(read_file(dir_ / before[i]), books_bytes[i]) << before[i] << " changed";
  }
}

// Without a prefix the name's ending, in any case, gives the format, in the option as in the
// settings file; a name with neither is refused before anything is written.
TEST_F(ExportRunTest, TheFormatComesFromTheNamesEnding) {
  const Ran workbook = run("spread12", kSpread12.keys, "--export Month.XLSX");
  ASSERT_EQ(workbook.status, 0) << workbook.out;
  EXPECT_TRUE(workbook.out.ends_with("spread12: export written to Month.XLSX\n")) << workbook.out;
  EXPECT_EQ(read_file(dir_ / "Month.XLSX").rfind("PK\x03\x04", 0), 0u);

  std::ofstream(dir_ / "tallyvane.cfg") << "export = month.csv\n";
  ASSERT_EQ(run("spread3", kSpread3.keys, "").status, 0);
  EXPECT_EQ(read_file(dir_ / "month.csv").rfind("Company,Company name,", 0), 0u);
  fs::remove(dir_ / "tallyvane.cfg");

  const std::vector<std::string> before = files();
  const Ran refused = run("spread12", kSpread12.keys, "--export month.txt");
  EXPECT_EQ(refused.status, kExitHost);
  EXPECT_EQ(refused.out.rfind("spread12: option --export wants FILE.xlsx, FILE.csv, xlsx:FILE or "
                              "csv:FILE, not \"month.txt\"\n",
                              0),
            0u)
      << refused.out;
  EXPECT_EQ(files(), before);
}

// Each report kind as a workbook read back with openpyxl: a sheet a table (transprt: a listing),
// the header row first, as many rows as the comma separated values hold, the grand totals
// outside the outline and bold, the accounts or transactions three levels in.
TEST_F(ExportRunTest, XlsxOfEachReportReadsBack) {
  const std::string& python = python_with_openpyxl();
  if (python.empty()) GTEST_SKIP() << "no Python with openpyxl";
  for (const Program& p : {kSpread12, kSpread3, kTransprt}) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(run(p.name, p.keys, "--export csv:report.csv").status, 0);
    const Ran ran = run(p.name, p.keys, "--export xlsx:report.xlsx");
    ASSERT_EQ(ran.status, 0) << ran.out;
    EXPECT_TRUE(ran.out.ends_with(")\n" + p.name + ": export written to report.xlsx\n")) << ran.out;
    const bool listings = p.name == "transprt";
    const std::vector<std::string> sheets =
        lines_of(read_back(python, "xlsx-sheets", "report.xlsx"));
    const std::vector<std::string> records = lines_of(read_back(python, "csv", "report.csv"));
    const std::vector<std::string> names = listings
                                               ? std::vector<std::string>{"JAN86-1", "JAN86-1-2"}
                                               : std::vector<std::string>{p.name};
    ASSERT_EQ(sheets.size(), names.size());
    for (size_t s = 0; s < sheets.size(); ++s) {
      // The header row and the rows of its table (a listing's rows name it first).
      const auto rows = 1 + std::count_if(records.begin() + 1, records.end(), [&](const auto& r) {
                          return !listings || r.starts_with("['" + names[s] + "', ");
                        });
      EXPECT_EQ(sheets[s].rfind("sheet '" + names[s] + "' rows=" + std::to_string(rows) + " ", 0),
                0u)
          << sheets[s];
    }
    // What a reader that does not recalculate shows, the formulas' cached values included, is
    // the CSV export cell for cell, exact: a sheet a listing, each with the header row, its
    // name the sheet's where the CSV's rows begin with it.
    std::vector<std::string> shown = lines_of(read_back(python, "xlsx-values", "report.xlsx"));
    shown.erase(std::remove(shown.begin() + 1, shown.end(), shown.front()), shown.end());
    std::vector<std::string> exact = lines_of(read_back(python, "csv-values", "report.csv"));
    if (listings) {
      for (std::string& line : exact) line.erase(1, line.find(", ") - 1 + 2);
    }
    EXPECT_EQ(shown, exact);
    const std::vector<std::string> rows = lines_of(read_back(python, "xlsx", "report.xlsx"));
    EXPECT_NE(rows[0].find("creator='" + p.name + " ("), std::string::npos) << rows[0];
    const auto row_of = [&](const std::string& prefix) {
      return std::find_if(rows.begin(), rows.end(),
                          [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(row_of("1 L0 bold: "), rows.end());
    ASSERT_NE(row_of("2 L3: "), rows.end()) << "the first account or transaction";
    const std::string last = rows.back();
    EXPECT_NE(last.find(" L0 bold"), std::string::npos) << last;
    EXPECT_NE(last.find("'Grand'"), std::string::npos) << last;
  }
}

}  // namespace
}  // namespace tv
