#ifndef TALLYVANE_BOOKS_BUILDER_BOOKS_H_
#define TALLYVANE_BOOKS_BUILDER_BOOKS_H_

// Books for tests, benchmarks and demonstrations: the bytes of every kind of data file the
// reports read (parameter record, password file, Control file, Master file, transaction files),
// built by the books' format with the same record writer the programs use; the demo books and
// large generated books, written into a folder never over books without being asked.
//
// Every builder returns the file's bytes; write_file() puts bytes into a directory. Numeric
// fields are tv::Number so that a test can store any value (num("12.5"), num("-3"), 0).
// A record that does not fit its length raises the run-time error "ER" (RunError), as in the
// programs.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "books_builder/books_files.h"
#include "host/settings.h"
#include "records/books_format.h"
#include "records/record_format.h"

namespace tv::books {

using ledger::kControlRecordLength;
using ledger::kEndMark;
using ledger::kMasterRecordLength;
using ledger::kParameterFileName;
using ledger::kParameterRecordLength;
using ledger::kPasswordFileName;
using ledger::kPasswordRecordLength;
using ledger::kTransactionRecordLength;

// The demo books: system AB, year 86, fiscal year starting in July.
inline constexpr std::string_view kDemoSystemId = "AB";
inline constexpr std::string_view kDemoYearText = "86";
inline constexpr int kDemoFirstMonth = 7;

// Number::parse of `text` (for fixtures: num("1234.56")).
Number num(std::string_view text);
// `cents` / 100 exactly (cents(123456) is 1234.56).
Number cents(int64_t cents);

// control_file_name("86", "AB") is GCTL86AB, master_file_name("86", "AB") GLMS86AB.
using ledger::control_file_name;
using ledger::master_file_name;
// Month abbreviation (1 = JAN) + year text + system ID + file number, e.g. JAN86AB1. A month
// outside 1 to 12 throws std::out_of_range.
std::string transaction_file_name(int calendar_month, std::string_view year_text,
                                  std::string_view system_id, int file_number);

// ---- Parameter record file "SOFFSET" (one record of length 100) ----

struct Parameters {
  Number parameter_number;        // field 1, "0" in every installation seen
  std::string parameter_text_2;   // field 2
  std::string parameter_text_3;   // field 3
  std::string highest_drive;      // field 4: "A" to "H", or empty (asked at set-up)
  std::string password_gate_off;  // field 5: kGateOffMark switches the password gate off
  std::string open_messages_off;  // field 6: kOpenMessagesOffMark hides "Opened file" lines
};

std::string parameter_file(const Parameters& parameters);

// ---- Password file "TLYPASS" (records of length 29) ----

struct PasswordUser {
  std::string clear_password;  // 5 characters as typed (upper case); stored scrambled
  std::string user_name;       // at most 12 characters, or the record does not fit
  std::string system_id;       // the books this password opens
};

// Each code c becomes (c - addend) mod 256: how a password is stored.
std::string scramble(std::string_view clear, int addend);
// One password record: scrambled password, user name, system ID.
std::string password_record(const PasswordUser& user, int addend = kDefaultPasswordAddend);
// Records 1, 2, ... in the order given.
std::string password_file(const std::vector<PasswordUser>& users,
                          int addend = kDefaultPasswordAddend);

// ---- Control file "GCTL" + year + ID (records of length 95) ----

struct Company {
  std::string company_no;
  std::string company_name;  // empty: a record the company table passes over
};

struct ControlFile {
  // Record 1.
  Number line_style = Number::from_int(1);  // 1 to 5: . - _ * =
  std::string report_title;
  std::string system_id;
  // Field 4; when not set, the number of companies with a name.
  std::optional<Number> company_count;
  std::string accounting_option = "D";  // "D" double entry, anything else single entry
  Number first_month = Number::from_int(1);
  // Condensed type and 1/8-inch lines; normal type and 1/6-inch lines: with these a condensed
  // page of 85 lines fills one 11-inch form, as a full-size page of 66 does.
  std::array<std::string, 4> condensed_codes{"27", "15", "27", "48"};
  std::array<std::string, 4> normal_codes{"18", "27", "50", "0"};
  // Records 2 onward, in file order (put a Company with an empty name for a blank record).
  std::vector<Company> companies;
  // The company table's end record ("ZZ", "ZZZZZZZZ") after the companies; leave it out only
  // to build damaged books.
  bool end_record = true;
  std::string end_company_no = "ZZ";
};

std::string control_record_1(const ControlFile& control);
std::string company_record(const Company& company);
// Record 1, the companies, then the end record if asked for.
std::string control_file(const ControlFile& control);

// ---- Master file "GLMS" + year + ID (records of length 576) ----

// All 61 fields of an account record, in file order.
struct Account {
  std::string account_no;                       // field 1, up to 6 characters
  std::array<Number, 12> plan{};                // fields 2 to 13, fiscal periods 1 to 12
  std::array<Number, 12> actual{};              // fields 14 to 25
  std::array<Number, 12> encumbrance{};         // fields 26 to 37
  std::array<Number, 12> extra_amounts{};       // fields 38 to 49
  std::string description;                      // field 50: kEndMark ends the chart, "" is blank
  Number extra_number_1;                        // field 51
  std::string center;                           // field 52, up to 7 characters
  std::string company_no;                       // field 53, up to 2 characters
  std::string drcr_flag{ledger::kDebitLetter};  // field 54: kDebitLetter or kCreditLetter
  Number extra_number_2;                        // field 55
  Number extra_number_3;                        // field 56
  Number extra_number_4;                        // field 57
  std::string remark;                           // field 58
  std::string extra_text_1;                     // field 59
  std::string extra_text_2;                     // field 60
  std::string extra_text_3;                     // field 61
};

// The chart's end record as the maintenance programs write it: description kEndMark, key
// fields all Z, amounts 0.
Account end_account();
// A blank record: empty description and key fields, amounts 0.
Account blank_account();

struct MasterFile {
  // Header field 1; when not set, the number of records in `accounts` (end record included).
  // May be set to anything, e.g. beyond the file or before its end record.
  std::optional<Number> record_count;
  std::array<Number, 3> header_numbers{};  // header fields 2 to 4
  // Records 2 onward in file order. Append end_account() for a sound chart.
  std::vector<Account> accounts;
};

std::string master_header(Number record_count, const std::array<Number, 3>& header_numbers = {});
std::string account_record(const Account& account);
// The 61 values of an account record in file order, viewing `a` (which must outlive them): for
// a writer that streams many records through one buffer of values.
void account_values(const Account& a, std::vector<Value>& values);
// The header and then every account record.
std::string master_file(const MasterFile& master);

// ---- Transaction files MMMYYSSn (records of length 87) ----

struct TransactionHeader {
  std::array<std::string, 4> texts{};  // fields 1 to 4 (file name, title, ID, year)
  std::array<Number, 2> numbers{};     // fields 5 and 6
};

// The eleven fields of a transaction record, in file order.
struct Transaction {
  std::string entry_type;  // kEncumbranceLetter or kActualLetter
  Number number;           // not used by the listing
  std::string account_no;
  Number amount;
  std::string description;  // kEndMark ends the file
  std::string center;
  std::string company_no;  // empty: a record the listing skips
  std::string drcr_code;   // kDebitLetter or kCreditLetter
  std::string posting_code;
  std::string date;
  std::string entry_date;
};

// The end record: description kEndMark, the given type, Dr/Cr code and amount (the listing
// still adds its amount into the grand totals), other texts empty.
Transaction end_transaction(std::string entry_type = std::string(ledger::kActualLetter),
                            std::string drcr_code = std::string(ledger::kCreditLetter),
                            Number amount = {});

struct TransactionFile {
  TransactionHeader header;
  // Records 2 onward in file order. Append end_transaction() for a sound file.
  std::vector<Transaction> records;
};

std::string transaction_header(const TransactionHeader& header);
std::string transaction_record(const Transaction& transaction);
// The 11 values of a transaction record in file order, viewing `t` (which must outlive them).
void transaction_values(const Transaction& t, std::vector<Value>& values);
std::string transaction_file(const TransactionFile& file);

// ---- Writing books ----

// Writes `bytes` as the file `name` in `dir` (created with its parents when missing),
// replacing any file of that name (written beside it, then renamed into place). Throws
// WriteError.
void write_file(const std::string& dir, std::string_view name, std::string_view bytes);

// The demo books' users (clear passwords): ALICE "OPEN1" and BOB "LEDG2" on system AB,
// CAROL "XY123" on system XY. Written with the default addend.
std::vector<PasswordUser> demo_users();
ControlFile demo_control();
MasterFile demo_master();
// The demo's transaction file of calendar month 1 to 12 (write_demo writes JAN and FEB), file
// number 1. A month outside 1 to 12 throws std::out_of_range.
TransactionFile demo_transactions(int calendar_month);

// The files write_demo() writes.
std::vector<std::string> demo_file_names();
// Writes a small realistic set of books into `dir`: SOFFSET (gate off, highest drive C),
// TLYPASS (demo_users), GCTL86AB, GLMS86AB and a file 1 for each month, JAN86AB1 to DEC86AB1. With
// Existing::kRefuse, throws BooksExist before writing anything when one of them is there. Throws
// WriteError.
void write_demo(const std::string& dir, Existing existing = Existing::kReplace);

// The account record `index` (0-based) of a generated chart: deterministic for (index, seed),
// independent of the others; a handful of companies, hundreds of centers, amounts with cents.
Account generated_account(int64_t index, uint64_t seed = 1);
// The Control file that goes with a generated chart (its companies, system AB, year 86).
ControlFile generated_control();

// Writes GLMS86AB with `n` generated accounts and an end record (header record_count n + 1),
// its GCTL86AB and a SOFFSET with the gate off into `dir`. Streams in large chunks, so a
// million accounts (576 MB) take a few seconds and little memory. With Existing::kRefuse,
// throws BooksExist before writing anything when one of the three is there. Throws WriteError.
// With `distinct_keys` every account has a key of its own, as in a sound chart (the accounts
// stand in no particular order of their keys); else keys repeat, as in a chart that the books
// check warns of, and the accounts are generated_account()'s.
enum class GeneratedKeys { kRepeated, kDistinct };
void write_generated_master(int64_t n, const std::string& dir, uint64_t seed = 1,
                            Existing existing = Existing::kReplace,
                            GeneratedKeys keys = GeneratedKeys::kRepeated);

// The transaction record `index` (0-based) of a generated file, deterministic for (index, seed).
Transaction generated_transaction(int64_t index, uint64_t seed = 1);

// Writes the transaction file `name` with a header, `n` generated transactions and an end
// record into `dir` (streamed like the Master file). With Existing::kRefuse, throws
// BooksExist when the file is there. Throws WriteError.
void write_generated_transactions(int64_t n, const std::string& dir, std::string_view name,
                                  uint64_t seed = 1, Existing existing = Existing::kReplace);

}  // namespace tv::books

#endif  // TALLYVANE_BOOKS_BUILDER_BOOKS_H_
