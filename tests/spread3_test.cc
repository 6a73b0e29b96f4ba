// The three-month report: whole runs on books in memory (printer bytes against golden files,
// screen snapshots), and the page tests of the totals on a primed report.
//
// Golden files live in tests/golden/spread3/; run with TV_UPDATE_GOLDEN=1 to write them anew,
// then read every changed one by eye before committing it.

#include <gtest/gtest.h>

// Answers are written with designated initializers that leave the other answers at their
// defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "books_builder/books.h"
#include "framework/output.h"
#include "framework/run_state.h"
#include "framework/startup.h"
#include "host/byte_sink.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/terminal.h"
#include "records/record_file.h"
#include "spread3/menu.h"
#include "spread3/pass.h"
#include "spread3/profile.h"
#include "spread3/report.h"
#include "tests/support/accounts.h"
#include "tests/support/doubles.h"
#include "tests/support/export_check.h"
#include "tests/support/golden.h"
#include "tests/support/per_addition_sums.h"
#include "tests/support/program_harness.h"
#include "tests/support/recording_table_sink.h"
#include "tests/support/test_run.h"

namespace tv::spread3 {
namespace {

using books::num;
using test::any_snapshot_contains;
using test::ProgramResult;

// ---- books and keys ------------------------------------------------------------------------

books::Account account(std::string company, std::string center, std::string account_no,
                       std::string description, std::string flag = "D") {
  books::Account a = keyed_account(std::move(company), std::move(center), std::move(account_no),
                                   std::move(description));
  a.drcr_flag = std::move(flag);
  return a;
}

// Amounts that tell every period apart: plan p*100 + seed, actual p*10 + seed + .25,
// encumbrance seed + .5 in odd periods, for period p = 1 to 12.
books::Account with_amounts(books::Account a, int seed) {
  for (int m = 0; m < 12; ++m) {
    const int p = m + 1;
    a.plan[m] = Number::from_int(p * 100 + seed);
    a.actual[m] = Number::from_int(p * 10 + seed) + num("0.25");
    a.encumbrance[m] = p % 2 == 1 ? Number::from_int(seed) + num("0.5") : Number();
  }
  return a;
}

struct Books {
  int first_month = 1;
  std::vector<books::Company> companies{{"01", "Northwind Supply"}, {"02", "Harbor Freight Lines"}};
  std::vector<books::Account> accounts;
  bool end_record = true;
  bool master = true;
  std::optional<Number> record_count;  // the header's; by default the records written
};

MemoryFileSystem make_books(const Books& b) {
  MemoryFileSystem fs;
  books::Parameters p;
  p.highest_drive = "C";
  p.password_gate_off = "YES";
  fs.put("SOFFSET", books::parameter_file(p));
  books::ControlFile control;
  control.report_title = "FY86 DEPARTMENTAL BUDGET";
  control.system_id = "AB";
  control.first_month = Number::from_int(b.first_month);
  control.companies = b.companies;
  fs.put("GCTL86AB", books::control_file(control));
  if (b.master) {
    books::MasterFile master;
    master.accounts = b.accounts;
    master.record_count = b.record_count;
    if (b.end_record) master.accounts.push_back(books::end_account());
    fs.put("GLMS86AB", books::master_file(master));
  }
  return fs;
}

// Start-up answers: the gate-off pause, system ID, year, and the session date 3/7/86.
constexpr std::string_view kStartupKeys = "\rAB\r86\r3\r7\r\r";

struct Answers {
  std::string menu = "1";
  std::string window = "1";
  std::string balances = "A";
  std::string hard_copy = "Y";
  std::string after;  // screen pauses and the like
};

std::string keys_for(const Answers& a) {
  std::string keys(kStartupKeys);
  keys += a.menu + "\r" + a.window + "\r" + a.balances + "\r" + a.hard_copy + "\r";
  if (a.hard_copy.ends_with("Y")) keys += "\r";  // the printer is ready
  return keys + a.after;
}

ProgramResult run_report(const Books& b, std::string keys,
                         test::RecordingTableSink* exported = nullptr) {
  MemoryFileSystem fs = make_books(b);
  if (exported != nullptr) {
    return test::run_program_for_test(profile(), main_line, fs, std::move(keys), {}, *exported);
  }
  return test::run_program_for_test(profile(), main_line, fs, std::move(keys));
}

// ---- golden files ----------------------------------------------------------------------------

// ---- whole reports on the printer ------------------------------------------------------------

struct GoldenCase {
  std::string name;
  std::function<Books()> books;
  Answers answers;
};

Books worked_block() {
  books::Account a = account("01", "0000100", "512000", "Office supplies");
  a.plan.fill(Number::from_int(1000));
  a.actual[0] = Number::from_int(250);
  a.actual[1] = Number::from_int(1300);
  Books b;
  b.accounts = {a};
  return b;
}

// Out of file order; two centers and a left-out center in company 01, a credit account, a
// center "0" that stays, a blank record, and company 02 on its own page.
Books mixed_chart(int first_month) {
  Books b;
  b.first_month = first_month;
  b.accounts = {
      with_amounts(account("02", "100", "4100", "Freight in"), 1),
      with_amounts(account("01", "0000200", "5000", "Travel"), 2),
      books::blank_account(),
      with_amounts(account("01", "0000100", "6100", "Postage"), 3),
      with_amounts(account("01", "0000000", "7000", "Suspense (left out)"), 4),
      with_amounts(account("01", "0000100", "4000", "Sales", "C"), 5),
      with_amounts(account("01", "0", "1000", "Petty cash"), 6),
  };
  return b;
}

// Debit accounts only: a credit account with its own center between two debit accounts of one
// center causes no totals; a flag other than "C" stays in the report.
Books debit_only_chart() {
  Books b;
  b.first_month = 10;
  b.accounts = {
      with_amounts(account("01", "0000100", "5100", "Rent"), 1),
      with_amounts(account("01", "0000150", "4100", "Grant income", "C"), 2),
      with_amounts(account("01", "0000200", "5200", "Utilities"), 3),
      with_amounts(account("01", "0000200", "5300", "Repairs", "X"), 4),
  };
  return b;
}

// `n` accounts of company 01, center 0000100.
std::vector<books::Account> one_center(int n, std::string company = "01",
                                       std::string center = "0000100") {
  std::vector<books::Account> accounts;
  for (int i = 1; i <= n; ++i) {
    accounts.push_back(with_amounts(
        account(company, center, std::to_string(500000 + i), "Account " + std::to_string(i)), i));
  }
  return accounts;
}

Books chart_of(std::vector<books::Account> accounts) {
  Books b;
  b.accounts = std::move(accounts);
  return b;
}

// Five blocks and the center totals leave 43 lines; the company totals take the page to 52 and
// still only one new page begins, headed by company 02.
Books company_totals_overfill() {
  std::vector<books::Account> accounts = one_center(5);
  accounts.push_back(with_amounts(account("02", "0000100", "600000", "Other company"), 9));
  return chart_of(accounts);
}

// Eight blocks fill the page to 52: the center totals of the change to company 02 find it full
// and begin a page headed by the last company printed (01). Company 02's four blocks and
// totals leave 46 lines, so the grand totals still go on its page, overfill it and are
// followed by a page of their own before "End of Report".
Books totals_find_full_page() {
  std::vector<books::Account> accounts = one_center(8);
  for (books::Account& a : one_center(4, "02", "0000300")) accounts.push_back(a);
  return chart_of(accounts);
}

Books half_cents() {
  std::vector<books::Account> accounts;
  for (int i = 1; i <= 3; ++i) {
    books::Account a = account("01", "0000100", std::to_string(100 + i), "Half cent");
    a.plan[0] = num("0.005");
    a.actual[1] = num("-2.345");
    accounts.push_back(a);
  }
  return chart_of(accounts);
}

// Amounts at the edge of "########.##", texts longer than their places, short key fields.
Books edges() {
  Books b;
  b.companies = {{"5", "A company name of thirty-one ch"}, {"12", "Twelve"}};
  books::Account a = account("5", "0000100", "1", "A description of thirty characters");
  a.plan[0] = num("12345678");      // fills the field exactly
  a.plan[1] = num("123456789");     // nine integer digits: overflow
  a.plan[2] = num("-12345678");     // eight digits and a minus: overflow
  a.actual[0] = num("-1234567.5");  // seven digits and a minus: fits
  books::Account b2 = account("123", "123456789", "1234567", "Cut fields");
  b2.plan[0] = num("-0.5");
  b.accounts = {a, b2};
  return b;
}

Books no_account_qualifies() {
  Books b;
  b.accounts = {account("01", "0000000", "1", "Left out"), books::blank_account()};
  return b;
}

// A Master file of its header alone (record_count 0): the sorted pass has nothing to hand over.
Books empty_chart() {
  Books b;
  b.end_record = false;
  return b;
}

Books no_end_record() {
  Books b = chart_of(one_center(2));
  b.end_record = false;
  return b;
}

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class Spread3Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Spread3Golden, PrinterBytesMatchTheReviewedReport) {
  const GoldenCase& c = GetParam();
  const ProgramResult r = run_report(c.books(), keys_for(c.answers));
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  test::expect_golden("spread3", c.name, r.printer);
}

// The golden charts' sums in cents, checked once a row, against the additions one by one.
TEST_P(Spread3Golden, SumsInCentsMatchTheAdditionsOneByOne) {
  test::expect_sums_as_by_addition(test::summed_accounts(GetParam().books().accounts));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Spread3Golden,
    testing::Values(
        GoldenCase{"worked_block", worked_block, {}},
        GoldenCase{"window4_fiscal7_plan_only",
                   [] { return mixed_chart(7); },
                   {.window = "4", .balances = "P"}},
        GoldenCase{"window1_fiscal1_all_balances", [] { return mixed_chart(1); }, {}},
        GoldenCase{"window10_fiscal10_debit_only", debit_only_chart, {.menu = "2", .window = "10"}},
        GoldenCase{"page_of_eight_blocks", [] { return chart_of(one_center(9)); }, {}},
        GoldenCase{"page_of_fifteen_plan_blocks",
                   [] { return chart_of(one_center(16)); },
                   {.balances = "P"}},
        GoldenCase{"company_totals_overfill", company_totals_overfill, {}},
        GoldenCase{"totals_find_full_page", totals_find_full_page, {}},
        GoldenCase{"half_cents", half_cents, {}}, GoldenCase{"edges", edges, {}},
        GoldenCase{"no_account_qualifies", no_account_qualifies, {}},
        GoldenCase{"no_end_record", no_end_record, {}},
        GoldenCase{"empty_chart", empty_chart, {.balances = "P"}}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// The export is made from the same pass: the printed bytes stay those of the reviewed report,
// every exported amount rounds to the cent printed in its place (a window month's, or its
// three-month sum), every totals row is the exact sum of its rows, and the window's months head
// the period columns.
TEST_P(Spread3Golden, ExportHoldsThePrintedRowsExactly) {
  const GoldenCase& c = GetParam();
  test::RecordingTableSink exported;
  const ProgramResult r = run_report(c.books(), keys_for(c.answers), &exported);
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  test::expect_golden("spread3", c.name, r.printer);
  ASSERT_EQ(exported.tables().size(), 1u);
  EXPECT_EQ(exported.finished(), 1);
  const test::RecordingTableSink::Table& table = exported.tables()[0];
  EXPECT_EQ(table.shape.decimals, 2);
  ASSERT_EQ(table.shape.columns.size(), test::kFirstPeriodColumn + 5);
  for (size_t m = 0; m < 3; ++m) {
    const std::string& month = table.shape.columns[test::kFirstPeriodColumn + m].heading;
    EXPECT_NE(r.printer.find("---" + month + "---"), std::string::npos) << month;
  }
  std::vector<std::string> figures;
  for (const auto& row : table.rows) {
    for (size_t c = test::kFirstPeriodColumn; c < test::kFirstPeriodColumn + 4; ++c) {
      figures.push_back(row.cells[c]);
    }
  }
  test::expect_rounds_to_printed(figures, test::printed_figures(r.printer), 2);
  test::expect_totals_are_sums(table);
}

// A report seen on the screen is exported too; a run that ends at the menu keeps no export.
TEST(Spread3Export, ScreenReportIsExportedAndMenuExitIsNot) {
  test::RecordingTableSink shown;
  const ProgramResult r =
      run_report(worked_block(), keys_for({.hard_copy = "N", .after = "\r\r\r"}), &shown);
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  EXPECT_EQ(shown.finished(), 1);
  ASSERT_EQ(shown.tables().size(), 1u);
  EXPECT_EQ(shown.tables()[0].rows.size(), 4u + 4u * 3u);  // the block and three totals blocks

  test::RecordingTableSink none;
  const ProgramResult ended = run_report(worked_block(), std::string(kStartupKeys) + "E\r", &none);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(none.finished(), 0);
  EXPECT_EQ(none.discarded(), 1);
}

// ---- the screen listing ------------------------------------------------------------------

// The screen shown at the first page-end pause of a screen listing, or null if none.
const std::string* first_pause_screen(const ProgramResult& r) {
  for (const std::string& s : r.snapshots) {
    if (s.find("Press 'return' to continue") != std::string::npos) return &s;
  }
  return nullptr;
}

TEST(Spread3Report, ScreenListingPausesAfterAFullScreenAndPrintsNothing) {
  // All balances: three blocks fill a screen (22 lines); the fourth comes after the pause.
  const ProgramResult r =
      run_report(chart_of(one_center(4)), keys_for({.hard_copy = "N", .after = "\r\r"}));
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  EXPECT_EQ(r.printer, "");

  const std::string* first_pause = first_pause_screen(r);
  ASSERT_NE(first_pause, nullptr);
  EXPECT_NE(first_pause->find("Account 3"), std::string::npos) << *first_pause;
  EXPECT_EQ(first_pause->find("Account 4"), std::string::npos) << *first_pause;
  // With the screen chosen the progress line is not shown once the questions are answered.
  EXPECT_EQ(first_pause->find("Read sorted record"), std::string::npos) << *first_pause;
  EXPECT_NE(test::last_snapshot(r).find("End of Report"), std::string::npos);
  EXPECT_NE(test::last_snapshot(r).find("End of job"), std::string::npos);
}

// ---- unattended runs ------------------------------------------------------------------------

// Named answers are typed for their questions: the same printer bytes and screens as the
// keystrokes; the screen pages of a listing on the screen pass by themselves.
TEST(Spread3Answers, NamedAnswersPrintAndShowWhatTheirKeystrokesDo) {
  struct Case {
    std::function<Books()> books;
    Answers keys;
    std::string report, window, balances, output;
  };
  const std::vector<Case> cases = {
      {[] { return mixed_chart(7); },
       {.window = "4", .balances = "P"},
       "all",
       "4",
       "plan",
       "printer"},
      {debit_only_chart, {.menu = "2", .window = "10"}, "debit", "10", "all", "printer"},
      {[] { return mixed_chart(7); }, {.window = "12"}, "1", "12", "A", "Y"},  // 12 takes 10
      {[] { return chart_of(one_center(4)); },
       {.hard_copy = "N", .after = "\r\r"},
       "all",
       "1",
       "all",
       "screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report + " " + c.window + " " + c.balances + " " + c.output);
    const ProgramResult keyed = run_report(c.books(), keys_for(c.keys));
    MemoryFileSystem fs = make_books(c.books());
    const ProgramResult answered =
        test::run_program_for_test(profile(), main_line, fs, "",
                                   test::answered({{"system", "AB"},
                                                   {"year", "86"},
                                                   {"date", "1986-03-07"},
                                                   {"report", c.report},
                                                   {"window", c.window},
                                                   {"balances", c.balances},
                                                   {"output", c.output}}));
    EXPECT_EQ(keyed.status, 0);
    EXPECT_EQ(answered.status, 0) << test::last_snapshot(answered);
    EXPECT_EQ(answered.printer, keyed.printer);
    EXPECT_EQ(answered.snapshots, keyed.snapshots);
  }
}

TEST(Spread3Report, HardCopyKeepsTheProgressLineOnTheScreen) {
  // Two accounts and the end record: the end record is the third entry of the sorted table.
  const ProgramResult r = run_report(chart_of(one_center(2)), keys_for({}));
  EXPECT_EQ(r.status, 0);
  const std::string& last = test::last_snapshot(r);
  EXPECT_EQ(test::snapshot_row(last, 23), "       Read sorted record  3  into memory.") << last;
  EXPECT_EQ(last.find("End of"), std::string::npos) << last;
}

TEST(Spread3Report, PlanOnlyScreenHoldsSixBlocks) {
  const ProgramResult r = run_report(chart_of(one_center(7)),
                                     keys_for({.balances = "P", .hard_copy = "N", .after = "\r"}));
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  const std::string* first_pause = first_pause_screen(r);
  ASSERT_NE(first_pause, nullptr);
  EXPECT_NE(first_pause->find("Account 6"), std::string::npos) << *first_pause;
  EXPECT_EQ(first_pause->find("Account 7"), std::string::npos) << *first_pause;
}

// ---- menu and run questions ----------------------------------------------------------------

TEST(Spread3Menu, ExitEndsTheJobWithoutAReport) {
  MemoryFileSystem fs = make_books(worked_block());
  const ProgramResult r =
      test::run_program_for_test(profile(), main_line, fs, std::string(kStartupKeys) + "e\r");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.printer, "");
  EXPECT_NE(test::last_snapshot(r).find("End of job"), std::string::npos);
  EXPECT_FALSE(any_snapshot_contains(r, "Process in Progress"));
}

TEST(Spread3Menu, RefusedRepliesAreAskedAgain) {
  // "3" is no choice, "1x" is choice 1; a window below 1, a balances reply and a hard-copy
  // reply that are not on offer are each refused once.
  const ProgramResult r = run_report(
      worked_block(),
      keys_for({.menu = "3\r1x", .window = "0\r1", .balances = "x\rA", .hard_copy = "q\rY"}));
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  EXPECT_TRUE(any_snapshot_contains(r, "Error, try again"));
  EXPECT_NE(r.printer.find("Summary of all Debit and Credit Chart of Accounts"), std::string::npos);
  EXPECT_NE(r.printer.find("---Jan---"), std::string::npos);
}

TEST(Spread3Menu, WindowListShowsTheFiscalMonths) {
  Books b = worked_block();
  b.first_month = 10;
  const ProgramResult r = run_report(b, keys_for({}));
  bool seen = false;
  for (const std::string& s : r.snapshots) {
    if (s.find("3 month report 'window' selection:") == std::string::npos) continue;
    seen = true;
    EXPECT_NE(s.find(std::string(28, ' ') + "1  = Oct\n"), std::string::npos) << s;
    EXPECT_NE(s.find(std::string(28, ' ') + "4  = Jan\n"), std::string::npos) << s;
    EXPECT_NE(s.find(std::string(28, ' ') + "12 = Sep\n"), std::string::npos) << s;
  }
  EXPECT_TRUE(seen);
}

struct WindowCase {
  std::string reply;
  int first_month;
  std::string heads;  // the window months of the page header
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << "reply " << c.reply << ", first month " << c.first_month;
}

class Spread3Window : public testing::TestWithParam<WindowCase> {};

TEST_P(Spread3Window, ReplyChoosesTheWindow) {
  const WindowCase& c = GetParam();
  Books b = worked_block();
  b.first_month = c.first_month;
  const ProgramResult r = run_report(b, keys_for({.window = c.reply}));
  EXPECT_EQ(r.status, 0) << test::last_snapshot(r);
  EXPECT_NE(r.printer.find(c.heads), std::string::npos) << r.printer;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Spread3Window,
    testing::Values(WindowCase{"11", 1, "---Oct---    ---Nov---    ---Dec---"},
                    WindowCase{"12", 1, "---Oct---    ---Nov---    ---Dec---"},
                    WindowCase{"2.5", 1, "---Mar---    ---Apr---    ---May---"},
                    WindowCase{"1.4", 1, "---Jan---    ---Feb---    ---Mar---"},
                    WindowCase{"2", 10, "---Nov---    ---Dec---    ---Jan---"},
                    WindowCase{"10", 7, "---Apr---    ---May---    ---Jun---"}),
    [](const testing::TestParamInfo<WindowCase>& info) {
      std::string name =
          "reply_" + info.param.reply + "_first_month_" + std::to_string(info.param.first_month);
      for (char& c : name) c = c == '.' ? '_' : c;
      return name;
    });

TEST(Spread3Menu, MasterFileNotFoundEndsTheJob) {
  Books b = worked_block();
  b.master = false;
  const ProgramResult r = run_report(b, std::string(kStartupKeys) + "1\r");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.printer, "");
  const std::string& last = test::last_snapshot(r);
  EXPECT_NE(last.find("File GLMS86AB not found on your system drives."), std::string::npos) << last;
  EXPECT_NE(last.find("End of job"), std::string::npos) << last;
  EXPECT_EQ(last.find("Error "), std::string::npos) << last;
}

// Two accounts with the same key under a header that counts a record more than the file holds:
// the sort of all four entries leaves First before Second.
TEST(Spread3Menu, EqualKeysPrintInTheOrderOfTheWholeTablesSort) {
  Books b = chart_of({with_amounts(account("01", "0000100", "4010", "First"), 1),
                      with_amounts(account("01", "0000100", "4010", "Second"), 2)});
  b.record_count = Number::from_int(4);
  const ProgramResult r = run_report(b, keys_for({}));
  EXPECT_EQ(r.status, 0);
  const size_t first = r.printer.find("First");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, r.printer.find("Second"));
}

// ---- page tests of the totals on a primed report ---------------------------------------------

// A run on the printer at the end of its report: the report is primed with a page already
// begun and `line_count` counted lines, the last account printed was of company 01.
struct PrimedReport {
  explicit PrimedReport(BalanceMode mode, int line_count) {
    report.heading.run_date = "3/7/86";
    report.hard_copy = true;
    report.page_size = 48;
    report.balance_mode = mode;
    report.heading.month_heading = fiscal_month_names(Number::from_int(1));
    report.page_number = 1;
    report.line_count = line_count;
  }

  void end_report() {
    run.out.select_printer();
    WindowPass pass(run, report);
    pass.end_of_pass({.number = "01", .name = "Northwind Supply"}, ledger::ChartEnd::kEndRecord);
  }

  // What the printer shows, as a sequence of events: "page" for a page header, and the
  // labels of the totals blocks.
  std::vector<std::string> events() const {
    std::vector<std::string> seen;
    std::istringstream lines(printer.bytes());
    std::string line;
    while (std::getline(lines, line)) {
      if (line.starts_with("\x1d\x1f")) seen.push_back("page");
      if (line.starts_with(" Center Totals")) seen.push_back("center");
      if (line.starts_with("Company Totals")) seen.push_back("company");
      if (line.starts_with("  Grand Totals")) seen.push_back("grand");
      if (line.starts_with("End of Report")) seen.push_back("end");
    }
    return seen;
  }

  test::TestRun host{profile(), ""};
  StringSink& printer = host.printer;
  Run& run = host.run;
  ThreeMonthReport report;
};

struct PageTestCase {
  BalanceMode mode;
  int line_count;
  std::vector<std::string> events;
};

void PrintTo(const PageTestCase& c, std::ostream* os) {
  *os << (c.mode == BalanceMode::kPlanOnly ? "plan only, " : "all balances, ") << c.line_count
      << " lines";
}

class Spread3PageTests : public testing::TestWithParam<PageTestCase> {};

TEST_P(Spread3PageTests, TotalsAtTheEndBeginPagesAsCounted) {
  const PageTestCase& c = GetParam();
  PrimedReport p(c.mode, c.line_count);
  p.end_report();
  EXPECT_EQ(p.events(), c.events);
}

using Ev = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Counts, Spread3PageTests,
    testing::Values(
        // Center and company totals met with exactly 48 lines stay on the page; the company
        // totals then leave 51 and their closing check begins the grand totals' page.
        PageTestCase{BalanceMode::kPlanOnly, 48, Ev{"center", "page", "company", "grand", "end"}},
        // The company totals leave exactly 48: the grand totals alone begin a new page.
        PageTestCase{BalanceMode::kPlanOnly, 42, Ev{"center", "company", "page", "grand", "end"}},
        // 49 is a full page for every kind of totals.
        PageTestCase{BalanceMode::kPlanOnly, 49, Ev{"page", "center", "company", "grand", "end"}},
        PageTestCase{BalanceMode::kAllBalances, 40,
                     Ev{"center", "page", "company", "grand", "end"}}),
    [](const testing::TestParamInfo<PageTestCase>& info) {
      return std::string(info.param.mode == BalanceMode::kPlanOnly ? "plan_only_" : "all_") +
             std::to_string(info.param.line_count) + "_lines";
    });

TEST(Spread3Totals, GrandTotalsPageShowsTheLastPrintedCompany) {
  PrimedReport p(BalanceMode::kPlanOnly, 42);
  p.end_report();
  const std::string& bytes = p.printer.bytes();
  const size_t page = bytes.find("\x1d\x1f");
  ASSERT_NE(page, std::string::npos);
  // 42 + 6 = 48 counted lines: after the company totals' separator, 16 empty lines (48 up to
  // 63) end the page.
  std::string page_end = "-\r\n";
  for (int i = 0; i < 16; ++i) page_end += "\r\n";
  ASSERT_GE(page, page_end.size());
  EXPECT_EQ(bytes.substr(page - page_end.size(), page_end.size()), page_end);
  EXPECT_NE(bytes.find("Company No. 01 Northwind Supply", page), std::string::npos);
}

}  // namespace
}  // namespace tv::spread3
