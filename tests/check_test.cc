// tvbooks check on books damaged one way at a time (the damages the whole-run catalogue of
// damaged_books_test does not hold): each fixture must give its line, at its file and record,
// with its severity, and the check's exit status follows the errors.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "checker/check.h"
#include "host/file_system.h"
#include "records/books_format.h"
#include "tests/support/doubles.h"

namespace tv {
namespace {

using books::num;

books::Account account(std::string account_no, std::string center, std::string company) {
  books::Account a;
  a.account_no = std::move(account_no);
  a.description = "Account " + a.account_no;
  a.center = std::move(center);
  a.company_no = std::move(company);
  // Every month's plan is 100, and widen_first_plan and the amount cases look for that "100" in
  // the written master.
  for (size_t m = 0; m < 12; ++m) a.plan[m] = Number::from_int(100);
  return a;
}

// Builds a posting of 12.50; the byte damage to transaction amounts expects it written as
// ",12.5,", so a change here moves those cases.
books::Transaction transaction(std::string account_no, std::string center, std::string company) {
  books::Transaction t;
  t.entry_type = "A";
  t.account_no = std::move(account_no);
  t.amount = num("12.50");
  t.description = "Posting";
  t.center = std::move(center);
  t.company_no = std::move(company);
  t.drcr_code = "D";
  return t;
}

// Sound books: system AB, year 86, two companies, a month's transactions.
struct Fixture {
  books::Parameters parameters;
  // The first field is the clear password, as the password cases set it; both are five characters,
  // which PasswordOfFourCharacters departs from.
  std::vector<books::PasswordUser> users = {{"OPEN1", "ALICE", "AB"}, {"LEDG2", "BOB", "AB"}};
  books::ControlFile control;
  books::MasterFile master;
  // Keyed by file name, such as "JAN86AB1"; a month erased here leaves no file at all.
  std::map<std::string, books::TransactionFile> months;

  Fixture() {
    // "YES" keeps the password gate off, as the finding of PasswordChangeCannotBeWritten says;
    // PasswordHoldingALineFeed clears it.
    parameters.password_gate_off = "YES";
    control.system_id = "AB";
    control.companies = {{"01", "First"}, {"02", "Second"}};
    // Record 1 is the header, the three accounts are records 2 to 4 and the end record is 5, which
    // is the "5 records" of the sound summary and the record numbers the master cases expect.
    master.accounts = {account("5120", "0000100", "01"), account("5130", "0000100", "01"),
                       account("4100", "0000200", "02"), books::end_account()};
    books::TransactionFile jan;
    // Each posting's account joins a master account to the last four digits of its center: 5120 at
    // 0000100 gives 51200100. With the header and end record, each month's file counts 4 records.
    jan.records = {transaction("51200100", "0000100", "01"),
                   transaction("41000200", "0000200", "02"), books::end_transaction()};
    // Every month's file 1, as transprt's menu offers all twelve.
    for (const std::string_view month : ledger::kMonthAbbreviations) {
      // "JAN" and "86AB1" give "JAN86AB1", so the twelve names share one copy of the same records.
      months[std::string(month) + "86AB1"] = jan;
    }
  }
};

using Files = std::map<std::string, std::string>;

// Four fixed files plus the twelve months make the 16 files the total line counts.
Files files_of(const Fixture& f) {
  Files files = {{"SOFFSET", books::parameter_file(f.parameters)},
                 {"TLYPASS", books::password_file(f.users)},
                 {"GCTL86AB", books::control_file(f.control)},
                 {"GLMS86AB", books::master_file(f.master)}};
  // Serializes every month left in the fixture, so rebuilding after a fixture change also discards
  // any earlier byte edits.
  for (const auto& [name, month] : f.months) files[name] = books::transaction_file(month);
  return files;
}

// The first account's first plan amount (100) written as `text`, the record kept at its length.
void widen_first_plan(std::string& master, std::string_view text) {
  // Searching from kMasterRecordLength skips the header, so the first ",100," found is the first
  // account's January plan; the +1 steps past its comma.
  const size_t at = master.find(",100,", books::kMasterRecordLength) + 1;
  master.replace(at, 3, text);
  const size_t line_end = master.find("\r\n", at);
  // Drops as many bytes as text adds, taken just before the record's line end, so later records
  // keep their offsets. With "9E70" one byte goes; with fifty 1s, 47 go. The text must be at least
  // three characters long, or the size_t subtraction wraps.
  master.erase(line_end - (text.size() - 3), text.size() - 3);
}

// Loads every file into a fresh in-memory host and checks all of them by name, with default
// options.
books::CheckReport check(const Files& files) {
  MemoryFileSystem fs;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    fs.put(name, bytes);
    names.push_back(name);
  }
  return books::check_books(fs, names, {});
}

TEST(Check, SoundBooksAndTheDemoReportNothing) {
  // Sound books give no finding, only each file's summary and the total; the summaries come in the
  // check's own order, not the map's alphabetical one.
  EXPECT_EQ(books::check_text(check(files_of(Fixture()))),
            "SOFFSET: 1 record, 0 errors, 0 warnings\n"
            "TLYPASS: 2 records, 0 errors, 0 warnings\n"
            "GCTL86AB: 4 records, 0 errors, 0 warnings\n"
            "GLMS86AB: 5 records, 0 errors, 0 warnings\n"
            "JAN86AB1: 4 records, 0 errors, 0 warnings\n"
            "FEB86AB1: 4 records, 0 errors, 0 warnings\n"
            "MAR86AB1: 4 records, 0 errors, 0 warnings\n"
            "APR86AB1: 4 records, 0 errors, 0 warnings\n"
            "MAY86AB1: 4 records, 0 errors, 0 warnings\n"
            "JUN86AB1: 4 records, 0 errors, 0 warnings\n"
            "JUL86AB1: 4 records, 0 errors, 0 warnings\n"
            "AUG86AB1: 4 records, 0 errors, 0 warnings\n"
            "SEP86AB1: 4 records, 0 errors, 0 warnings\n"
            "OCT86AB1: 4 records, 0 errors, 0 warnings\n"
            "NOV86AB1: 4 records, 0 errors, 0 warnings\n"
            "DEC86AB1: 4 records, 0 errors, 0 warnings\n"
            "total: 16 files, 0 errors, 0 warnings\n");
}

struct Case {
  const char* name;
  // Takes both the fixture and the files so that a case can either rebuild from a changed fixture
  // or edit written bytes, or do one then the other.
  std::function<void(Fixture&, Files&)> damage;
  std::string line;  // the start of the finding's line: FILE:RECORD: severity: words
};

std::vector<Case> cases() {
  // Wraps a fixture change and rewrites every file from the changed fixture.
  const auto fixture = [](std::function<void(Fixture&)> change) {
    return [change](Fixture& f, Files& files) {
      change(f);
      files = files_of(f);
    };
  };
  // Wraps an edit to the written bytes, for damage the builders cannot write, such as letters
  // inside an amount; the fixture is left alone.
  const auto bytes = [](std::function<void(Files&)> change) {
    return [change](Fixture&, Files& files) { change(files); };
  };
  return {
      {"EqualKeys", fixture([](Fixture& f) { f.master.accounts[1].account_no = "5120"; }),
       "GLMS86AB:3: warning: the same key as record 2: both accounts print, in the order"},
      {"CompanyWithoutTableEntry",
       fixture([](Fixture& f) { f.master.accounts[2].company_no = "09"; }),
       "GLMS86AB:4: warning: company \"09\" (1 account) has no entry"},
      {"DebitCreditFlag", fixture([](Fixture& f) { f.master.accounts[0].drcr_flag = "X"; }),
       "GLMS86AB:2: warning: debit/credit flag \"X\" is neither D nor C"},
      {"KeyAfterTheEndRecord", fixture([](Fixture& f) { f.master.accounts[0].company_no = "zz"; }),
       "GLMS86AB:2: warning: the key of company \"zz\""},
      {"RecordsAfterTheEndRecord",
       fixture([](Fixture& f) { f.master.accounts.push_back(account("6000", "0000100", "01")); }),
       "GLMS86AB:6: warning: record 6 stands after the end record"},
      {"HeaderCountShortOfTheEndRecord",
       fixture([](Fixture& f) { f.master.record_count = num("2"); }),
       "GLMS86AB:1: error: the header counts 2 records and none of records 2 to 3 is the end "
       "record: the reports leave out records 4 to 5"},
      // An amount the reports read as another figure than its text shows: an error, named by
      // account, month and row.
      {"TextInAnAmount", bytes([](Files& files) { files["GLMS86AB"].replace(576 + 7, 3, "1x0"); }),
       "GLMS86AB:2: error: account \"01-0000100-5120\", January plan: \"1x0\" is not a figure: "
       "spread12 and spread3 print 1"},
      {"AmountOfMoreThan14Digits",
       bytes([](Files& files) { widen_first_plan(files["GLMS86AB"], "12345678901234567"); }),
       "GLMS86AB:2: error: account \"01-0000100-5120\", January plan: \"12345678901234567\" has "
       "more digits than the 14 a number keeps: spread12 and spread3 print 1.2345678901235E+16"},
      {"AmountBeyondWhatANumberHolds",
       bytes([](Files& files) { widen_first_plan(files["GLMS86AB"], "9E70"); }),
       "GLMS86AB:2: error: account \"01-0000100-5120\", January plan: \"9E70\" is more than a "
       "number can hold"},
      {"AmountWithAThousandsComma",
       bytes([](Files& files) { widen_first_plan(files["GLMS86AB"], "1,234.56"); }),
       "GLMS86AB:2: error: account \"5120\", January plan: \"1,234.56\" holds a comma; the record "
       "holds more fields than the reports read"},
      // The month of a fiscal year that starts in July: period 1's actual is July's.
      {"TextInAnAmountOfAJulyYear",
       [](Fixture& f, Files& files) {
         // Rebuild before the byte edit, or files_of would overwrite the edit with the July year's
         // bytes.
         f.control.first_month = num("7");
         files = files_of(f);
         std::string& master = files["GLMS86AB"];
         // Puts the letter O in place of the digit after the first ",0," past that offset; the
         // expected line quotes it as the July actual.
         master.replace(master.find(",0,", 576 + 13 * 4) + 1, 1, "O");
       },
       "GLMS86AB:2: error: account \"01-0000100-5120\", July actual: \"O\" is not a figure: "
       "spread12 and spread3 print 0"},
      // A number no report prints as an amount: a warning, by its field.
      {"NotAnAmountStaysAWarning", bytes([](Files& files) {
         std::string& master = files["GLMS86AB"];
         // The search starts at the top of the file, so the hit is in the header, record 1 field
         // 2; no report prints that field as an amount, hence only a warning.
         master.replace(master.find(",0,"), 3, ",O,");
       }),
       "GLMS86AB:1: warning: field 2: \"O\" is not a figure: the reports read 0"},
      {"TextInATransactionAmount", bytes([](Files& files) {
         std::string& jan = files["JAN86AB1"];
         // Both texts are six bytes, so the record keeps its length; the letter O stands where a
         // digit was.
         jan.replace(jan.find(",12.5,"), 6, ",1O.5,");
       }),
       "JAN86AB1:2: error: the transaction of account \"51200100\" dated \"\", its amount: "
       "\"1O.5\" is not a figure: transprt lists and totals 1"},
      {"CompanyCountShort", fixture([](Fixture& f) { f.control.company_count = num("1"); }),
       "GCTL86AB:1: warning: the company count 1 does not match the 2 companies"},
      {"PrinterCodeOutsideAByte", fixture([](Fixture& f) { f.control.normal_codes[0] = "300"; }),
       "GCTL86AB:1: warning: field 11, printer code \"300\", lies outside 0 to 255: spread12 "
       "sends it as 255"},
      {"CondensedCodesOverrunTheForm", fixture([](Fixture& f) {
         // These four condensed codes are the ones the expected warning names.
         f.control.condensed_codes = {"27", "15", "0", "0"};
       }),
       "GCTL86AB:1: warning: the condensed codes 27,15,0,0 leave the printer at 6 lines an inch"},
      // A posting no account of the chart takes: the center, the account, or the pair (5130 is
      // of company 01, 4100 of center 0000200).
      {"CenterNoMasterAccountHas",
       fixture([](Fixture& f) { f.months["JAN86AB1"].records[0].center = "0000900"; }),
       "JAN86AB1:2: warning: company \"01\", center \"0000900\", account \"51200100\" match no "
       "account of the Master file's chart: transprt lists the posting, the spreadsheets can "
       "never show it"},
      {"AccountNoMasterAccountHas",
       fixture([](Fixture& f) { f.months["JAN86AB1"].records[1].account_no = "99990200"; }),
       "JAN86AB1:3: warning: company \"02\", center \"0000200\", account \"99990200\" match no "
       "account"},
      // A chart of many accounts a center is looked up through its table of centers.
      {"AccountNotInALargeChart", fixture([](Fixture& f) {
         // Forty accounts, 6000 to 6039, go in ahead of 5120, so the chart grows large enough for
         // the lookup through the table of centers; the posting's record number stays 2.
         for (int i = 0; i < 40; ++i) {
           f.master.accounts.insert(f.master.accounts.begin(),
                                    account(std::to_string(6000 + i), "0000100", "01"));
         }
         // Account 5999 at center 0100 exists nowhere in the chart.
         f.months["JAN86AB1"].records[0].account_no = "59990100";
       }),
       "JAN86AB1:2: warning: company \"01\", center \"0000100\", account \"59990100\" match no "
       "account"},
      {"AccountOfAnotherCenter",
       fixture([](Fixture& f) { f.months["JAN86AB1"].records[1].account_no = "51300200"; }),
       "JAN86AB1:3: warning: company \"02\", center \"0000200\", account \"51300200\" match no "
       "account"},
      {"EntryType", fixture([](Fixture& f) { f.months["JAN86AB1"].records[0].entry_type = "Q"; }),
       "JAN86AB1:2: warning: entry type \"Q\" is neither E nor A"},
      {"DrCrCode", fixture([](Fixture& f) { f.months["JAN86AB1"].records[1].drcr_code = "K"; }),
       "JAN86AB1:3: warning: Dr/Cr code \"K\" is neither D nor C"},
      {"MonthWithoutFile1", fixture([](Fixture& f) { f.months.erase("FEB86AB1"); }),
       "FEB86AB1: warning: not found: transprt ends the job when this month is chosen"},
      // (With the addend 77 small letters from a to k are stored as control codes.)
      {"PasswordNoKeystrokeMakes", fixture([](Fixture& f) { f.users[1].clear_password = "abcde"; }),
       "TLYPASS:2: warning: user \"BOB\": the stored password holds a small letter"},
      {"PasswordOfFourCharacters", fixture([](Fixture& f) { f.users[0].clear_password = "ABCD"; }),
       "TLYPASS:1: warning: user \"ALICE\": the stored password is 4 characters long, not 5"},
      {"TwoUsersOnePassword", fixture([](Fixture& f) { f.users[1].clear_password = "OPEN1"; }),
       "TLYPASS:2: warning: user \"BOB\" has the same password as record 1"},
      {"PasswordHoldingALineFeed",
       [](Fixture& f, Files& files) {
         f.parameters.password_gate_off = "";
         files = files_of(f);
         // Byte 3 lies inside the first record's password, so the line feed splits record 1 short.
         files["TLYPASS"][3] = '\n';
       },
       "TLYPASS:1: error: a line feed among the fields (a short record): spread12, spread3 and "
       "transprt stop at the error trap, step 410, with error RE"},
      // Sums past the largest number, each found where the report that makes it stops.
      {"AccountSumsPastTheLargestNumber", fixture([](Fixture& f) {
         // Each plan fits, but 9E62 + 9E62 = 1.8E63 passes 1E63 in the sums for this account,
         // record 3.
         f.master.accounts[1].plan[0] = num("9E62");
         f.master.accounts[1].plan[1] = num("9E62");
       }),
       "GLMS86AB:3: error: adding this account into the report takes its sums or the totals past "
       "the largest number a number holds (1E63): spread12 stops at the error trap, step 2400, "
       "with error OF (the report of all accounts, all balances and plan only)"},
      // Two centers of one company: spread12 adds the company's months account by account,
      // spread3 as each center's totals are printed, here at the change of company.
      {"CompanyTotalsPastTheLargestNumber", fixture([](Fixture& f) {
         // With 5130 moved to center 0000300, company 01 has two centers; each March plan of 6E62
         // fits, but their sum of 1.2E63 does not. The finding falls on record 4, the first
         // account of company 02.
         f.master.accounts[1].center = "0000300";
         f.master.accounts[0].plan[2] = num("6E62");
         f.master.accounts[1].plan[2] = num("6E62");
       }),
       "GLMS86AB:4: error: the center or company totals printed before this account run past "
       "the largest number a number holds (1E63): spread3 stops at the error trap, step 3510, with "
       "error OF "
       "(the report of all accounts, windows 1, 2 and 3, all balances and plan only)"},
      {"ListingTotalsPastTheLargestNumber", fixture([](Fixture& f) {
         // 6E62 + 6E62 = 1.2E63 passes 1E63 only once the second amount is added, so the finding
         // is on record 3.
         f.months["JAN86AB1"].records[0].amount = num("6E62");
         f.months["JAN86AB1"].records[1].amount = num("6E62");
       }),
       "JAN86AB1:3: error: with this record's amount the listing's totals run past the largest "
       "number a number holds (1E63): transprt stops at the error trap, step 4500, with error OF"},
      {"FirstMonthNoMonthNumber", fixture([](Fixture& f) { f.control.first_month = num("1E30"); }),
       "GCTL86AB:1: error: first fiscal month 1E+30 cannot be made a month number: spread12 stops "
       "at the error trap, step 2020, with error OF, as it prepares a report; spread3 at step "
       "3030, with error OF, as it opens the Master file; transprt at step 4020, with error OF, "
       "once its function menu's entry is taken"},
      {"PasswordChangeCannotBeWritten", bytes([](Files& files) {
         // Fields unquoted leave room for a name that the change, quoting them, cannot write.
         std::string record =
             books::scramble("OPEN1", kDefaultPasswordAddend) + ",ABCDEFGHIJKLMN,AB";
         // Pads with spaces to the length given, and the replace overwrites exactly that many
         // bytes, so the file keeps its size. The fields are the scrambled password, a
         // fourteen-letter name and the system, all unquoted.
         record.resize(books::kPasswordRecordLength - 2, ' ');
         files["TLYPASS"].replace(0, record.size(), record);
       }),
       "TLYPASS:1: warning: user \"ABCDEFGHIJKLMN\": a new password cannot be written into this "
       "record, whose fields, quoted as a change writes them, do not fit its 29 bytes: spread12, "
       "spread3 and transprt stop at the error trap, step 440, with error ER, when this user "
       "changes the password; the record stays as it was, and the reports run (the password "
       "gate is off: no report reads it now)"},
      {"MasterMissing", bytes([](Files& files) { files.erase("GLMS86AB"); }),
       "GLMS86AB: error: not found: spread12 and spread3 end the job"},
      {"ControlMissing", bytes([](Files& files) { files.erase("GCTL86AB"); }),
       "GCTL86AB: error: not found: spread12, spread3 and transprt end the job"},
  };
}

class CheckFinds : public ::testing::TestWithParam<Case> {};

// Starts from sound books, applies one damage, and looks for the case's line among the report's
// lines.
TEST_P(CheckFinds, ItsLineAtItsRecord) {
  Fixture fixture;
  // Built before the damage, so a bytes case edits these and a fixture case replaces them.
  Files files = files_of(fixture);
  GetParam().damage(fixture, files);
  const books::CheckReport report = check(files);
  const std::string text = books::check_text(report);
  // The leading "\n" makes the case's text match only at the start of a line, the first line
  // included; the text is a prefix, so the line may go on past it.
  EXPECT_NE(("\n" + text).find("\n" + GetParam().line), std::string::npos) << text;
  // Exit status 1 exactly when an error is found.
  const bool error = GetParam().line.find(": error: ") != std::string::npos;
  EXPECT_EQ(report.errors() > 0, error) << text;
}

INSTANTIATE_TEST_SUITE_P(Damages, CheckFinds, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The case's name becomes the test's name, so names must stay unique
                           // and hold only letters and digits.
                           return std::string(info.param.name);
                         });

// The first plan amount (100) as each text: those that read as the figure they show give
// nothing, the others an error naming the account and month.
TEST(Check, AnAmountReadAsAnotherFigureIsAnError) {
  struct Text {
    std::string text;
    // True when the text reads as the figure it shows, 100.
    bool sound;
  };
  // "1E2" and "100.00" both read as 100; the false ones read as another figure, cannot be read, or
  // overrun the 14 digits a number keeps, as "123456789012345" does with 15.
  const Text texts[] = {{"0100", true},
                        {" 100", true},
                        {"+100", true},
                        {"100.00", true},
                        {"1E2", true},
                        {"100   ", true},
                        {"6I5.99", false},
                        {"100x", false},
                        {"1E99", false},
                        {"1.5E", false},
                        {"abc", false},
                        {"1E-99", false},
                        {"123456789012345", false},
                        {std::string(50, '1'), false}};
  for (const Text& t : texts) {
    // Fresh books for each text, so each edit is checked alone.
    Files files = files_of(Fixture());
    widen_first_plan(files["GLMS86AB"], t.text);
    const books::CheckReport report = check(files);
    const std::string text = books::check_text(report);
    // A sound text gives no finding at all; any other gives exactly one, the error below.
    EXPECT_EQ(report.errors() + report.warnings(), t.sound ? 0 : 1) << t.text << "\n" << text;
    if (!t.sound) {
      // The account is named by company, center and account: 01, 0000100 and 5120.
      EXPECT_NE(text.find("GLMS86AB:2: error: account \"01-0000100-5120\", January plan: "),
                std::string::npos)
          << text;
    }
  }
}

TEST(Check, BlankRecordsAreNotedNotFound) {
  Fixture fixture;
  // The blank record goes in as record 3, which makes the 6 records of the summary; it is noted
  // there and not counted as a finding.
  fixture.master.accounts.insert(fixture.master.accounts.begin() + 1, books::blank_account());
  const books::CheckReport report = check(files_of(fixture));
  EXPECT_EQ(report.errors() + report.warnings(), 0);
  EXPECT_NE(books::check_text(report).find(
                "GLMS86AB: 6 records, 0 errors, 0 warnings; 1 blank record (deleted accounts"),
            std::string::npos);
}

// The books in memory on a host that fails some of their files: one that cannot be opened, a
// name that is no file, a disk that fails once a file is open.
class FailingFiles : public FileSystem {
 public:
  // A fail_open hook runs before the file is opened, so a throwing hook stops the open; a hook
  // that returns lets it go on. A name in failing_disk gets its file wrapped in a reader that
  // fails later.
  std::unique_ptr<RandomAccessFile> open(std::string_view name) override {
    if (const auto at = fail_open.find(std::string(name)); at != fail_open.end()) at->second();
    std::unique_ptr<RandomAccessFile> file = books.open(name);
    if (const auto at = failing_disk.find(std::string(name)); at != failing_disk.end()) {
      return std::make_unique<FailingDiskFile>(std::move(file), std::string(name), at->second);
    }
    return file;
  }

  // Holds the books' bytes; every open is passed on to it.
  MemoryFileSystem books;
  // Each hook is expected to throw the host's failure for that name.
  std::map<std::string, std::function<void()>> fail_open;
  std::map<std::string, int> failing_disk;  // the file, and the reads of it that succeed

 private:
  class FailingDiskFile : public RandomAccessFile {
   public:
    FailingDiskFile(std::unique_ptr<RandomAccessFile> file, std::string name, int reads)
        : file_(std::move(file)), name_(std::move(name)), reads_left_(reads) {}
    int64_t size() const override { return file_->size(); }
    size_t read_at(int64_t offset, char* buffer, size_t n) override {
      // Post-decrement: with 2, the first two reads pass and the third throws; with 0, the very
      // first read throws.
      if (reads_left_-- == 0) throw HostError("cannot read " + name_ + ": Input/output error");
      return file_->read_at(offset, buffer, n);
    }
    // Refuses every write; the check only reads.
    bool write_at(int64_t, std::string_view, std::string*) override { return false; }
    std::unique_ptr<FileLock> lock_exclusive() override { return file_->lock_exclusive(); }

   private:
    const std::unique_ptr<RandomAccessFile> file_;
    const std::string name_;
    // Counts down at each read and is never reset.
    int reads_left_;
  };
};

struct HostFailure {
  const char* name;
  // Sets up the host's failure on a FailingFiles already loaded with sound books.
  std::function<void(FailingFiles&)> arrange;
  std::string line;  // the failing file's finding
};

// Lets gtest print a case by its name in place of a byte dump of the struct.
void PrintTo(const HostFailure& c, std::ostream* os) {
  *os << c.name;
}

class CheckGoesOn : public ::testing::TestWithParam<HostFailure> {};

// The file the host fails is a finding of its own, and every other file is still checked
// whole: the sound books' 16 files are all summed up, with the others' records all read.
TEST_P(CheckGoesOn, PastAFileTheHostFails) {
  // The same sound books as check() loads, but on a host that can fail them.
  FailingFiles files;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files_of(Fixture())) {
    files.books.put(name, bytes);
    names.push_back(name);
  }
  GetParam().arrange(files);
  const books::CheckReport report = books::check_books(files, names, {});
  const std::string text = books::check_text(report);
  // Unlike CheckFinds, the trailing "\n" asks for the whole line, not just a prefix.
  EXPECT_NE(("\n" + text).find("\n" + GetParam().line + "\n"), std::string::npos) << text;
  // The failing file gives exactly one finding, and no other file gives any.
  EXPECT_EQ(report.errors() + report.warnings(), 1) << text;
  // All 16 files are summed up, the failing one too.
  EXPECT_EQ(report.files().size(), 16u) << text;
  // December is read in full, so the check goes on past an earlier failure.
  EXPECT_NE(text.find("\nDEC86AB1: 4 records, 0 errors, 0 warnings\n"), std::string::npos) << text;
}

std::vector<HostFailure> host_failures() {
  // Registers the hook under the file's name, so only that file fails to open.
  const auto fails_open = [](const std::string& name, const std::function<void()>& how) {
    return [name, how](FailingFiles& files) { files.fail_open[name] = how; };
  };
  // The text given becomes the front of the finding: "a folder" gives "a folder, not a file".
  const auto not_a_file = [](const char* what) { return [what] { throw books::NotAFile(what); }; };
  // The exception's text is what the finding shows after the file's name.
  const auto denied = [] { throw HostError("cannot be read: Permission denied"); };
  return {
      {"MasterMayNotBeRead", fails_open("GLMS86AB", denied),
       "GLMS86AB: error: cannot be read: Permission denied"},
      {"ParameterRecordMayNotBeRead", fails_open("SOFFSET", denied),
       "SOFFSET: error: cannot be read: Permission denied"},
      {"ControlFileIsAFolder", fails_open("GCTL86AB", not_a_file("a folder")),
       "GCTL86AB: error: a folder, not a file: the programs pass it over, and spread12, spread3 "
       "and transprt end the job when asked for this system and year"},
      {"MonthFileIsAFifo", fails_open("MAR86AB1", not_a_file("a FIFO")),
       "MAR86AB1: warning: a FIFO, not a file: the programs pass it over, and transprt ends the "
       "job when this month and file are chosen"},
      // The accounts read before the failure are not taken for the chart: the transactions are
      // not looked up in half of it (account 4100 stands after the failure).
      {"MasterDiskFailsHalfWay",
       [](FailingFiles& files) {
         Fixture fixture;
         auto& accounts = fixture.master.accounts;
         // The 150 accounts go in after 5130, so 4100 stands after the point where the disk fails.
         // The single expected finding shows the transactions are not matched against the part
         // that was read.
         for (int i = 0; i < 150; ++i) {
           accounts.insert(accounts.begin() + 2,
                           account(std::to_string(6000 + i), "0000100", "01"));
         }
         files.books.put("GLMS86AB", books::master_file(fixture.master));
         files.failing_disk["GLMS86AB"] = 2;  // the header, then one read ahead
       },
       "GLMS86AB: error: cannot read GLMS86AB: Input/output error"},
      {"PasswordFileDiskFails", [](FailingFiles& files) { files.failing_disk["TLYPASS"] = 0; },
       "TLYPASS: error: cannot read TLYPASS: Input/output error"},
  };
}

INSTANTIATE_TEST_SUITE_P(HostFailures, CheckGoesOn, ::testing::ValuesIn(host_failures()),
                         [](const ::testing::TestParamInfo<HostFailure>& info) {
                           return std::string(info.param.name);
                         });

// A name holding a line feed or an escape byte cannot start a line of its own, nor steer the
// terminal: the text shows it escaped, and every line is a finding, a summary or the total.
TEST(Check, NamesAndMessagesAreEscapedInTheText) {
  Files files = files_of(Fixture());
  // The literal is split after \x1b, so the "1" is not read as part of the hex escape. The check
  // then looks for a control file named from this name's year and system part, GCTL86 followed by
  // a line feed and an escape, and does not find it.
  files
      ["JAN86\n\x1b"
       "1"] = files["JAN86AB1"];
  books::CheckReport report = check(files);
  // A name holding a line feed and a forged finding, and a message holding a carriage return and
  // DEL. Record 0 gives a line with no record number.
  report.begin_file("GLMS86AB\nGLMS86AB:1: error: forged");
  report.add(0, books::Severity::kWarning, "a message\rholding\x7f control bytes");
  const std::string text = books::check_text(report);
  EXPECT_NE(("\n" + text)
                .find("\nGCTL86\\n\\x1B: error: not found: spread12, spread3 and transprt end "
                      "the job when asked for this system and year\n"),
            std::string::npos)
      << text;
  EXPECT_NE(("\n" + text)
                .find("\nGLMS86AB\\nGLMS86AB:1: error: forged: warning: a message\\rholding\\x7F "
                      "control bytes\n"),
            std::string::npos)
      << text;
  size_t lines = 0;
  for (const char c : text) {
    // Only line ends may be control bytes; DEL is left to the exact line above, which shows it as
    // \x7F.
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << text;
    lines += c == '\n' ? 1 : 0;
  }
  // One line per finding, one per file summary, and one for the total, so no escaped byte can add
  // a line.
  EXPECT_EQ(lines, report.findings().size() + report.files().size() + 1) << text;
}

TEST(Check, JsonStringEscapesWhatJsonMust) {
  EXPECT_EQ(books::json_string(std::string("a\"b\\c\n\x1A\xC4", 8)),
            "\"a\\\"b\\\\c\\n\\u001a\\u00c4\"");
}

}  // namespace
}  // namespace tv
