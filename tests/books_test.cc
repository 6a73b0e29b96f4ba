/*
 * Tests the books tool in three stages. First, each record writer's bytes are compared with
 * fixed-length lines built by `line`. Then whole sets of books are written to a fresh temporary
 * directory and read back through HostFileSystem and RecordFiles, with drive A mapped to that
 * directory. Last, the dump tool's text report is checked on sound files, damaged files and
 * arbitrary bytes. In the WrittenBooks tests, open_drive must run after the books are written and
 * before any read, because fs_ and files_ are empty until then.
 */
#include "books_builder/books.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "framework/password.h"
#include "host/file_system.h"
#include "records/record_file.h"
#include "tools/dump.h"

namespace tv::books {
namespace {

// A record as it stands in the books: the text, spaces up to length - 2, CR LF.
std::string line(std::string_view text, size_t length) {
  // `length` must be at least 2. A text longer than length - 2 is cut by resize, so the padded
  // text plus CR LF always comes to exactly `length` bytes.
  std::string record(text);
  record.resize(length - 2, ' ');
  return record + "\r\n";
}

// Binary mode keeps CR LF and any raw bytes exactly as written.
std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fresh directory for one test's books.
std::string fresh_dir(std::string_view name) {
  // remove_all clears whatever an earlier run left and does not fail when the path is missing. The
  // directory itself is left for the writer called next to create.
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("books_test_" + std::string(name));
  std::filesystem::remove_all(dir);
  return dir.string();
}

// ---- Record bytes, as the package's other programs write them ----

TEST(BooksRecords, PasswordFileMatchesTheStoredScrambleWithAddend77) {
  // The password file of the password-change example: OPEN1 for ALICE, K#9Q1 for BOB (the "#"
  // stands for a comma), PQ5TV for CAROL on XY; after the change ALICE's record holds BLUE7.
  const std::vector<PasswordUser> users = {
      {"OPEN1", "ALICE", "AB"}, {"K#9Q1", "BOB", "AB"}, {"PQ5TV", "CAROL", "XY"}};
  // Each password record is 29 bytes: the scrambled password in quotes, then the user and the
  // system ID. The scrambled bytes stand raw inside the quotes.
  const std::string expected = line("\"\x02\x03\xF8\x01\xE4\",\"ALICE\",\"AB\"", 29) +
                               line("\"\xFE\xD6\xEC\x04\xE4\",\"BOB\",\"AB\"", 29) +
                               line("\"\x03\x04\xE8\x07\x09\",\"CAROL\",\"XY\"", 29);
  // password_file writes the users' records in the order given, so this one record equals the
  // first record of a file that holds it.
  EXPECT_EQ(password_file(users, 77), expected);
  EXPECT_EQ(password_record({"BLUE7", "ALICE", "AB"}, 77),
            line("\"\xF5\xFF\x08\xF8\xEA\",\"ALICE\",\"AB\"", 29));
}

TEST(BooksRecords, ScrambleWrapsBelowZeroAndRoundTripsThroughTheGate) {
  // 'A' is 65, and 65 - 77 = -12, which wraps to 244: the addend is subtracted modulo 256.
  EXPECT_EQ(scramble("A", 77), std::string(1, static_cast<char>(65 - 77 + 256)));
  // 'z' is 122, and 122 - 77 = 45, so no wrap happens here.
  EXPECT_EQ(scramble("z", 77), std::string(1, static_cast<char>(122 - 77)));
  EXPECT_EQ(scramble("A", 0), "A");
  // The gate reads back what the books tool stores.
  EXPECT_EQ(unscramble_password(scramble("OPEN1", 77), 77), "OPEN1");
  EXPECT_EQ(unscramble_password(scramble("XY123", 200), 200), "XY123");
}

// The 100-byte parameter record has six fields: a number, two texts, the highest drive, the
// gate-off text and the messages-off text. Fields left empty are written as "".
TEST(BooksRecords, ParameterRecord) {
  Parameters gate_on;
  gate_on.parameter_text_2 = "TALLYVANE";
  gate_on.highest_drive = "C";
  EXPECT_EQ(parameter_file(gate_on), line("0,\"TALLYVANE\",\"\",\"C\",\"\",\"\"", 100));

  Parameters gate_off;
  gate_off.highest_drive = "C";
  gate_off.password_gate_off = "YES";
  gate_off.open_messages_off = "Y";
  EXPECT_EQ(parameter_file(gate_off), line("0,\"\",\"\",\"C\",\"YES\",\"Y\"", 100));
}

// Control records are 95 bytes each: a header, one record per company, then an end record whose
// name is ZZZZZZZZ. The header's 2 here is the number of companies. The empty end_company_no makes
// the end record's number "".
TEST(BooksRecords, ControlFileWithCompanyTableAndEndRecord) {
  ControlFile control;
  control.report_title = "Tallyvane test books";
  control.system_id = "AB";
  control.companies = {{"001", "FIRST COMPANY"}, {"002", "SECOND COMPANY"}};
  control.end_company_no = "";
  EXPECT_EQ(control_file(control),
            line("1,\"Tallyvane test books\",\"AB\",2,\"D\",1,\"27\",\"15\",\"27\",\"48\",\"18\","
                 "\"27\",\"50\",\"0\"",
                 95) +
                line("\"001\",\"FIRST COMPANY\"", 95) + line("\"002\",\"SECOND COMPANY\"", 95) +
                line("\"\",\"ZZZZZZZZ\"", 95));
}

// Three companies are given, but only two have names. The header counts 2, yet the blank-named
// company still gets its own record.
TEST(BooksRecords, ControlFileCountsNamedCompaniesUnlessToldAndCanLeaveOutTheEnd) {
  ControlFile control;
  control.report_title = "T";
  control.system_id = "AB";
  control.first_month = Number::from_int(7);
  control.condensed_codes = {"27", "77", "15", ""};
  control.normal_codes = {"27", "80", "18", ""};
  control.companies = {{"01", "Alpha"}, {"05", ""}, {"02", "Bayside"}};
  const std::string with_blank = control_file(control);
  EXPECT_EQ(
      with_blank.substr(0, 95),
      line("1,\"T\",\"AB\",2,\"D\",7,\"27\",\"77\",\"15\",\"\",\"27\",\"80\",\"18\",\"\"", 95));
  // Offset 95 × 2 is the third record, where the blank-named company stands in table order.
  EXPECT_EQ(with_blank.substr(95u * 2, 95), line("\"05\",\"\"", 95));
  // Offset 95 × 4 is the fifth record, the end record. Its number is "ZZ" when end_company_no is
  // not set.
  EXPECT_EQ(with_blank.substr(95u * 4), line("\"ZZ\",\"ZZZZZZZZ\"", 95));

  // An explicit count is written as given, even though it matches none of the records. Without the
  // end record the file is header plus three companies: 4 × 95 = 380 bytes.
  control.company_count = Number::from_int(9);
  control.end_record = false;
  const std::string damaged = control_file(control);
  EXPECT_EQ(damaged.size(), 95u * 4);
  EXPECT_EQ(damaged.rfind("1,\"T\",\"AB\",9,\"D\",7,", 0), 0u) << damaged;
}

// Master records are 576 bytes. An account record holds its number, twelve each of plan, actual,
// encumbrance and extra amounts, then the description and trailing fields. Whole amounts are
// written with no decimals, and 75.25 keeps its cents.
TEST(BooksRecords, MasterFileHeaderAccountAndEndRecord) {
  Account account;
  account.account_no = "512000";
  account.plan.fill(Number::from_int(1000));
  account.actual = {num("250"), num("1300"), num("0"), num("75.25"), num("19"), num("20"),
                    num("1"),   num("2"),    num("3"), num("4"),     num("5"),  num("6")};
  account.encumbrance[3] = num("500");
  account.description = "Office supplies";
  account.center = "0000100";
  account.company_no = "01";
  MasterFile master;
  master.accounts = {account, end_account()};

  const std::string zeros_12 = "0,0,0,0,0,0,0,0,0,0,0,0";
  // The header's leading 2 counts the two entries of master.accounts, the account and the end
  // account.
  const std::string expected =
      line("2,0,0,0", 576) +
      line(
          "\"512000\",1000,1000,1000,1000,1000,1000,1000,1000,1000,1000,1000,1000,250,1300,0,"
          "75.25,19,20,1,2,3,4,5,6,0,0,0,500,0,0,0,0,0,0,0,0," +
              zeros_12 +
              ",\"Office supplies\",0,\"0000100\",\"01\",\"D\",0,0,0,\"\",\"\",\"\",\"\"",
          576) +
      line("\"ZZZZZZ\"," + zeros_12 + "," + zeros_12 + "," + zeros_12 + "," + zeros_12 +
               ",\"ZZZZZZZZ\",0,\"ZZZZZZZ\",\"ZZ\",\"\",0,0,0,\"\",\"\",\"\",\"\"",
           576);
  EXPECT_EQ(master_file(master), expected);

  // The header's count may be anything, e.g. pointing past the file.
  master.record_count = Number::from_int(60);
  // record_count and header_numbers are written over the computed header, and a default Number is
  // written as 0.
  master.header_numbers = {Number::from_int(60), Number(), Number()};
  EXPECT_EQ(master_file(master).substr(0, 576), line("60,60,0,0", 576));
}

// Transaction records are 87 bytes. The header holds the four texts and two zero numbers.
// end_transaction fills the entry type, the debit/credit code and the amount, and gives the end
// record an empty account and ZZZZZZZZ as its description.
TEST(BooksRecords, TransactionFileHeaderRecordsAndEndRecord) {
  TransactionFile file;
  file.header.texts = {"JAN86AB1", "TRANSACTIONS", "AB", "86"};
  Transaction rent{"E", {}, "51000100", num("100"), "RENT", "100", "001", "D", "P1", "JAN", "1/2"};
  Transaction phone{"A", {}, "51000400", num("12.25"), "PHONE", "200", "001", "C", "P1", "JAN", ""};
  file.records = {rent, phone, end_transaction("A", "C", num("2"))};
  EXPECT_EQ(transaction_file(file),
            line("\"JAN86AB1\",\"TRANSACTIONS\",\"AB\",\"86\",0,0", 87) +
                line("\"E\",0,\"51000100\",100,\"RENT\",\"100\",\"001\",\"D\",\"P1\",\"JAN\","
                     "\"1/2\"",
                     87) +
                line("\"A\",0,\"51000400\",12.25,\"PHONE\",\"200\",\"001\",\"C\",\"P1\",\"JAN\","
                     "\"\"",
                     87) +
                line("\"A\",0,\"\",2,\"ZZZZZZZZ\",\"\",\"\",\"C\",\"\",\"\",\"\"", 87));
}

// The record would be too long. The quoted password takes 7 bytes, the quoted name 15 and the
// quoted ID 4; with two commas and CR LF that makes 30 bytes, one over 29. The writer raises
// RunError "ER" rather than cutting the record.
TEST(BooksRecords, RecordThatDoesNotFitRaisesER) {
  // A user name of 13 characters overflows the 29-byte password record.
  try {
    password_record({"OPEN1", "THIRTEENCHARS", "AB"});
    FAIL() << "no error raised";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), "ER");
  }
}

TEST(BooksRecords, CentsAndFileNames) {
  // cents divides by 100: 123456 becomes 1234.56 and -5 becomes -0.05. A whole result such as 1
  // has no decimal part in its field text.
  EXPECT_EQ(cents(123456), num("1234.56"));
  EXPECT_EQ(cents(-5), num("-0.05"));
  EXPECT_EQ(cents(100).field_text(), "1");
  EXPECT_EQ(control_file_name("86", "AB"), "GCTL86AB");
  EXPECT_EQ(master_file_name("05", "xy"), "GLMS05xy");
  // A transaction file name is the month's three letters, then year, ID and file number. Month 13
  // has no name and throws.
  EXPECT_EQ(transaction_file_name(1, "86", "AB", 1), "JAN86AB1");
  EXPECT_EQ(transaction_file_name(12, "86", "AB", 9), "DEC86AB9");
  EXPECT_THROW(transaction_file_name(13, "86", "AB", 1), std::out_of_range);
}

// ---- Books written to disk, read back the way the programs read them ----

class WrittenBooks : public testing::Test {
 protected:
  // Drive A is the directory the books were written to.
  void open_drive(const std::string& dir) {
    // There are eight drive slots, and slot 0 is drive A. The others stay empty, so only "A:"
    // paths resolve.
    std::array<std::string, 8> drives{};
    drives[0] = dir;
    fs_ = std::make_unique<HostFileSystem>(drives);
    // files_ is built on *fs_. Members are destroyed in reverse order of declaration, so fs_
    // outlives files_.
    files_ = std::make_unique<RecordFiles>(*fs_);
  }

  // Reads all 61 fields of Master record `r`.
  void read_account(int64_t r, Account& a) {
    // The fields are collected in record order: the number, four series of 12 amounts and 12
    // trailing fields, 61 in all. File 2 must already be open.
    std::vector<Field> fields;
    fields.push_back(Field::str(a.account_no));
    for (auto* series : {&a.plan, &a.actual, &a.encumbrance, &a.extra_amounts}) {
      for (Number& n : *series) fields.push_back(Field::num(n));
    }
    for (Field f :
         {Field::str(a.description), Field::num(a.extra_number_1), Field::str(a.center),
          Field::str(a.company_no), Field::str(a.drcr_flag), Field::num(a.extra_number_2),
          Field::num(a.extra_number_3), Field::num(a.extra_number_4), Field::str(a.remark),
          Field::str(a.extra_text_1), Field::str(a.extra_text_2), Field::str(a.extra_text_3)}) {
      fields.push_back(f);
    }
    // A failing ASSERT returns only from this helper, so the caller goes on with a partly read
    // account.
    ASSERT_EQ(fields.size(), 61u);
    files_->read(2, r, fields.data(), fields.size());
  }

  void read_transaction(int64_t r, Transaction& t) {
    // The 11 transaction fields are read in record order from file 3, which the caller has opened.
    files_->read(3, r,
                 {Field::str(t.entry_type), Field::num(t.number), Field::str(t.account_no),
                  Field::num(t.amount), Field::str(t.description), Field::str(t.center),
                  Field::str(t.company_no), Field::str(t.drcr_code), Field::str(t.posting_code),
                  Field::str(t.date), Field::str(t.entry_date)});
  }

  // Reads the transaction file `name` to its end record; returns the transactions before it.
  std::vector<Transaction> read_transactions(const std::string& name) {
    std::vector<Transaction> transactions;
    // The header is record 1, so transactions start at record 2. The loop runs up to
    // record_capacity inclusive.
    files_->open(3, "A:" + name, kTransactionRecordLength);
    std::string texts[4];
    Number numbers[2];
    files_->read(3, 1,
                 {Field::str(texts[0]), Field::str(texts[1]), Field::str(texts[2]),
                  Field::str(texts[3]), Field::num(numbers[0]), Field::num(numbers[1])});
    EXPECT_EQ(texts[0], name);
    for (int64_t r = 2; r < files_->record_capacity(3) + 1; ++r) {
      Transaction t;
      read_transaction(r, t);
      // The end record is recognised by its description alone, and it must be the file's last
      // record. For example, 500 transactions give a capacity of 502 with the end record at 502.
      if (t.description == kEndMark) {
        EXPECT_EQ(r, files_->record_capacity(3)) << "the end record is the file's last";
        files_->close(3);
        return transactions;
      }
      transactions.push_back(t);
    }
    // With no end record, every record read is returned and file 3 is left open.
    ADD_FAILURE() << name << " has no end record";
    return transactions;
  }

  std::unique_ptr<HostFileSystem> fs_;
  std::unique_ptr<RecordFiles> files_;
};

TEST_F(WrittenBooks, DemoBooksReadLikeAnInstallation) {
  const std::string dir = fresh_dir("demo");
  write_demo(dir);
  open_drive(dir);

  // Parameter record: gate off, highest drive C.
  files_->open(1, "A:SOFFSET", kParameterRecordLength);
  // The six parameter fields are read in record order, and only the drive and the gate text are
  // checked.
  Number parameter_number;
  std::string text_2, text_3, drive, gate_off, messages_off;
  files_->read(1, 1,
               {Field::num(parameter_number), Field::str(text_2), Field::str(text_3),
                Field::str(drive), Field::str(gate_off), Field::str(messages_off)});
  EXPECT_EQ(drive, "C");
  EXPECT_EQ(gate_off, "YES");
  files_->close(1);

  // Password file: every user's clear password comes back through the gate's unscramble.
  files_->open(1, "A:TLYPASS", kPasswordRecordLength);
  const std::vector<PasswordUser> users = demo_users();
  // There is one record per demo user, in the order of demo_users, so user i is record i + 1.
  ASSERT_EQ(files_->record_capacity(1), static_cast<int64_t>(users.size()));
  for (size_t i = 0; i < users.size(); ++i) {
    std::string stored, user_name, system_id;
    files_->read(1, static_cast<int64_t>(i) + 1,
                 {Field::str(stored), Field::str(user_name), Field::str(system_id)});
    EXPECT_EQ(unscramble_password(stored, kDefaultPasswordAddend), users[i].clear_password);
    EXPECT_EQ(user_name, users[i].user_name);
    EXPECT_EQ(system_id, users[i].system_id);
  }
  EXPECT_EQ(users[0].clear_password, "OPEN1");
  files_->close(1);

  // Control file: July fiscal year, three companies, then the end record.
  files_->open(1, "A:GCTL86AB", kControlRecordLength);
  Number line_style, company_count, first_month;
  std::string title, system_id, option;
  files_->read(1, 1,
               {Field::num(line_style), Field::str(title), Field::str(system_id),
                Field::num(company_count), Field::str(option), Field::num(first_month)});
  EXPECT_EQ(system_id, "AB");
  EXPECT_EQ(company_count, Number::from_int(3));
  EXPECT_EQ(first_month, Number::from_int(7));
  std::set<std::string> companies;
  // The company table runs until the end record's name. ASSERT_LE stops the loop before it would
  // read past the file's last record.
  for (int64_t r = 2;; ++r) {
    std::string number, name;
    ASSERT_LE(r, files_->record_capacity(1)) << "company table without an end record";
    files_->read(1, r, {Field::str(number), Field::str(name)});
    if (name == kEndMark) break;
    companies.insert(number);
  }
  EXPECT_EQ(companies, (std::set<std::string>{"01", "02", "03"}));

  // Master file: the header counts the records up to the end record, which is the last one.
  files_->open(2, "A:GLMS86AB", kMasterRecordLength);
  Number record_count;
  files_->read(2, 1,
               {Field::num(record_count), Field::skip_num(), Field::skip_num(), Field::skip_num()});
  // The header's count covers every record after the header, the end record included, so count + 1
  // is the capacity.
  ASSERT_EQ(record_count.to_whole() + 1, files_->record_capacity(2));
  int accounts = 0, blanks = 0, with_cents = 0;
  std::set<std::string> centers;
  for (int64_t r = 2; r <= record_count.to_whole() + 1; ++r) {
    Account a;
    read_account(r, a);
    if (r == record_count.to_whole() + 1) {
      EXPECT_EQ(a.description, kEndMark);
      break;
    }
    ASSERT_NE(a.description, kEndMark) << "end record before the last record, at " << r;
    // Records with an empty description are blanks. They are counted and then skipped before any
    // field check.
    if (a.description.empty()) {
      ++blanks;
      continue;
    }
    ++accounts;
    EXPECT_TRUE(companies.count(a.company_no)) << a.company_no;
    EXPECT_TRUE(a.drcr_flag == "D" || a.drcr_flag == "C");
    centers.insert(a.company_no + "/" + a.center);
    for (const Number& n : a.actual) {
      // This counts the actual amounts that have a fractional part. Expecting more of them than
      // accounts means more than one such amount per account on average.
      if (n != n.round_to(0)) ++with_cents;
    }
  }
  EXPECT_GE(accounts, 50);
  EXPECT_LE(accounts, 70);
  EXPECT_GE(blanks, 2);
  EXPECT_GE(centers.size(), 6u);
  EXPECT_GT(with_cents, accounts);

  // Transaction files for January and February: dozens of records over the companies.
  for (const char* name : {"JAN86AB1", "FEB86AB1"}) {
    const std::vector<Transaction> transactions = read_transactions(name);
    EXPECT_GE(transactions.size(), 24u) << name;
    std::set<std::string> transaction_companies, transaction_centers;
    for (const Transaction& t : transactions) {
      transaction_companies.insert(t.company_no);
      transaction_centers.insert(t.center);
      EXPECT_TRUE(t.entry_type == "E" || t.entry_type == "A");
    }
    EXPECT_EQ(transaction_companies.size(), 3u) << name;
    EXPECT_GE(transaction_centers.size(), 4u) << name;
  }
}

TEST_F(WrittenBooks, GeneratedMasterIsWholeAndEndsWithItsEndRecord) {
  const std::string dir = fresh_dir("generated");
  constexpr int64_t kAccounts = 3000;
  write_generated_master(kAccounts, dir);
  open_drive(dir);

  files_->open(1, "A:GCTL86AB", kControlRecordLength);
  std::set<std::string> companies;
  for (int64_t r = 2; r <= files_->record_capacity(1); ++r) {
    std::string number, name;
    files_->read(1, r, {Field::str(number), Field::str(name)});
    if (name != kEndMark) companies.insert(number);
  }
  files_->open(2, "A:GLMS86AB", kMasterRecordLength);
  // 3000 accounts plus the header and the end record make 3002 records. The header counts 3001,
  // because it leaves itself out.
  EXPECT_EQ(files_->record_capacity(2), kAccounts + 2);
  Number record_count;
  files_->read(2, 1, {Field::num(record_count)});
  EXPECT_EQ(record_count, Number::from_int(kAccounts + 1));

  std::set<std::string> centers;
  for (int64_t r = 2; r <= kAccounts + 1; ++r) {
    Account a;
    read_account(r, a);
    // Generated books have no blank accounts and no center "0000000", unlike the demo's Master
    // file.
    ASSERT_FALSE(a.description.empty());
    ASSERT_NE(a.description, kEndMark);
    ASSERT_TRUE(companies.count(a.company_no)) << "record " << r << " company " << a.company_no;
    ASSERT_NE(a.center, "0000000");
    centers.insert(a.center);
  }
  Account end;
  read_account(kAccounts + 2, end);
  EXPECT_EQ(end.description, kEndMark);
  EXPECT_GE(centers.size(), 200u);
  EXPECT_LE(companies.size(), 8u);

  // The same index always gives the same account; another seed gives other books.
  EXPECT_EQ(account_record(generated_account(17)), account_record(generated_account(17)));
  EXPECT_NE(account_record(generated_account(17, 1)), account_record(generated_account(17, 2)));
  Account from_file;
  read_account(18, from_file);
  // Record r holds the generated account of index r - 2, so record 18 holds index 16.
  EXPECT_EQ(account_record(from_file), account_record(generated_account(16)));
}

TEST_F(WrittenBooks, GeneratedMasterWithDistinctKeysNeverRepeatsAKey) {
  // Every company and center once with one account number, and past it.
  for (const int64_t accounts : {int64_t{2400}, int64_t{2999}}) {
    const std::string dir = fresh_dir("distinct" + std::to_string(accounts));
    write_generated_master(accounts, dir, 1, Existing::kReplace, GeneratedKeys::kDistinct);
    open_drive(dir);
    files_->open(2, "A:GLMS86AB", kMasterRecordLength);
    std::set<std::string> keys;
    std::set<std::string> companies;
    bool in_file_order_of_keys = true;
    std::string last;
    for (int64_t r = 2; r <= accounts + 1; ++r) {
      Account a;
      read_account(r, a);
      // The key joins company, center and account number. A repeated key makes insert report
      // false.
      const std::string key = a.company_no + "/" + a.center + "/" + a.account_no;
      EXPECT_TRUE(keys.insert(key).second) << "record " << r << " repeats " << key;
      companies.insert(a.company_no);
      // One pair of records out of string order is enough to show the file is not sorted by key.
      if (key < last) in_file_order_of_keys = false;
      last = key;
    }
    EXPECT_EQ(companies.size(), 6u);
    // A shuffled chart, not one already in key order.
    EXPECT_FALSE(in_file_order_of_keys);
  }
}

TEST_F(WrittenBooks, GeneratedTransactionsAreReadToTheirEndRecord) {
  const std::string dir = fresh_dir("transactions");
  write_generated_transactions(500, dir, "MAR86AB2");
  open_drive(dir);
  const std::vector<Transaction> transactions = read_transactions("MAR86AB2");
  ASSERT_EQ(transactions.size(), 500u);
  std::set<std::string> companies;
  for (const Transaction& t : transactions) companies.insert(t.company_no);
  EXPECT_GE(companies.size(), 3u);
  // Transaction i is generated_transaction(i), so the writer keeps index order.
  EXPECT_EQ(transaction_record(transactions[41]), transaction_record(generated_transaction(41)));
}

TEST(BooksWriting, WriteFileReplacesAndRefusesAPathItCannotUse) {
  const std::string dir = fresh_dir("write");
  write_file(dir + "/sub", "SOFFSET", "first version, longer");
  // The second, shorter write must replace the whole file, leaving no tail of the first.
  write_file(dir + "/sub", "SOFFSET", "second");
  EXPECT_EQ(read_whole_file(dir + "/sub/SOFFSET"), "second");
  // A directory whose place is taken by a file.
  EXPECT_THROW(write_file(dir + "/sub/SOFFSET", "X", "x"), WriteError);
  EXPECT_THROW(write_generated_master(10, dir + "/sub/SOFFSET"), WriteError);
}

// ---- Dump ----

TEST(BooksDump, SoundFileShowsEveryFieldAndNoFault) {
  ControlFile control = demo_control();
  const std::string text = dump(control_file(control), kControlRecordLength);
  EXPECT_EQ(text.find("  ! "), std::string::npos) << text;
  // 475 bytes are exactly five 95-byte records, so no fault line, which begins with "  ! ", may
  // appear.
  EXPECT_NE(text.find("475 bytes, record length 95: 5 whole records\n"), std::string::npos);
  EXPECT_NE(text.find("Record 1, offsets 0-94:\n  field 1: 3\n  field 2: \"Departmental"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  field 14: \"0\"\nRecord 2, offsets 95-189:\n  field 1: \"01\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Record 5, offsets 380-474:\n  field 1: \"ZZ\"\n  field 2: \"ZZZZZZZZ\"\n"),
            std::string::npos)
      << text;
}

TEST(BooksDump, ScrambledPasswordsAreShownEscapedButAreNoFault) {
  // With addend 77, M is stored as NUL and Z as a CR: the readers read them inside the quotes as
  // they stand.
  const std::string text =
      dump(password_file({{"OPEN1", "ALICE", "AB"}, {"MOZZ1", "BOB", "AB"}}, 77), 29);
  EXPECT_NE(text.find("  field 1: \"\\x02\\x03\\xF8\\x01\\xE4\"\n"), std::string::npos) << text;
  // Control bytes inside quotes are shown escaped and are not counted as faults.
  EXPECT_NE(text.find("  field 1: \"\\0\\x02\\r\\r\\xE4\"\n  field 2: \"BOB\"\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("  ! "), std::string::npos) << text;
}

TEST(BooksDump, LineFeedInsideQuotesIsAShortRecord) {
  // W scrambled with addend 77 is a line feed: written by some other tool, the record stops every
  // reader, quotes or not. (The books tool itself refuses to write it.)
  EXPECT_THROW(password_file({{"MOWZ1", "BOB", "AB"}}, 77), RunError);
  // The line feed sits inside the quotes of a 29-byte record. The dump reports that readers stop
  // there.
  const std::string text = dump(line("\"\x02\x03\n\r\xE4\",\"BOB\",\"AB\"", 29), 29);
  EXPECT_NE(text.find("readers stop with a short record"), std::string::npos) << text;
}

TEST(BooksDump, DamageIsShownWhereItIs) {
  // There are three 20-byte records, 60 bytes in all. `with` writes `bytes` over the sound copy at
  // offset `at` and leaves its length unchanged.
  const std::string sound =
      line("\"001\",\"FIRST\"", 20) + line("\"002\",\"SECOND\"", 20) + line("\"003\",\"X\"", 20);
  auto with = [&](size_t at, std::string_view bytes) {
    std::string damaged = sound;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int record_length;
    std::vector<std::string> expected;  // texts that must all appear
  };
  // Each case's expected texts must all appear in the dump, in any order. For example, 49 bytes
  // are 2 whole records and 9 bytes more, so record 3 covers offsets 40-48.
  const std::vector<Case> table = {
      {"file ends inside record 3",
       sound.substr(0, 49),
       20,
       {"49 bytes, record length 20: 2 whole records and 9 bytes more",
        "Record 3, offsets 40-48:\n  field 1: \"003\"\n  field 2: \"X\"\n",
        "  ! ends early: the file ends after 9 of 20 bytes"}},
      {"Ctrl-Z inside a field", with(27, "\x1A"), 20, {"  ! Ctrl-Z at offset 27: readers"}},
      {"NUL bytes over a record",
       with(20, std::string(20, '\0')),
       20,
       {"Record 2, offsets 20-39:\n  field 1: \\0\\0\\0",
        "  ! no CR LF: the fields run to the end of the record",
        "  ! 20 NUL bytes, the first at offset 20"}},
      {"a record two bytes short shifts the next",
       line("\"001\",\"FIRST\"", 18) + line("\"002\",\"SECOND\"", 20),
       20,
       {"  ! CR LF at offsets 16-17, expected at 18-19: the record is 2 bytes short",
        "  after CR LF: \"0", "Record 2, offsets 20-37:"}},
      {"read with the wrong record length",
       sound,
       21,
       {"Record 2, offsets 21-41:", "  ! CR LF at offsets"}},
      {"line feed among the fields",
       with(25, "\n"),
       20,
       {"  ! line feed at offset 25: among the fields"}},
      {"binary byte outside quotes",
       with(25, "\x7F"),
       20,
       {"  ! binary byte outside quotes at offset 25", "  skipped: \\x7F\"SECOND\"\n"}},
      {"unclosed quote", with(33, "  "), 20, {"  ! a quote that is never closed"}},
      {"text after a closing quote",
       with(25, "X"),
       20,
       {"  ! text after a closing quote at offset 25: readers skip it"}},
      {"CR without LF", with(39, "?"), 20, {"  ! CR at offset 38 is not followed by LF"}},
  };
  for (const Case& c : table) {
    const std::string text = dump(c.bytes, c.record_length);
    for (const std::string& expected : c.expected) {
      EXPECT_NE(text.find(expected), std::string::npos)
          << c.what << ": missing \"" << expected << "\" in\n"
          << text;
    }
  }
}

TEST(BooksDump, LoneCtrlZAfterTheLastRecordIsTheEndOfFileMark) {
  // A lone Ctrl-Z after the last whole record forms a one-byte record 2 at offset 10. It is shown
  // as the end-of-file mark, not as a fault.
  const std::string text = dump(line("\"X\"", 10) + "\x1A", 10);
  EXPECT_NE(text.find("Record 2, offsets 10-10:\n  end-of-file mark (Ctrl-Z)\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("  ! "), std::string::npos) << text;
}

TEST(BooksDump, AnyBytesAtAnyLengthGiveOneEntryPerRecord) {
  // Pseudo-random bytes rich in quotes, commas, CR, LF, Ctrl-Z and NUL.
  std::string bytes;
  // The fixed seed makes the 5000 bytes the same on every run.
  uint64_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    constexpr char kInteresting[] = {'"', ',', '\r', '\n', '\x1A', '\0', ' ', 'A', '\xFF', '1'};
    // The top five bits give a pick from 0 to 31. Picks below 10 take one of the listed bytes, and
    // any other pick takes a byte from higher bits of x.
    const unsigned pick = static_cast<unsigned>(x >> 59);
    bytes += pick < sizeof(kInteresting) ? kInteresting[pick] : static_cast<char>(x >> 33);
  }
  for (int length : {1, 2, 3, 7, 29, 87, 95, 100, 576, 6000}) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{577}, bytes.size()}) {
      const std::string text = dump(std::string_view{bytes}.substr(0, size), length);
      size_t entries = 0;
      for (size_t at = text.find("\nRecord "); at != std::string::npos;
           at = text.find("\nRecord ", at + 1)) {
        ++entries;
      }
      const size_t whole = size / static_cast<size_t>(length);
      // There is one entry per whole record plus one for any tail. For example, 577 bytes at
      // length 576 give 2 entries, 0 bytes give none, and 5000 bytes at length 6000 give 1.
      EXPECT_EQ(entries, whole + (size % static_cast<size_t>(length) != 0 ? 1 : 0))
          << "length " << length << " size " << size;
    }
  }
}

}  // namespace
}  // namespace tv::books
