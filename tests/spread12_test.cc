// Whole runs of spread12 on small books in memory: the printed report against golden files
// (TV_UPDATE_GOLDEN=1 rewrites them), page geometry, and the ways the job ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "books_builder/books.h"
#include "host/file_system.h"
#include "spread12/menu.h"
#include "spread12/profile.h"
#include "tests/support/accounts.h"
#include "tests/support/doubles.h"
#include "tests/support/export_check.h"
#include "tests/support/golden.h"
#include "tests/support/per_addition_sums.h"
#include "tests/support/program_harness.h"
#include "tests/support/recording_table_sink.h"

namespace tv::spread12 {
namespace {

using books::num;
using test::ProgramResult;

// The answers up to the function menu: the two pauses, system ID AB, year 86, session date
// 12/31/86.
constexpr std::string_view kToMenu = "\r\rAB\r86\r12\r31\r\r";

books::Account account(std::string company, std::string center, std::string account_no,
                       std::string description, int plan, int actual, int encumbrance = 0) {
  books::Account a = keyed_account(std::move(company), std::move(center), std::move(account_no),
                                   std::move(description));
  for (int m = 0; m < 12; ++m) {
    a.plan[m] = Number::from_int(plan);
    a.actual[m] = Number::from_int(actual + m);
    a.encumbrance[m] = Number::from_int(m % 3 == 0 ? encumbrance : 0);
  }
  return a;
}

books::ControlFile control(int first_month = 7) {
  books::ControlFile c;
  c.report_title = "Test Books - FY 86";
  c.system_id = "AB";
  c.first_month = Number::from_int(first_month);
  c.condensed_codes = {"27", "15", "", ""};
  c.normal_codes = {"18", "", "", ""};
  c.companies = {{"01", "Alpha Manufacturing"}, {"02", "Bayside Services"}};
  return c;
}

MemoryFileSystem books_of(const books::ControlFile& c, const books::MasterFile& master) {
  MemoryFileSystem fs;
  books::Parameters p;
  p.highest_drive = "C";
  p.password_gate_off = "YES";
  fs.put("SOFFSET", books::parameter_file(p));
  fs.put("GCTL86AB", books::control_file(c));
  fs.put("GLMS86AB", books::master_file(master));
  return fs;
}

// A whole run: menu choice, balances answer, type answer, Enter for the printer; with
// `exported`, the report's export goes there too.
ProgramResult run_report(MemoryFileSystem& fs, std::string_view menu, std::string_view balances,
                         std::string_view type, test::RecordingTableSink* exported = nullptr) {
  std::string keys(kToMenu);
  keys.append(menu).append("\r").append(balances).append("\r").append(type).append("\r\r");
  if (exported != nullptr) {
    return test::run_program_for_test(profile(), main_line, fs, keys, {}, *exported);
  }
  return test::run_program_for_test(profile(), main_line, fs, keys);
}

// The printer's lines, without their CR LF.
std::vector<std::string> lines_of(const std::string& printer) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < printer.size()) {
    size_t end = printer.find("\r\n", start);
    if (end == std::string::npos) end = printer.size();
    lines.push_back(printer.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool starts_with(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// ---- Whole reports against their golden files ----

// Company and center breaks, centers 100 and 0000100 kept apart, 0000000 left out and 0
// printed, a company that has no name.
books::MasterFile breaks_chart() {
  books::MasterFile master;
  master.accounts = {account("02", "0000100", "4100", "Bayside Rent", 500, 480, 20),
                     account("01", "0000100", "5000", "Office Supplies", 100, 95, 10),
                     account("01", "100", "5010", "Postage", 50, 55),
                     account("01", "0000000", "5020", "Closed Center", 999, 999),
                     account("01", "0", "5030", "Center Zero", 10, 9),
                     account("01", "0000200", "6000", "Travel", 300, 250, 40),
                     account("07", "0000100", "7000", "No Such Company", 1, 2),
                     books::end_account()};
  return master;
}

// Credit accounts, blank records passed over, records after the end record never read, equal
// keys in the heapsort's order, rounding of cents, amounts too wide for their field, a
// description of 25 characters and more.
books::MasterFile details_chart() {
  books::MasterFile master;
  books::Account cents = account("01", "0000100", "4000", "Rounding of cents", 0, 0);
  cents.plan[0] = num("2.5");
  cents.plan[1] = num("-2.5");
  cents.plan[2] = num("1234.49");
  cents.actual[0] = num("0.5");
  cents.actual[1] = num("-0.49");
  books::Account wide = account("01", "0000100", "4010", "Too wide for the field", 0, 0);
  wide.plan[0] = num("9999999.4");
  wide.plan[1] = num("9999999.5");
  wide.plan[2] = num("-999999.4");
  wide.plan[3] = num("-999999.5");
  books::Account credit = account("01", "0000100", "4020", "Credit account", 7, 7);
  credit.drcr_flag = "C";
  master.accounts = {cents,
                     account("01", "0000100", "4030", "Equal key first in file", 1, 1),
                     books::blank_account(),
                     wide,
                     credit,
                     account("01", "100", "4030", "Equal key second in file", 2, 2),
                     account("01", "0000100", "004030", "Equal key third in file", 3, 3),
                     account("01", "0000100", "4040", "Twenty-four characters..", 4, 4),
                     account("01", "0000100", "4050", "Twenty-five characters...", 5, 5),
                     account("01", "0000100", "4060", "A description well over twenty-five", 6, 6),
                     books::end_account(),
                     account("01", "0000100", "3999", "After the end record", 8, 8)};
  return master;
}

// Two centers and two companies, one account with a remark.
books::MasterFile two_companies_chart() {
  books::MasterFile master;
  master.accounts = {account("01", "0000100", "5000", "Office Supplies", 100, 95, 10),
                     account("01", "0000200", "6000", "Travel", 300, 250, 40),
                     account("02", "0000100", "4100", "Bayside Rent", 500, 480, 20),
                     books::end_account()};
  master.accounts[0].remark = "Remark";
  return master;
}

// A chart whose record_count positions end before its end record.
books::MasterFile cut_chart() {
  books::MasterFile master;
  master.accounts = {account("01", "0000100", "5000", "Office Supplies", 100, 95, 10),
                     books::end_account()};
  master.record_count = Number::from_int(1);
  return master;
}

// A chart with no account to print.
books::MasterFile closed_center_chart() {
  books::MasterFile master;
  master.accounts = {account("01", "0000000", "5000", "Closed Center", 100, 95),
                     books::end_account()};
  return master;
}

struct GoldenCase {
  std::string name;  // of the golden file
  books::MasterFile (*master)();
  int first_month;
  std::string menu, balances, type;  // the answers
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class Spread12Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Spread12Golden, PrinterBytesMatchTheReviewedReport) {
  const GoldenCase& c = GetParam();
  MemoryFileSystem fs = books_of(control(c.first_month), c.master());
  const ProgramResult r = run_report(fs, c.menu, c.balances, c.type);
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  test::expect_golden("spread12", c.name, r.printer);
}

// The golden charts' sums in cents, checked once a row, against the additions one by one.
TEST_P(Spread12Golden, SumsInCentsMatchTheAdditionsOneByOne) {
  test::expect_sums_as_by_addition(test::summed_accounts(GetParam().master().accounts));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Spread12Golden,
    testing::Values(
        // Full size, all balances, a fiscal year from July.
        GoldenCase{"breaks-full-all", breaks_chart, 7, "1", "A", "Y"},
        // Condensed type, debit only: the credit account left out.
        GoldenCase{"details-condensed-debit", details_chart, 1, "2", "A", "N"},
        // Plan only: the description line with account and center, two-line blocks, four-line
        // totals; answers in small letters.
        GoldenCase{"plan-only-full", two_companies_chart, 7, "1", "p", "y"},
        // Both end cleanly with their totals and "End of Report"; Enter alone at the menu.
        GoldenCase{"no-end-record", cut_chart, 7, "1", "A", "Y"},
        GoldenCase{"no-accounts", closed_center_chart, 7, "", "P", "N"}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = ch == '-' ? '_' : ch;
      return name;
    });

// ---- The export ----

// The exported amounts in the order the printer shows them: an account row's twelve periods and
// total on one line; a totals row's odd periods and total, then its even periods.
std::vector<std::string> figures_in_print_order(const test::RecordingTableSink::Table& table) {
  std::vector<std::string> figures;
  const auto add = [&](const std::string& cell) {
    if (!cell.empty()) figures.push_back(cell);
  };
  for (const auto& row : table.rows) {
    const auto period = [&](size_t m) -> const std::string& {
      return row.cells[test::kFirstPeriodColumn + m];
    };
    const std::string& total = row.cells[test::kFirstPeriodColumn + 12];
    if (row.level == RowLevel::kDetail) {
      for (size_t m = 0; m < 12; ++m) add(period(m));
      add(total);
      continue;
    }
    for (size_t m = 0; m < 12; m += 2) add(period(m));
    add(total);
    for (size_t m = 1; m < 12; m += 2) add(period(m));
  }
  return figures;
}

// The export is made from the same pass: the printed bytes stay those of the reviewed report,
// every exported amount rounds to the figure printed in its place, every totals row is the
// exact sum of its rows, and the report's month headings head the period columns.
TEST_P(Spread12Golden, ExportHoldsThePrintedRowsExactly) {
  const GoldenCase& c = GetParam();
  MemoryFileSystem fs = books_of(control(c.first_month), c.master());
  test::RecordingTableSink exported;
  const ProgramResult r = run_report(fs, c.menu, c.balances, c.type, &exported);
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  test::expect_golden("spread12", c.name, r.printer);
  ASSERT_EQ(exported.tables().size(), 1u);
  EXPECT_EQ(exported.finished(), 1);
  EXPECT_EQ(exported.discarded(), 0);
  EXPECT_EQ(exported.info().title, "Test Books - FY 86");
  const test::RecordingTableSink::Table& table = exported.tables()[0];
  EXPECT_EQ(table.shape.decimals, 0);
  ASSERT_EQ(table.shape.columns.size(), test::kFirstPeriodColumn + 14);
  EXPECT_EQ(table.shape.columns[test::kFirstPeriodColumn].heading,
            c.first_month == 7 ? "Jul" : "Jan");
  test::expect_rounds_to_printed(figures_in_print_order(table), test::printed_figures(r.printer),
                                 0);
  test::expect_totals_are_sums(table);
}

// Which rows the export holds, in the printed order: the centers and companies closed by their
// totals, the company with no name in the company table, the center 0000000 left out.
TEST(Spread12Export, RowsFollowThePrintedAccountsAndBreaks) {
  MemoryFileSystem fs = books_of(control(), breaks_chart());
  test::RecordingTableSink exported;
  ASSERT_EQ(run_report(fs, "1", "P", "Y", &exported).status, 0);
  ASSERT_EQ(exported.tables().size(), 1u);
  std::vector<std::string> rows;
  for (const auto& row : exported.tables()[0].rows) {
    const auto& c = row.cells;
    rows.push_back(c[0] + "|" + c[1] + "|" + c[2] + "|" + c[3] + "|" + c[4] + "|" + c[7] + "|" +
                   c[20] + "|" + c.back());
  }
  const std::vector<std::string> expected = {
      "01|Alpha Manufacturing|0|5030|Center Zero|Plan|120|Account",
      "01|Alpha Manufacturing|0||Center totals|Plan|120|Center",
      "01|Alpha Manufacturing|0000100|5000|Office Supplies|Plan|1200|Account",
      "01|Alpha Manufacturing|0000100||Center totals|Plan|1200|Center",
      "01|Alpha Manufacturing|100|5010|Postage|Plan|600|Account",
      "01|Alpha Manufacturing|100||Center totals|Plan|600|Center",
      "01|Alpha Manufacturing|0000200|6000|Travel|Plan|3600|Account",
      "01|Alpha Manufacturing|0000200||Center totals|Plan|3600|Center",
      "01|Alpha Manufacturing|||Company totals|Plan|5520|Company",
      "02|Bayside Services|0000100|4100|Bayside Rent|Plan|6000|Account",
      "02|Bayside Services|0000100||Center totals|Plan|6000|Center",
      "02|Bayside Services|||Company totals|Plan|6000|Company",
      "07||0000100|7000|No Such Company|Plan|12|Account",
      "07||0000100||Center totals|Plan|12|Center",
      "07||||Company totals|Plan|12|Company",
      "||||Grand totals|Plan|11532|Grand"};
  EXPECT_EQ(rows, expected);
}

// The export takes FILE's place only with a whole report: a run ended at the menu, or by the
// error trap on a damaged Master file, discards it.
TEST(Spread12Export, OnlyAWholeReportIsKept) {
  {
    MemoryFileSystem fs = books_of(control(), two_companies_chart());
    test::RecordingTableSink exported;
    const ProgramResult r = test::run_program_for_test(profile(), main_line, fs,
                                                       std::string(kToMenu) + "E\r", {}, exported);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(exported.finished(), 0);
    EXPECT_EQ(exported.discarded(), 1);
  }
  {
    MemoryFileSystem fs = books_of(control(), two_companies_chart());
    const std::string master = *fs.get("GLMS86AB");
    fs.put("GLMS86AB", master.substr(0, master.size() - 40));
    test::RecordingTableSink exported;
    const ProgramResult r = run_report(fs, "1", "A", "Y", &exported);
    EXPECT_EQ(r.status, 2) << r.printer;
    EXPECT_EQ(exported.finished(), 0);
    EXPECT_EQ(exported.discarded(), 1);
  }
}

// Text cells hold the books' bytes (PC character set) as the printer gets them; the sinks
// convert them.
TEST(Spread12Export, TextKeepsTheBooksBytes) {
  books::MasterFile master = two_companies_chart();
  master.accounts[0].description = "Caf\x82 \xb3 counter";
  master.accounts[0].remark = "\x9c 5";
  MemoryFileSystem fs = books_of(control(), master);
  test::RecordingTableSink exported;
  const ProgramResult r = run_report(fs, "1", "A", "Y", &exported);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(exported.tables().size(), 1u);
  const auto& first = exported.tables()[0].rows.at(0).cells;
  EXPECT_EQ(first[4], "Caf\x82 \xb3 counter");
  EXPECT_EQ(first[5], "\x9c 5");
  EXPECT_NE(r.printer.find("Caf\x82 \xb3 counter"), std::string::npos);
}

// ---- Page geometry ----

TEST(Spread12Report, PageHoldsItsBlocksAndIsFilledToItsLength) {
  struct Case {
    std::string balances, type;
    int blocks_on_first_page;
    size_t page_length;  // printed lines from one page's title to the next one's
  };
  // Condensed pages also carry the two control code lines, which are not counted.
  const std::vector<Case> cases = {
      {"A", "Y", 7, 66}, {"P", "Y", 19, 66}, {"A", "N", 11, 87}, {"P", "N", 31, 87}};
  for (const Case& c : cases) {
    books::MasterFile master;
    for (int i = 0; i < 40; ++i) {
      master.accounts.push_back(
          account("01", "0000100", std::to_string(1000 + i), "Account", 10, 10));
    }
    master.accounts.push_back(books::end_account());
    MemoryFileSystem fs = books_of(control(1), master);
    const ProgramResult r = run_report(fs, "1", c.balances, c.type);
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.printer);
    std::vector<size_t> titles;
    int blocks = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (starts_with(lines[i], "            Summary of all")) titles.push_back(i);
      if (titles.size() == 1 && starts_with(lines[i], " Co# ")) ++blocks;
    }
    ASSERT_GE(titles.size(), 2u) << c.balances << c.type;
    EXPECT_EQ(blocks, c.blocks_on_first_page) << c.balances << c.type;
    EXPECT_EQ(titles[1] - titles[0], c.page_length) << c.balances << c.type;
  }
}

TEST(Spread12Report, GrandTotalsStartANewPageOnlyWhenThePageIsFull) {
  struct Case {
    int accounts;
    std::string type;
    int grand_totals_page;
  };
  // Plan only, one center: 4 + 2 per account + 4 + 4 lines before the grand totals.
  const std::vector<Case> cases = {{14, "Y", 1}, {15, "Y", 2}, {1, "N", 2}};
  for (const Case& c : cases) {
    books::MasterFile master;
    for (int i = 0; i < c.accounts; ++i) {
      master.accounts.push_back(
          account("01", "0000100", std::to_string(1000 + i), "Account", 10, 10));
    }
    master.accounts.push_back(books::end_account());
    MemoryFileSystem fs = books_of(control(1), master);
    const ProgramResult r = run_report(fs, "1", "P", c.type);
    ASSERT_EQ(r.status, 0);
    int page = 0;
    int grand_page = 0;
    for (const std::string& line : lines_of(r.printer)) {
      if (starts_with(line, "            Summary of all")) ++page;
      if (starts_with(line, "  Grand Totals Plan")) grand_page = page;
    }
    EXPECT_EQ(grand_page, c.grand_totals_page) << c.accounts << c.type;
  }
}

TEST(Spread12Menu, ExitEndsTheJobOnTheScreen) {
  for (const char* choice : {"E", "e"}) {
    books::MasterFile master;
    master.accounts = {books::end_account()};
    MemoryFileSystem fs = books_of(control(), master);
    const ProgramResult r =
        test::run_program_for_test(profile(), main_line, fs, std::string(kToMenu) + choice + "\r");
    EXPECT_EQ(r.status, 0) << choice;
    EXPECT_EQ(r.printer, "") << choice;
    ASSERT_GE(r.snapshots.size(), 2u);
    const std::string& menu = r.snapshots[r.snapshots.size() - 2];  // waiting for the choice
    EXPECT_EQ(test::snapshot_row(menu, 2), std::string(26, ' ') + " PROGRAM FUNCTION MENU");
    EXPECT_EQ(test::snapshot_row(menu, 4),
              std::string(11, ' ') + "---Double Entry Accounting System Option Established---");
    // The field's one position at column 40 holds the space the answer line starts with.
    EXPECT_EQ(test::snapshot_row(menu, 16), std::string(12, ' ') + "Enter your menu selection");
    EXPECT_TRUE(test::any_snapshot_contains(r, "End of job")) << choice;
    EXPECT_FALSE(test::any_snapshot_contains(r, "Opened file GLMS86AB")) << choice;
  }
}

TEST(Spread12Menu, ChoiceSetsTheTitleAndTheAccountsTaken) {
  struct Case {
    std::string choice;
    std::string_view title;
    bool credit_printed;
  };
  const std::vector<Case> cases = {
      {"1", "Summary of all Debit and Credit Chart of Accounts", true},
      {"", "Summary of all Debit and Credit Chart of Accounts", true},  // Enter alone
      {"2", "Summary of all Expense (Debit) Chart of Accounts", false},
  };
  for (const Case& c : cases) {
    books::MasterFile master;
    books::Account credit = account("01", "0000100", "4020", "Credit account", 7, 7);
    credit.drcr_flag = "C";
    master.accounts = {account("01", "0000100", "4010", "Debit account", 7, 7), credit,
                       books::end_account()};
    MemoryFileSystem fs = books_of(control(), master);
    const ProgramResult r = run_report(fs, c.choice, "A", "Y");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.printer.find(c.title), std::string::npos) << c.choice;
    EXPECT_EQ(r.printer.find("Credit account") != std::string::npos, c.credit_printed) << c.choice;
  }
}

TEST(Spread12Menu, WrongAnswersAreAskedAgain) {
  books::MasterFile master;
  master.accounts = {account("01", "0000100", "4010", "Debit account", 7, 7), books::end_account()};
  MemoryFileSystem fs = books_of(control(), master);
  std::string keys(kToMenu);
  keys += "3\r\r1\rAP\rb\ra\rx\rY\r\r";
  const ProgramResult r = test::run_program_for_test(profile(), main_line, fs, keys);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(test::any_snapshot_contains(r, "Input not on list below."));
  EXPECT_TRUE(test::any_snapshot_contains(r, "Error, try again"));
  EXPECT_NE(r.printer.find("Debit account"), std::string::npos);
}

// ---- Unattended runs ----

// Named answers are typed for their questions: the same report, and the same screens, as the
// keystrokes an operator would type; the keyboard is never read (the run has no keystrokes).
TEST(Spread12Answers, NamedAnswersPrintWhatTheirKeystrokesPrint) {
  struct Case {
    std::string menu, balances, type;  // the keystrokes
    std::string report, balances_answer, type_answer;
  };
  const std::vector<Case> cases = {
      {"1", "A", "Y", "all", "all", "full"},
      {"2", "P", "N", "debit", "plan", "condensed"},
      {"1", "p", "y", "1", "p", "y"},  // the system's own letters, as typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report + " " + c.balances_answer + " " + c.type_answer);
    MemoryFileSystem keyed_books = books_of(control(), details_chart());
    const ProgramResult keyed = run_report(keyed_books, c.menu, c.balances, c.type);
    MemoryFileSystem answered_books = books_of(control(), details_chart());
    const ProgramResult answered =
        test::run_program_for_test(profile(), main_line, answered_books, "",
                                   test::answered({{"system", "AB"},
                                                   {"year", "86"},
                                                   {"date", "12/31"},
                                                   {"report", c.report},
                                                   {"balances", c.balances_answer},
                                                   {"type", c.type_answer}}));
    EXPECT_EQ(keyed.status, 0);
    EXPECT_EQ(answered.status, 0) << test::last_snapshot(answered);
    EXPECT_FALSE(answered.printer.empty());
    EXPECT_EQ(answered.printer, keyed.printer);
    EXPECT_EQ(answered.snapshots, keyed.snapshots);
  }
}

TEST(Spread12Job, MasterFileNotFoundEndsTheJobOnTheScreen) {
  MemoryFileSystem fs = books_of(control(), books::MasterFile{});
  MemoryFileSystem without_master;
  without_master.put("SOFFSET", *fs.get("SOFFSET"));
  without_master.put("GCTL86AB", *fs.get("GCTL86AB"));
  const ProgramResult r = test::run_program_for_test(profile(), main_line, without_master,
                                                     std::string(kToMenu) + "1\r");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.printer, "");
  EXPECT_TRUE(test::any_snapshot_contains(r, "File GLMS86AB not found on your system drives."));
  EXPECT_TRUE(test::any_snapshot_contains(r, "End of job"));
}

// Two accounts with the same company, center and account number, under a header that counts a
// record more than the file holds: the sort of all four entries leaves First before Second.
TEST(Spread12Job, EqualKeysPrintInTheOrderOfTheWholeTablesSort) {
  books::MasterFile master;
  master.record_count = Number::from_int(4);
  master.accounts = {account("01", "0000100", "4010", "First", 7, 7),
                     account("01", "0000100", "4010", "Second", 8, 8), books::end_account()};
  MemoryFileSystem fs = books_of(control(), master);
  const ProgramResult r = run_report(fs, "1", "A", "Y");
  EXPECT_EQ(r.status, 0);
  const size_t first = r.printer.find("First");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, r.printer.find("Second"));
}

}  // namespace
}  // namespace tv::spread12
