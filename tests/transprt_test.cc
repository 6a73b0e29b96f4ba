// The transaction listing end to end: the function menu, the selection, the record reader and
// the paged listing, run in-process on memory books with scripted keys, and the listing's layout
// alone on an Output. Whole printouts are compared with golden printer files
// (TV_UPDATE_GOLDEN=1 rewrites them; read each one before committing it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "books_builder/books.h"
#include "documents/table_sink.h"
#include "framework/run_state.h"
#include "ledger/listing_writer.h"
#include "tests/support/doubles.h"
#include "tests/support/golden.h"
#include "tests/support/program_harness.h"
#include "tests/support/recording_table_sink.h"
#include "transprt/layout.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

namespace tv::transprt {
namespace {

using books::num;
using books::Transaction;
using books::TransactionFile;
using test::any_snapshot_contains;
using test::last_snapshot;
using test::ProgramResult;
using test::snapshot_row;

// The run values the start-up would leave (system AB, year 86, run date 3/7/86), then the
// program's own part. The books' first fiscal month and accounting option are parameters so
// that a table of cases can pick its main line.
template <int kFirstMonth, char kAccountingOption>
int listing_main_line(Run& run) {
  run.system_id = "AB";
  run.year_text = "86";
  run.system_year = Number::from_int(86);
  run.run_date = "3/7/86";
  run.control.first_month = Number::from_int(kFirstMonth);
  run.control.accounting_option = std::string(1, kAccountingOption);
  run.fill_line = std::string(77, '.');
  run.blank_line = std::string(77, ' ');
  run.bell = "\a";
  return run_function_menu(run);
}

constexpr MainLine kJanuaryBooks = &listing_main_line<1, 'D'>;

// Keys from the function menu to the listing: entry 1, month 1, file 1, then the two answers
// and, for a hard copy, the printer-ready Enter.
std::string listing_keys(bool hard_copy, bool entry_dates) {
  std::string keys = "1\n1\n1\n";
  keys += hard_copy ? "Y\n" : "N\n";
  keys += entry_dates ? "Y\n" : "N\n";
  if (hard_copy) keys += "\n";
  return keys;
}

Transaction tx(std::string type, std::string account, std::string_view amount,
               std::string description, std::string center, std::string company, std::string drcr,
               std::string entry_date = "") {
  Transaction t;
  t.entry_type = std::move(type);
  t.account_no = std::move(account);
  t.amount = num(amount);
  t.description = std::move(description);
  t.center = std::move(center);
  t.company_no = std::move(company);
  t.drcr_code = std::move(drcr);
  t.posting_code = "P1";
  t.date = "JAN";
  t.entry_date = std::move(entry_date);
  return t;
}

// A record the listing passes over: no company number.
Transaction skipped() {
  return tx("A", "59000000", "999", "NO COMPANY", "100", "", "D");
}

std::string file_bytes(std::vector<Transaction> records) {
  TransactionFile file;
  file.header.texts = {"JAN86AB1", "TRANSACTIONS", "AB", "86"};
  file.records = std::move(records);
  return books::transaction_file(file);
}

ProgramResult run_listing_of(const std::string& file, const std::string& keys,
                             MainLine main_line = kJanuaryBooks,
                             test::RecordingTableSink* exported = nullptr) {
  MemoryFileSystem fs;
  fs.put("JAN86AB1", file);
  if (exported != nullptr) {
    return test::run_program_for_test(profile(), main_line, fs, keys, {}, *exported);
  }
  return test::run_program_for_test(profile(), main_line, fs, keys);
}

// The printer bytes of a hard-copy listing, checked to have ended normally.
std::string printout(const std::string& file, bool entry_dates = false) {
  const ProgramResult result = run_listing_of(file, listing_keys(true, entry_dates) + "E\n");
  EXPECT_EQ(result.status, 0) << last_snapshot(result);
  return result.printer;
}

size_t count_of(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// ---- Whole printouts ----

// Center and company breaks, skipped records and every totals category.
std::string breaks_and_categories() {
  return file_bytes({
      tx("E", "51000100", "100", "RENT", "100", "001", "D"),
      tx("A", "51000200", "50.5", "POWER", "100", "001", "D"),
      skipped(),
      tx("E", "51000300", "25", "WATER", "200", "001", "C"),
      tx("X", "51000310", "3", "ODD TYPE DEBIT", "200", "001", "D"),
      tx("A", "51000320", "4", "NO DRCR CODE", "200", "001", ""),
      tx("A", "51000400", "12.25", "PHONE", "200", "001", "C"),
      tx("E", "52000100", "300", "SAME CENTER NEW CO", "200", "002", "D"),
      skipped(),
      tx("E", "52000200", "7", "TRUCK", "200", "002", "C"),
      books::end_transaction("A", "C", num("2")),
  });
}

// Skipped records at the start make the first transaction a break.
std::string skipped_at_start() {
  return file_bytes({
      skipped(),
      skipped(),
      tx("E", "51000100", "100", "RENT", "100", "001", "D"),
      tx("A", "51000200", "-20", "REFUND", "100", "001", "C"),
      books::end_transaction(),
  });
}

// Text fields are cut to their print widths: account 8, description 23 (18 beside an entry
// date), entry date 5, company 3, center 7. Entry dates are printed only where a record holds
// one; without them the description stands whole.
std::string entry_date_records() {
  return file_bytes({
      tx("E", "51000100", "100", "DESCRIPTION OF 23 CHARS", "100", "001", "D", "1/2"),
      tx("A", "51000200", "50.5", "DESCRIPTION OF 23 CHARS", "100", "001", "D", ""),
      tx("A", "51000300", "12", "DESCRIPTION OF 24 CHARS!", "100", "001", "C", "12/31/86"),
      tx("A", "510004009", "1", "CUT FIELDS", "1000000X", "0012", "C", "1/3"),
      books::end_transaction(),
  });
}

// 150 transactions of one center: 51 to a page, 11 empty lines after each full page; on the
// third page the last blocks push the line count past 56, so the grand totals follow a fresh
// page header.
std::string several_pages() {
  std::vector<Transaction> records;
  for (int i = 0; i < 150; ++i) {
    records.push_back(tx(i % 2 == 0 ? "E" : "A", std::to_string(51000000 + i),
                         std::to_string(i) + ".01", "ITEM " + std::to_string(i), "100", "001",
                         i % 3 == 0 ? "C" : "D"));
  }
  records.push_back(books::end_transaction());
  return file_bytes(records);
}

// Record numbers of 1000 and more overflow "###", amounts of 100,000,000 and more (or of
// eight digits and a sign) overflow "########.##"; a totals value whose printed form is longer
// than 8 characters pushes the credit text onto a line of its own at column 46.
std::string overflow_and_long_totals() {
  std::vector<Transaction> records(998, skipped());  // records 2 to 999
  records.push_back(tx("E", "51000100", "123456789.5", "BIG", "100", "001", "D"));
  records.push_back(tx("A", "51000200", "-12345678", "BIG CREDIT", "100", "001", "C"));
  records.push_back(tx("E", "51000300", "1234.56", "NINE WIDE", "200", "001", "D"));
  records.push_back(tx("A", "51000400", "123.45", "EIGHT WIDE", "300", "001", "D"));
  records.push_back(tx("A", "51000500", "1", "LAST", "400", "001", "D"));
  records.push_back(books::end_transaction());
  return file_bytes(records);
}

// A file ending without an end record closes its totals with a note; a record the file ends
// in is not listed.
std::string no_end_record() {
  const std::string file = file_bytes({
      tx("E", "51000100", "100", "RENT", "100", "001", "D"),
      tx("A", "51000200", "50.5", "POWER", "200", "001", "D"),
  });
  return file + file.substr(87, 40);
}

struct GoldenCase {
  std::string name;  // of the golden file
  std::string (*file)();
  bool entry_dates;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class TransprtGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(TransprtGolden, PrinterBytesMatchTheReviewedListing) {
  const GoldenCase& c = GetParam();
  test::expect_golden("transprt", c.name, printout(c.file(), c.entry_dates));
}

// A printer that takes its bytes by write() alone, as the screen does: the listing sends its
// lines by the output's general path.
class WriteOnlyPrinter : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A printer that gives room, as the printer file does, and counts the pieces laid out in it.
class RoomPrinter : public BufferSink {
 public:
  void commit(size_t used) override {
    ++commits;
    BufferSink::commit(used);
  }
  int commits = 0;
};

// A hard-copy listing run on `printer`, checked to have ended normally.
void print_listing_on(ByteSink& printer, const std::string& file, bool entry_dates) {
  MemoryFileSystem fs;
  fs.put("JAN86AB1", file);
  ScriptedKeys terminal(listing_keys(true, entry_dates) + "E\n");
  const HostSettings settings;
  EXPECT_EQ(run_program_on(profile(), HostParts{terminal, fs, printer, settings}, kJanuaryBooks),
            0);
}

// The printer gets the same bytes whether the detail lines and totals blocks are laid out
// straight in its buffer or sent item by item as on the screen.
TEST_P(TransprtGolden, StraightAndGeneralPathsPrintTheSameBytes) {
  const GoldenCase& c = GetParam();
  RoomPrinter straight;
  WriteOnlyPrinter general;
  print_listing_on(straight, c.file(), c.entry_dates);
  print_listing_on(general, c.file(), c.entry_dates);
  EXPECT_GT(straight.commits, 0);
  EXPECT_EQ(straight.bytes(), general.bytes());
  test::expect_golden("transprt", c.name, general.bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Listings, TransprtGolden,
    testing::Values(
        // The end record as record 2: zero blocks, and its amount in the grand totals.
        GoldenCase{"empty_listing",
                   [] { return file_bytes({books::end_transaction("E", "D", num("5.25"))}); },
                   false},
        GoldenCase{"breaks_and_categories", breaks_and_categories, false},
        GoldenCase{"skipped_at_start", skipped_at_start, false},
        GoldenCase{"entry_dates", entry_date_records, true},
        GoldenCase{"entry_dates_off", entry_date_records, false},
        GoldenCase{"several_pages", several_pages, false},
        GoldenCase{"overflow_and_long_totals", overflow_and_long_totals, false},
        GoldenCase{"no_end_record", no_end_record, false}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// ---- The export ----

// The export's columns.
constexpr size_t kTypeColumn = 1;
constexpr size_t kAmountColumn = 8;
constexpr size_t kDrCrColumn = 9;
constexpr size_t kSignedColumn = 10;
constexpr size_t kFirstTotalColumn = 12;

// The amounts of the printed detail lines and the totals of the printed totals blocks, in the
// order printed (a value too wide for its field keeps its "%").
struct PrintedListing {
  std::vector<std::string> amounts;
  std::vector<std::string> totals;
};

PrintedListing printed_listing(const std::string& printer) {
  static const std::regex kDetailLine(R"(^ *(?:% ?)?\d+ .*?((?:% ?)?-?\d[\d.]*)   .{2}    \S*$)");
  static const std::regex kTotal(R"([EA]-(?:Debit|Credit) Total is: +(-?[\d.]+))");
  PrintedListing printed;
  std::istringstream in(printer);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_search(line, m, kDetailLine)) printed.amounts.push_back(m[1]);
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kTotal);
         it != std::sregex_iterator(); ++it) {
      printed.totals.push_back((*it)[1]);
    }
  }
  return printed;
}

// The totals column of a transaction: E or A by its type, debit or credit by its code; anything
// else is an actual credit.
size_t category_of(const std::vector<std::string>& cells) {
  const std::string& type = cells[kTypeColumn];
  const std::string& drcr = cells[kDrCrColumn];
  if (drcr == "D" && type == "E") return 0;
  if (drcr == "C" && type == "E") return 1;
  if (drcr == "D" && type == "A") return 2;
  return 3;
}

class TransprtExport : public testing::TestWithParam<GoldenCase> {};

// The listing's export is made from the same pass: the printed bytes stay those of the reviewed
// listing, each transaction's amount equals the amount printed on its line (exact: the listing
// shows cents) and stands again in its one totals column and signed as a debit or credit, each
// totals row holds the four totals printed in its block, and each center's and company's totals
// are the exact sums of the totals columns of the rows under them.
TEST_P(TransprtExport, ExportHoldsThePrintedListingExactly) {
  const GoldenCase& c = GetParam();
  test::RecordingTableSink exported;
  const ProgramResult result =
      run_listing_of(c.file(), listing_keys(true, c.entry_dates) + "E\n", kJanuaryBooks, &exported);
  EXPECT_EQ(result.status, 0) << last_snapshot(result);
  test::expect_golden("transprt", c.name, result.printer);
  EXPECT_EQ(exported.finished(), 1);
  ASSERT_EQ(exported.tables().size(), 1u);
  const test::RecordingTableSink::Table& table = exported.tables()[0];
  EXPECT_EQ(table.shape.name, "JAN86-1");
  EXPECT_EQ(table.shape.name_heading, "Listing");
  EXPECT_EQ(table.shape.decimals, 2);

  const PrintedListing printed = printed_listing(result.printer);
  std::vector<std::string> amounts;
  std::vector<std::string> totals;
  // The sums of the rows under each level not yet closed: [level][category].
  std::array<std::array<Number, 4>, 4> open{};
  for (const auto& row : table.rows) {
    ASSERT_EQ(row.cells.size(), table.shape.columns.size());
    const auto level = static_cast<size_t>(row.level);
    if (row.level == RowLevel::kDetail) {
      const std::string& amount = row.cells[kAmountColumn];
      amounts.push_back(amount);
      const size_t category = category_of(row.cells);
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(row.cells[kFirstTotalColumn + k], k == category ? amount : "") << amount;
        if (k == category) open[level][k] += Number::parse(row.cells[kFirstTotalColumn + k]);
      }
      const bool debit = category == 0 || category == 2;
      EXPECT_EQ(Number::parse(row.cells[kSignedColumn]),
                debit ? Number::parse(amount) : -Number::parse(amount));
      EXPECT_EQ(row.cells.back(), "Transaction");
      continue;
    }
    for (size_t k = 0; k < 4; ++k) {
      const Number total = Number::parse(row.cells[kFirstTotalColumn + k]);
      totals.push_back(row.cells[kFirstTotalColumn + k]);
      // The grand totals also hold the end record's amount, as printed.
      if (row.level != RowLevel::kGrandTotal) {
        EXPECT_EQ(total, open[level + 1][k]) << row.cells.back() << " totals, column " << k;
      }
      open[level][k] += total;
      open[level + 1][k] = Number();
    }
  }
  ASSERT_EQ(amounts.size(), printed.amounts.size());
  for (size_t i = 0; i < amounts.size(); ++i) {
    const std::string& shown = printed.amounts[i];
    EXPECT_EQ(Number::parse(amounts[i]), Number::parse(shown[0] == '%' ? shown.substr(1) : shown))
        << "transaction " << i;
  }
  ASSERT_EQ(totals.size(), printed.totals.size());
  for (size_t i = 0; i < totals.size(); ++i) {
    EXPECT_EQ(Number::parse(totals[i]), Number::parse(printed.totals[i])) << "total " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, TransprtExport,
    testing::Values(GoldenCase{"breaks_and_categories", breaks_and_categories, false},
                    GoldenCase{"skipped_at_start", skipped_at_start, false},
                    GoldenCase{"entry_dates_off", entry_date_records, false},
                    GoldenCase{"overflow_and_long_totals", overflow_and_long_totals, false},
                    GoldenCase{"no_end_record", no_end_record, false}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// Each row holds the fields the detail line prints and the entry date even when the listing
// leaves it off; the levels name the blocks; the grand totals are the company's and the end
// record's amount.
TEST(TransprtExportRows, EveryFieldAndTheEntryDate) {
  const std::string file = file_bytes({
      tx("E", "51000100", "100.05", "RENT \x82", "100", "001", "D", "1/2"),
      books::end_transaction("A", "C", num("2")),
  });
  test::RecordingTableSink exported;
  const ProgramResult result =
      run_listing_of(file, listing_keys(true, false) + "E\n", kJanuaryBooks, &exported);
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  ASSERT_EQ(exported.tables().size(), 1u);
  std::vector<std::string> rows;
  for (const auto& row : exported.tables()[0].rows) {
    std::string joined;
    for (const std::string& cell : row.cells) joined += cell + "|";
    rows.push_back(joined);
  }
  const std::vector<std::string> expected = {
      "2|E|1986-01-01|51000100|RENT \x82|1986-01-02|001|100|100.05|D|100.05|P1|100.05||||"
      "Transaction|",
      "||||Center totals||001|100|||||100.05|0|0|0|Center|",
      "||||Company totals||001||||||100.05|0|0|0|Company|",
      "||||Grand totals||||||||100.05|0|0|2|Grand|"};
  EXPECT_EQ(rows, expected);
}

// A month or day without a year takes it from the fiscal year, which is named by the year it
// ends in; two-digit years from 69 are of the 1900s. Anything that names no day stays text.
TEST(ListingDates, YearsFromTheFiscalYear) {
  struct YearCase {
    int system_year, first_month, month, year;
  };
  for (const YearCase& c : std::vector<YearCase>{{86, 1, 1, 1986},
                                                 {86, 1, 12, 1986},
                                                 {86, 7, 6, 1986},
                                                 {86, 7, 7, 1985},
                                                 {86, 7, 12, 1985},
                                                 {0, 10, 10, 1999},
                                                 {68, 1, 1, 2068},
                                                 {69, 1, 1, 1969}}) {
    EXPECT_EQ(ledger::calendar_year(c.system_year, c.first_month, c.month), c.year)
        << c.system_year << " " << c.first_month << " " << c.month;
  }
  struct DayCase {
    std::string text;
    std::optional<CalendarDate> month, day;  // as a transaction's month, as an entry date
  };
  const std::vector<DayCase> cases = {
      {"JAN", CalendarDate{1986, 1, 1}, std::nullopt},
      {" jul ", CalendarDate{1985, 7, 1}, std::nullopt},
      {"JANUARY", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"1/14", std::nullopt, CalendarDate{1986, 1, 14}},
      {" 07/01 ", std::nullopt, CalendarDate{1985, 7, 1}},
      {"12/31/85", std::nullopt, CalendarDate{1985, 12, 31}},
      {"2/29/1988", std::nullopt, CalendarDate{1988, 2, 29}},
      {"2/29/86", std::nullopt, std::nullopt},
      {"13/1", std::nullopt, std::nullopt},
      {"1/14/986", std::nullopt, std::nullopt},
      {"1/123", std::nullopt, std::nullopt},
      {"1/2/", std::nullopt, std::nullopt},
      {"3-4", std::nullopt, std::nullopt},
  };
  for (const DayCase& c : cases) {
    EXPECT_EQ(ledger::transaction_month(c.text, 86, 7), c.month) << c.text;
    EXPECT_EQ(ledger::entry_day(c.text, 86, 7), c.day) << c.text;
  }
}

// Two listings in one run are two tables, the same file listed twice told apart; a run the
// error trap ends keeps no export, nor does a run that lists nothing.
TEST(TransprtExportRows, ListingsAreTablesAndOnlyAWholeRunIsKept) {
  const std::string file = file_bytes({
      tx("E", "51000100", "100", "RENT", "100", "001", "D"),
      books::end_transaction(),
  });
  test::RecordingTableSink two;
  const ProgramResult listed = run_listing_of(
      file, listing_keys(true, false) + listing_keys(false, false) + "\nE\n", kJanuaryBooks, &two);
  ASSERT_EQ(listed.status, 0) << last_snapshot(listed);
  ASSERT_EQ(two.tables().size(), 2u);
  EXPECT_EQ(two.tables()[0].shape.name, "JAN86-1");
  EXPECT_EQ(two.tables()[1].shape.name, "JAN86-1-2");
  EXPECT_EQ(two.finished(), 1);

  test::RecordingTableSink trapped;
  // A record of too few fields: "RE" under the error trap.
  std::string short_record = "\"E\",0,\"51000100\",5";
  short_record += std::string(85 - short_record.size(), ' ') + "\r\n";
  const ProgramResult trap = run_listing_of(
      file_bytes({tx("E", "51000100", "100", "RENT", "100", "001", "D")}) + short_record,
      listing_keys(true, false), kJanuaryBooks, &trapped);
  EXPECT_EQ(trap.status, 2);
  ASSERT_EQ(trapped.tables().size(), 1u);
  EXPECT_EQ(trapped.finished(), 0);
  EXPECT_EQ(trapped.discarded(), 1);

  test::RecordingTableSink nothing;
  EXPECT_EQ(run_listing_of(file, "E\n", kJanuaryBooks, &nothing).status, 0);
  EXPECT_EQ(nothing.finished(), 0);
  EXPECT_EQ(nothing.discarded(), 1);
}

TEST(TransprtListing, SeveralPagesWithTheGrandTotalsAfterAFreshPageHeader) {
  const std::string printer = printout(several_pages());
  EXPECT_EQ(count_of(printer, "Page  4\r\n"), 1u);
  // A full page: the last of its 51 transactions, then 11 empty lines before the next header.
  EXPECT_NE(printer.find("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nRun Date"),
            std::string::npos);
}

TEST(TransprtListing, EmptyFileListsNothingButItsNoteAndZeroTotals) {
  const std::string printer = printout("");
  EXPECT_NE(printer.find("End of file reached without a header record\r\n   Grand Totals"),
            std::string::npos)
      << printer;
  EXPECT_EQ(printer.substr(printer.size() - 15), "End of Report\r\n");
}

// ---- Screen listing ----

// 11 transactions, then a center change (its block brings the count to 13: pause), then 13
// transactions of the new center (pause), then the closing pause after "End of Report".
TEST(TransprtListing, ScreenListingPausesAfterThirteenCountedLines) {
  std::vector<Transaction> records;
  for (int i = 0; i < 24; ++i) {
    records.push_back(tx("E", std::to_string(51000000 + i), "1", "ITEM " + std::to_string(i),
                         i < 11 ? "100" : "200", "001", "D"));
  }
  records.push_back(books::end_transaction());
  const ProgramResult result =
      run_listing_of(file_bytes(records), listing_keys(false, false) + "\n\n\nE\n");
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  EXPECT_TRUE(result.printer.empty());

  std::vector<std::string> pauses;
  for (const std::string& snapshot : result.snapshots) {
    if (snapshot.find("Press return to continue") != std::string::npos) pauses.push_back(snapshot);
  }
  ASSERT_EQ(pauses.size(), 3u);
  // Each pause waits on row 25 under the last counted line.
  EXPECT_EQ(snapshot_row(pauses[0], 25), "Press return to continue");
  EXPECT_EQ(snapshot_row(pauses[0], 24),
            "                   A-Debit Total is:  0      A-Credit Total is:  0");
  EXPECT_EQ(snapshot_row(pauses[0], 23),
            "   Center Totals   E-Debit Total is:  11     E-Credit Total is:  0");
  EXPECT_EQ(snapshot_row(pauses[1], 24).substr(0, 30), " 25 E  JAN 51000023 ITEM 23   ");
  EXPECT_EQ(snapshot_row(pauses[2], 24), "End of Report");
}

// ---- Selection ----

struct MonthCase {
  const char* what;
  MainLine main_line;
  const char* replies;  // month reply lines, then the file number reply lines
  const char* file_name;
  int refusals;  // "Error, try again " lines expected
};

TEST(TransprtSelection, MonthAndFileNumberRepliesChooseTheFile) {
  const MonthCase cases[] = {
      {"first month", kJanuaryBooks, "1\n1\n", "JAN86AB1", 0},
      {"fraction rounds half up", kJanuaryBooks, "1.5\n1\n", "FEB86AB1", 0},
      {"fiscal year from July", &listing_main_line<7, 'D'>, "1\n2\n", "JUL86AB2", 0},
      {"fiscal year from December", &listing_main_line<12, 'D'>, "2\n9\n", "JAN86AB9", 0},
      {"refused months then 12", kJanuaryBooks, "0\n13\nabc\n-1\n12\n1\n", "DEC86AB1", 4},
      {"refused file numbers", kJanuaryBooks, "3\n0\n10\n9\n", "MAR86AB9", 2},
      {"below one half selects the empty position", kJanuaryBooks, "0.3\n4\n", "86AB4", 0},
  };
  for (const MonthCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.put(c.file_name, file_bytes({books::end_transaction()}));
    const std::string keys = std::string("1\n") + c.replies + "Y\nN\n\nE\n";
    const ProgramResult result = test::run_program_for_test(profile(), c.main_line, fs, keys);
    EXPECT_EQ(result.status, 0) << last_snapshot(result);
    EXPECT_TRUE(any_snapshot_contains(
        result, std::string("Opened file ") + c.file_name + " successfully."));
    int refusals = 0;
    for (const std::string& s : result.snapshots) {
      if (s.find("Do you want hard copy?") != std::string::npos) {
        refusals = static_cast<int>(count_of(s, "Error, try again\n"));
        break;
      }
    }
    EXPECT_EQ(refusals, c.refusals);
  }
}

TEST(TransprtSelection, EmptyMonthPositionLeavesTheHeaderWithoutAMonth) {
  MemoryFileSystem fs;
  fs.put("86AB1", file_bytes({books::end_transaction()}));
  const ProgramResult result =
      test::run_program_for_test(profile(), kJanuaryBooks, fs, "1\n0.2\n1\nY\nN\n\nE\n");
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  EXPECT_EQ(
      result.printer.rfind("\r\nRun Date: 3/7/86      Trans. for Mon. of , 86, AB, file #1 ", 0),
      0u)
      << result.printer;
}

TEST(TransprtSelection, SelectionMenuListsTheFiscalYear) {
  MemoryFileSystem fs;
  const ProgramResult result =
      test::run_program_for_test(profile(), &listing_main_line<12, 'S'>, fs, "1\nE\nE\n");
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  std::string menu;
  for (const std::string& s : result.snapshots) {
    if (s.find("Enter file selection to Sort/Print") != std::string::npos) menu = s;
  }
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(snapshot_row(menu, 1), "           Select Transaction File Menu");
  EXPECT_EQ(snapshot_row(menu, 3), "            1  = Transaction file for Dec");
  EXPECT_EQ(snapshot_row(menu, 4), "            2  = Transaction file for Jan");
  EXPECT_EQ(snapshot_row(menu, 14), "            12 = Transaction file for Nov");
  EXPECT_EQ(snapshot_row(menu, 15), "             E = Exit to main menu");
  EXPECT_EQ(snapshot_row(menu, 17), "Enter file selection to Sort/Print");
  EXPECT_TRUE(any_snapshot_contains(result, "---Single Entry Accounting System Option"));
}

TEST(TransprtSelection, YesNoAnswersAreAskedAgainUntilYOrN) {
  const ProgramResult result =
      run_listing_of(file_bytes({books::end_transaction()}), "1\n1\n1\nx\ny\nyes\n\"\"\nn\n\nE\n");
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  // The entry-date question is shown again in full after each refusal.
  std::string before_printer_ready;
  for (const std::string& s : result.snapshots) {
    if (s.find("Press `return' when printer is ready") != std::string::npos) {
      before_printer_ready = s;
    }
  }
  EXPECT_EQ(count_of(before_printer_ready, "Do you want to print the transaction\n"), 3u);
  EXPECT_EQ(count_of(before_printer_ready, "Error, try again\n"), 3u);
  EXPECT_NE(result.printer.find("End of Report"), std::string::npos);
}

// ---- Function menu and the job's end ----

TEST(TransprtMenu, ExitAtEitherMenuInEitherCase) {
  struct Case {
    const char* keys;
    bool reaches_selection;
  } cases[] = {{"E\n", false}, {"e\n", false}, {"1\ne\nE\n", true}, {"\nE\n\ne\nE\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MemoryFileSystem fs;
    const ProgramResult result = test::run_program_for_test(profile(), kJanuaryBooks, fs, c.keys);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(last_snapshot(result).find("End of job"), std::string::npos);
    EXPECT_EQ(any_snapshot_contains(result, "Enter file selection to Sort/Print"),
              c.reaches_selection);
  }
}

TEST(TransprtMenu, FunctionMenuScreen) {
  MemoryFileSystem fs;
  const ProgramResult result = test::run_program_for_test(profile(), kJanuaryBooks, fs, "E\n");
  ASSERT_FALSE(result.snapshots.empty());
  const std::string& menu = result.snapshots.front();
  const auto at = [](int col, std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return std::string(col - 1, ' ') + text;
  };
  EXPECT_EQ(snapshot_row(menu, 2), at(27, " PROGRAM FUNCTION MENU "));
  EXPECT_EQ(snapshot_row(menu, 3), at(27, "      Release 1.2"));
  EXPECT_EQ(snapshot_row(menu, 4),
            at(12, "---Double Entry Accounting System Option Established---"));
  EXPECT_EQ(snapshot_row(menu, 6), at(13, "1=Print selected Transaction file."));
  EXPECT_EQ(snapshot_row(menu, 10), at(13, "E=Exit to end of job."));
  EXPECT_EQ(snapshot_row(menu, 12), at(12, std::string(55, '-')));
  EXPECT_EQ(snapshot_row(menu, 14), at(13, "Enter your menu selection"));
}

TEST(TransprtMenu, MenuRefusesEntriesOffItsList) {
  MemoryFileSystem fs;
  const ProgramResult result = test::run_program_for_test(profile(), kJanuaryBooks, fs, "2\n\nE\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(any_snapshot_contains(result, "Input not on list below."));
  EXPECT_FALSE(any_snapshot_contains(result, "Enter file selection to Sort/Print"));
}

// Enter alone at the function menu repeats the last entry; each listing starts afresh (page 1,
// totals from zero) and asks its questions again.
TEST(TransprtMenu, TwoListingsInOneRun) {
  const std::string file = file_bytes({
      tx("E", "51000100", "100", "RENT", "100", "001", "D", "1/2"),
      books::end_transaction("E", "D", num("1")),
  });
  const ProgramResult result =
      run_listing_of(file, listing_keys(true, false) + "\n1\n1\nY\nY\n\n" + "\n1\n1\nN\nN\n\nE\n");
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  EXPECT_EQ(count_of(result.printer, "Page  1\r\n"), 2u);
  EXPECT_EQ(count_of(result.printer, "Ent dte"), 1u);
  EXPECT_EQ(count_of(result.printer, "   Grand Totals    E-Debit Total is:  101 "), 2u);
  EXPECT_EQ(count_of(result.printer, "End of Report"), 2u);
  // The third listing went to the screen only.
  EXPECT_TRUE(any_snapshot_contains(result, "End of Report\n"));
}

// Each listing answer is one more listing; after the last the job ends. The same printer bytes
// and screens as the keystrokes, whose second menu entry is Enter alone (the last entry again).
TEST(TransprtAnswers, ListingsAnsweredPrintWhatTheirKeystrokesPrint) {
  const std::string file = file_bytes({
      tx("E", "51000100", "100", "RENT", "100", "001", "D", "1/2"),
      books::end_transaction("E", "D", num("1")),
  });
  struct Case {
    std::string keys;
    std::vector<std::pair<std::string, std::string>> answers;
  };
  const std::vector<Case> cases = {
      {listing_keys(true, true) + "\n1\n1\nY\nY\n\nE\n",
       {{"listing", "1"}, {"output", "printer"}, {"entry_dates", "yes"}, {"listing", "1/1"}}},
      {listing_keys(false, false) + "\nE\n",  // Enter for the listing's last screen
       {{"listing", "1/1"}, {"output", "screen"}, {"entry_dates", "no"}}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem keyed_books;
    keyed_books.put("JAN86AB1", file);
    const ProgramResult keyed =
        test::run_program_for_test(profile(), kJanuaryBooks, keyed_books, c.keys);
    MemoryFileSystem answered_books;
    answered_books.put("JAN86AB1", file);
    const ProgramResult answered = test::run_program_for_test(
        profile(), kJanuaryBooks, answered_books, "", test::answered(c.answers));
    EXPECT_EQ(keyed.status, 0) << last_snapshot(keyed);
    EXPECT_EQ(answered.status, 0) << last_snapshot(answered);
    EXPECT_EQ(answered.printer, keyed.printer);
    EXPECT_EQ(answered.snapshots, keyed.snapshots);
  }
}

TEST(TransprtMenu, FileOnAMappedDriveIsListedAsUsual) {
  MemoryFileSystem fs;
  fs.put("C:JAN86AB1", file_bytes({tx("E", "51000100", "100", "RENT", "100", "001", "D"),
                                   books::end_transaction()}));
  const ProgramResult result =
      test::run_program_for_test(profile(), kJanuaryBooks, fs, listing_keys(true, false) + "E\n");
  ASSERT_EQ(result.status, 0) << last_snapshot(result);
  EXPECT_TRUE(any_snapshot_contains(result, "Opened file C:JAN86AB1 successfully."));
  EXPECT_NE(result.printer.find("  2 E  JAN 51000100 RENT"), std::string::npos);
}

TEST(TransprtMenu, FileNotFoundEndsTheJobWithStatusOne) {
  MemoryFileSystem fs;
  const ProgramResult result =
      test::run_program_for_test(profile(), kJanuaryBooks, fs, "1\n1\n1\n");
  EXPECT_EQ(result.status, 1);
  const std::string& screen = last_snapshot(result);
  EXPECT_NE(screen.find("File JAN86AB1 not found on your system drives.\nEnd of job\n"),
            std::string::npos)
      << screen;
  EXPECT_TRUE(result.printer.empty());
}

// ---- The layout alone ----

// Keeps each write apart, to see how many writes a line took to reach its device.
class WriteLog : public ByteSink {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// The totals blocks are most of a listing's lines. Each of their lines reaches the printer in
// one write, laid out whole under the output's column rules, also when a long first value
// pushes the credit text to a line of its own.
TEST(TransprtListingLayout, EachTotalsLineReachesThePrinterInOneWrite) {
  WriteLog console;
  WriteLog printer;
  Output out(console, printer);
  out.select_printer();
  ListingLayout layout(out, ListingHeading{});
  layout.print_totals_block("Center Totals",
                            {num("1.5"), num("-2"), num("123456789.25"), Number()});
  ASSERT_EQ(printer.writes.size(), 2u);
  EXPECT_EQ(printer.writes[0],
            "   Center Totals   E-Debit Total is:  1.5    E-Credit Total is: -2\r\n");
  std::string pushed = "                   A-Debit Total is:  123456789.25 \r\n";
  pushed.append(45, ' ');
  pushed += "A-Credit Total is:  0\r\n";
  EXPECT_EQ(printer.writes[1], pushed);
  EXPECT_TRUE(console.writes.empty());
}

// Numbers of every printed length: 1 to 14 digits, either sign, at exponents that print them
// as integers, as fractions (with leading zeros) and in exponent form, up to the largest.
std::vector<Number> numbers_of_every_length(std::mt19937_64& random) {
  std::vector<Number> numbers = {Number(), Number::scaled(99999999999999, 49),
                                 Number::scaled(-99999999999999, 49)};
  for (int digits = 1; digits <= Number::kDigits; ++digits) {
    for (int exponent = -20; exponent <= 14; ++exponent) {
      int64_t coefficient = 1 + static_cast<int64_t>(random() % 9);
      for (int d = 1; d < digits; ++d) coefficient = coefficient * 10 + random() % 10;
      numbers.push_back(Number::scaled(random() % 2 == 0 ? coefficient : -coefficient, exponent));
    }
  }
  std::shuffle(numbers.begin(), numbers.end(), random);
  return numbers;
}

// The same detail lines and totals blocks laid out on a printer that gives room and on one
// that does not (the general path the screen takes): totals and amounts of every printed
// length, record numbers and amounts past the masks' "###" and "########.##", first totals
// long enough to push the credit text to a line of its own, labels long enough to push the
// debit text too, descriptions and entry dates cut to their widths.
TEST(TransprtListingLayout, StraightAndGeneralPathsLayOutTheSameBytes) {
  std::mt19937_64 random(20260314);
  const std::vector<Number> numbers = numbers_of_every_length(random);
  std::set<size_t> lengths;
  for (const Number& n : numbers) lengths.insert(n.plain_text().size());
  EXPECT_EQ(lengths.size(), *lengths.rbegin() - *lengths.begin() + 1) << "a length missing";
  const std::string labels[] = {"", "Center Totals", "Company 001 Totals",
                                "Grand Totals for the listing", std::string(90, 'L')};
  const std::string texts[] = {"", "RENT", "DESCRIPTION OF 24 CHARS!", std::string(40, 'D')};
  const std::string entry_dates[] = {"", "1/2", "12/31/86"};
  for (const bool with_entry_dates : {false, true}) {
    SCOPED_TRACE(with_entry_dates);
    BufferSink console;
    RoomPrinter straight_printer;
    WriteOnlyPrinter general_printer;
    Output straight_out(console, straight_printer);
    Output general_out(console, general_printer);
    straight_out.select_printer();
    general_out.select_printer();
    ListingHeading heading;
    heading.entry_dates = with_entry_dates;
    ListingLayout straight(straight_out, heading);
    ListingLayout general(general_out, heading);
    int pieces = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
      const auto pick = [&](size_t offset) { return numbers[(i + offset) % numbers.size()]; };
      const Totals totals = {pick(0), pick(1), pick(2), pick(3)};
      const std::string& label = labels[i % std::size(labels)];
      straight.print_totals_block(label, totals);
      general.print_totals_block(label, totals);
      ledger::TransactionRecord record;
      record.entry_type = i % 2 == 0 ? "E" : "A";
      record.account_number = "5100" + std::to_string(i);
      record.amount = pick(0);
      record.description = texts[i % std::size(texts)];
      record.center = texts[(i + 1) % std::size(texts)];
      record.company_number = std::to_string(i % 1200);
      record.dr_cr = i % 3 == 0 ? "C" : "D";
      record.posting_code = "P1";
      record.date = "JAN";
      record.entry_date = entry_dates[i % std::size(entry_dates)];
      const int64_t record_number = static_cast<int64_t>(i * i * 37 % 10000019);
      straight.print_detail_line(record_number, record);
      general.print_detail_line(record_number, record);
      pieces += 2;
    }
    EXPECT_EQ(straight_printer.commits, pieces);
    EXPECT_EQ(straight_printer.bytes(), general_printer.bytes());
    EXPECT_EQ(straight_out.column(), general_out.column());
    EXPECT_EQ(straight.line_count(), general.line_count());
    EXPECT_TRUE(console.bytes().empty());
  }
}

// ---- Damaged files ----

// While the listing goes to the printer the screen shows the record being read; a number of
// five or more digits is shown whole and the words after it keep clear of it.
TEST(TransprtListing, ReadingNoteShowsTheRecordNumber) {
  std::string short_record = "\"E\",0,\"51000100\",5";
  short_record += std::string(85 - short_record.size(), ' ') + "\r\n";
  const std::string skip = books::transaction_record(skipped());
  struct Case {
    int short_record_number;
    const char* row_22;
  } cases[] = {
      {3, "            Read record 3...  into memory."},
      {12345, "            Read record 12345 into memory."},
      {123456, "            Read record 123456 into memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.short_record_number);
    std::string file = file_bytes({});
    for (int r = 2; r < c.short_record_number; ++r) file += skip;
    file += short_record;
    const ProgramResult result = run_listing_of(file, listing_keys(true, false));
    EXPECT_EQ(result.status, 2);
    const std::string& screen = last_snapshot(result);
    EXPECT_EQ(snapshot_row(screen, 22), c.row_22);
    // Nothing of the questions or of earlier notes is left on the screen.
    for (int row = 1; row <= 25; ++row) {
      if (row != 22) {
        EXPECT_EQ(snapshot_row(screen, row), "") << "row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace tv::transprt
