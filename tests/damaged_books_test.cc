// Whole runs on damaged books: each case names the damage and the way the run must end. Every
// run ends with a defined exit status and either the system's own report (the trap's error
// code and the step it reports as its line number, a not-found line, the end-of-job line) or a
// clear host message; no data file changes except the one password record a change rewrites;
// and what reached the printer stays there. The steps pinned here are every step a damaged
// book reaches in each program: code that moves a step's number moves them under these cases.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "checker/check.h"
#include "host/byte_sink.h"
#include "host/file_system.h"
#include "host/interrupt.h"
#include "host/settings.h"
#include "host/terminal.h"
#include "ledger/chart_pass.h"
#include "records/record_file.h"
#include "runner/run_on_host.h"
#include "spread12/menu.h"
#include "spread12/profile.h"
#include "spread3/menu.h"
#include "spread3/profile.h"
#include "tests/support/doubles.h"
#include "tests/support/program_harness.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

namespace tv {
namespace {

using books::num;

// ---- Sound books: system AB, year 86, gate off, one company, two accounts, a short listing ----

constexpr std::string_view kControlName = "GCTL86AB";
constexpr std::string_view kMasterName = "GLMS86AB";
constexpr std::string_view kTransactionName = "JAN86AB1";

books::Parameters parameters(bool gate_off = true) {
  books::Parameters p;
  p.highest_drive = "C";
  p.password_gate_off = gate_off ? "YES" : "";
  p.open_messages_off = "Y";
  return p;
}

books::ControlFile control() {
  books::ControlFile c;
  c.report_title = "Damaged books";
  c.system_id = "AB";
  c.first_month = Number::from_int(7);
  c.companies = {{"01", "First Company"}};
  return c;
}

books::Account account(std::string account_no, std::string description, int plan) {
  books::Account a;
  a.account_no = std::move(account_no);
  a.description = std::move(description);
  a.center = "0000100";
  a.company_no = "01";
  for (int m = 0; m < 12; ++m) {
    a.plan[m] = Number::from_int(plan);
    a.actual[m] = Number::from_int(plan / 2 + m);
  }
  return a;
}

books::MasterFile master() {
  books::MasterFile m;
  m.accounts = {account("512000", "Office supplies", 1000), account("513000", "Postage", 200),
                books::end_account()};
  return m;
}

books::Transaction transaction(std::string account_no, std::string_view amount) {
  books::Transaction t;
  t.entry_type = "A";
  t.account_no = std::move(account_no);
  t.amount = num(amount);
  t.description = "Paper and toner";
  t.center = "0000100";
  t.company_no = "01";
  t.drcr_code = "D";
  t.posting_code = "GJ";
  t.date = "0115";
  return t;
}

books::TransactionFile transactions() {
  books::TransactionFile f;
  f.records = {transaction("512000", "125.50"), transaction("513000", "-20"),
               books::end_transaction()};
  return f;
}

std::vector<books::PasswordUser> users() {
  return {{"OPEN1", "ALICE", "AB"}, {"LEDG2", "BOB", "AB"}};
}

using Books = std::map<std::string, std::string, std::less<>>;

Books sound_books() {
  return {{std::string(books::kParameterFileName), books::parameter_file(parameters())},
          {std::string(books::kPasswordFileName), books::password_file(users())},
          {std::string(kControlName), books::control_file(control())},
          {std::string(kMasterName), books::master_file(master())},
          {std::string(kTransactionName), books::transaction_file(transactions())}};
}

// ---- The three programs and the answers that take each through one report ----

enum class Program { kSpread12, kSpread3, kTransprt };

const ProgramProfile& profile_of(Program p) {
  switch (p) {
    case Program::kSpread12:
      return spread12::profile();
    case Program::kSpread3:
      return spread3::profile();
    case Program::kTransprt:
      break;
  }
  return transprt::profile();
}

MainLine main_line_of(Program p) {
  switch (p) {
    case Program::kSpread12:
      return spread12::main_line;
    case Program::kSpread3:
      return spread3::main_line;
    case Program::kTransprt:
      break;
  }
  return transprt::main_line;
}

// Gate off: the pause(s), system ID AB, year 86, session date 3/7/86, then one printed report.
// spread12: all balances, full size, printer ready. spread3: all accounts, window 1, all
// balances, hard copy, printer ready. transprt: January (the 7th month of a July year), file
// 1, on the printer without entry dates, then exit.
constexpr std::string_view kSpread12Report = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";
constexpr std::string_view kSpread3Report = "\rAB\r86\r3\r7\r\r1\r1\rA\rY\r\r";
constexpr std::string_view kTransprtReport = "\r\rAB\r86\r3\r7\r\r1\r7\r1\rY\rN\r\rE\r";

std::string_view report_keys(Program p) {
  switch (p) {
    case Program::kSpread12:
      return kSpread12Report;
    case Program::kSpread3:
      return kSpread3Report;
    case Program::kTransprt:
      break;
  }
  return kTransprtReport;
}

// ---- Running a case ----

// The printer of these runs: keeps every byte it accepted, counts flushes, and can fail as a
// full disk or a broken pipe does after a given count of bytes, or raise a signal there.
class TestPrinter : public ByteSink {
 public:
  enum class Fault { kNone, kFailWrites, kRaiseSignal };
  TestPrinter(Fault fault, size_t fault_after) : fault_(fault), fault_after_(fault_after) {}

  void write(std::string_view bytes) override {
    if (fault_ != Fault::kNone && bytes_.size() + bytes.size() > fault_after_) {
      const size_t fits = fault_after_ > bytes_.size() ? fault_after_ - bytes_.size() : 0;
      bytes_.append(bytes.substr(0, fits));
      if (fault_ == Fault::kFailWrites) throw HostError("printer: no space left on device");
      if (!raised_) {
        raised_ = true;
        std::raise(SIGTERM);
      }
      return;
    }
    bytes_.append(bytes);
  }
  void flush() override { ++flushes_; }
  const std::string& bytes() const { return bytes_; }
  int flushes() const { return flushes_; }

 private:
  const Fault fault_;
  const size_t fault_after_;
  bool raised_ = false;
  std::string bytes_;
  int flushes_ = 0;
};

struct Outcome {
  int status = -1;
  std::string printer;
  std::vector<std::string> snapshots;  // every screen shown at a wait for input, and the last
  std::string screens;                 // the snapshots one after another
  std::string errors;                  // standard error: the host's messages
  int flushes = 0;
  Books books_after;
};

Outcome run_case(Program program, const Books& books, std::string_view keys,
                 TestPrinter::Fault fault = TestPrinter::Fault::kNone, size_t fault_after = 0,
                 bool fail_writes = false, const HostSettings& settings = HostSettings{}) {
  MemoryFileSystem files;
  for (const auto& [name, bytes] : books) files.put(name, bytes);
  files.fail_writes(fail_writes);
  ScriptedKeys terminal{std::string(keys)};
  TestPrinter printer(fault, fault_after);
  Outcome outcome;
  testing::internal::CaptureStderr();
  outcome.status = run_program_on(
      profile_of(program), HostParts{terminal, files, printer, settings}, main_line_of(program));
  outcome.errors = testing::internal::GetCapturedStderr();
  outcome.printer = printer.bytes();
  outcome.flushes = printer.flushes();
  outcome.snapshots = terminal.snapshots();
  for (const std::string& s : outcome.snapshots) outcome.screens += s;
  for (const auto& [name, bytes] : books) {
    const std::string* now = files.get(name);
    outcome.books_after[name] = now == nullptr ? std::string("<gone>") : *now;
  }
  return outcome;
}

// Where the run's last words must be found.
enum class Shown { kScreen, kPrinter, kStandardError };

struct DamageCase {
  std::string name;  // the damage, as a test name
  Program program;
  std::function<void(Books&)> damage;
  int status;
  Shown where;
  // Must appear where the run ends. A run that ends in the trap names its report line, error
  // code and step (see trap_line); any other run must show no trap report at all.
  std::string text;
  std::string keys = {};  // empty: the program's report answers
  // The one change the run may make to the books (a password record), applied to the books
  // before the run to give the books expected after it.
  std::function<void(Books&)> expected_change = {};
  TestPrinter::Fault fault = TestPrinter::Fault::kNone;
  bool fail_writes = false;
  // What else this damage must leave (the outcome's own checks).
  std::function<void(const Outcome&)> also = {};
  // What the check must say of the same books, where the run and the check apply one rule of
  // the reports (a table's size, a count, a code, a break's totals): either side changing the
  // rule alone fails the case.
  std::string check_says = {};
  // The errors the check counts in the damaged file, where one cause must be told once (-1: not
  // pinned).
  int check_errors = -1;
};

// The trap's report line: the error code and the step the trap reports as its "line no.", in
// the number's plain output form (its sign position gives the second space).
constexpr std::string_view kHasOccurred = " has occurred in line no. ";

std::string trap_line(std::string_view code, int step) {
  return "Error " + std::string(code) + std::string(kHasOccurred) + " " + std::to_string(step);
}

constexpr std::string_view kTrapSupportLine =
    "Save the error type and line number if you decide to call for support.";

// The whole trap report as the program prints it, each line ended by `line_end`.
std::string trap_report(Program program, std::string_view line, std::string_view line_end) {
  const ProgramProfile& profile = profile_of(program);
  std::string report = profile.trap_leading_empty_line ? std::string(line_end) : std::string();
  for (std::string_view text :
       {line, profile.trap_advice_1, profile.trap_advice_2, std::string_view(), kTrapSupportLine}) {
    report.append(text).append(line_end);
  }
  return report;
}

DamageCase with_check(DamageCase c, std::function<void(const Outcome&)> check) {
  c.also = std::move(check);
  return c;
}

DamageCase check_says(DamageCase c, std::string finding, int errors = -1) {
  c.check_says = std::move(finding);
  c.check_errors = errors;
  return c;
}

// The trap struck before the report began: nothing reached the printer.
void nothing_printed(const Outcome& outcome) {
  EXPECT_EQ(outcome.printer, "");
}

// Keeps only the first `keep` bytes of `name`.
std::function<void(Books&)> cut(std::string_view name, size_t keep) {
  return [name = std::string(name), keep](Books& b) { b[name].resize(keep); };
}

// Record `record` of `name` (records of `length` bytes) keeps its first `fields` fields; blanks
// stand in for the rest up to its line end, so the record ends among its fields.
std::function<void(Books&)> keep_fields(std::string_view name, size_t length, size_t record,
                                        int fields) {
  return [name = std::string(name), length, record, fields](Books& b) {
    std::string& bytes = b[name];
    const size_t start = (record - 1) * length;
    size_t at = start;
    for (int commas = 0; commas < fields; ++at) commas += bytes[at] == ',' ? 1 : 0;
    --at;  // the comma after the last field kept
    const size_t blanks = start + length - 2 - at;
    bytes.replace(at, blanks, std::string(blanks, ' '));
  };
}

std::function<void(Books&)> with_master(books::MasterFile m) {
  return [m = std::move(m)](Books& b) { b[std::string(kMasterName)] = books::master_file(m); };
}

std::function<void(Books&)> with_control(books::ControlFile c) {
  return [c = std::move(c)](Books& b) { b[std::string(kControlName)] = books::control_file(c); };
}

std::function<void(Books&)> with_transactions(books::TransactionFile f) {
  return [f = std::move(f)](Books& b) {
    b[std::string(kTransactionName)] = books::transaction_file(f);
  };
}

// Overwrites the bytes of `name` from `offset` on with `bytes`.
std::function<void(Books&)> patch(std::string_view name, size_t offset, std::string bytes) {
  return [name = std::string(name), offset, bytes = std::move(bytes)](Books& b) {
    b[name].replace(offset, bytes.size(), bytes);
  };
}

books::MasterFile master_with_count(std::string_view record_count) {
  books::MasterFile m = master();
  m.record_count = num(record_count);
  return m;
}

// An account of company `company` whose amounts are all zero but its plan in the months
// `months` (0 for the first), which holds `amount`.
books::Account plan_only(std::string company, std::string account_no,
                         std::initializer_list<size_t> months, std::string_view amount) {
  books::Account a = account(std::move(account_no), "Huge plan", 0);
  a.company_no = std::move(company);
  a.actual.fill(Number());
  for (size_t m : months) a.plan[m] = num(amount);
  return a;
}

books::MasterFile master_of(std::vector<books::Account> accounts) {
  books::MasterFile m;
  m.accounts = std::move(accounts);
  m.accounts.push_back(books::end_account());
  return m;
}

std::string account_bytes_with_description(std::string_view description) {
  books::Account a = account("512000", "x", 1000);
  std::string bytes = books::account_record(a);
  const size_t at = bytes.find("\"x\"");
  bytes.replace(at, 3, "\"" + std::string(description) + "\"");
  bytes.erase(bytes.find("\r\n"));
  // The record runs on over as many whole record positions as it needs.
  const size_t length = books::kMasterRecordLength;
  bytes.resize(((bytes.size() + 2 + length - 1) / length) * length - 2, ' ');
  return bytes + "\r\n";
}

// Deterministic bytes of every value, NUL, line ends and Ctrl-Z among them.
std::string binary_garbage(size_t n) {
  std::string bytes;
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245 + 12345;
    bytes.push_back(static_cast<char>(x >> 16));
  }
  return bytes;
}

// Gate on: ALICE's password, the ID, the description pause, year and date, then spread12's
// report.
constexpr std::string_view kAliceSpread12Report = "OPEN1AB\r\r86\r3\r7\r\r1\rA\rY\r\r";

constexpr Program kPrograms[] = {Program::kSpread12, Program::kSpread3, Program::kTransprt};
constexpr Program kSpreadsheets[] = {Program::kSpread12, Program::kSpread3};

std::string name_of(Program p) {
  switch (p) {
    case Program::kSpread12:
      return "Spread12";
    case Program::kSpread3:
      return "Spread3";
    case Program::kTransprt:
      break;
  }
  return "Transprt";
}

// The step each program's trap reports for the same damage.
struct Steps {
  int spread12;
  int spread3;
  int transprt;
  int of(Program p) const {
    return p == Program::kSpread12 ? spread12 : p == Program::kSpread3 ? spread3 : transprt;
  }
};

// A transaction of company `company` and center `center` for `amount`.
books::Transaction transaction_of(std::string company, std::string center,
                                  std::string_view amount) {
  books::Transaction t = transaction("512000", amount);
  t.company_no = std::move(company);
  t.center = std::move(center);
  return t;
}

std::function<void(Books&)> with_listing(std::vector<books::Transaction> records) {
  books::TransactionFile f;
  f.records = std::move(records);
  f.records.push_back(books::end_transaction());
  return with_transactions(f);
}

// Books on which a run and the check meet one rule of the reports: what the run shows and
// what the check says of it. The Master and Control files' rules first.
void shared_rule_cases(std::vector<DamageCase>& cases) {
  // The key table's size: the header's count rounded to a whole number (1.5 reads two
  // accounts, and not the end record), and at most 10^18 entries.
  cases.push_back(check_says(
      with_check({"KeyTableOfARoundedCount", Program::kSpread12,
                  with_master(master_with_count("1.5")), 0, Shown::kPrinter, "Postage"},
                 [](const Outcome& outcome) {
                   EXPECT_NE(outcome.printer.find(ledger::kChartCutOffNote), std::string::npos);
                 }),
      "the record count 1.5 is not a whole number: the reports read 2 records"));
  cases.push_back(
      check_says({"KeyTablePastItsSize", Program::kSpread12, with_master(master_with_count("1E19")),
                  0, Shown::kPrinter, "Postage"},
                 "the header counts 1000000000000000000 records, the chart ends at its end "
                 "record, record 4"));
  // The company look-up: the first whole company_count entries of the table, so the second
  // company's accounts print without its name.
  {
    books::ControlFile c = control();
    c.companies = {{"01", "First Company"}, {"02", "Second Company"}};
    c.company_count = num("1.9");
    books::Account second = account("514000", "Freight", 300);
    second.company_no = "02";
    cases.push_back(check_says(
        with_check({"CompanyCountOfAFraction", Program::kSpread12,
                    [c, second](Books& b) {
                      with_control(c)(b);
                      books::MasterFile m = master();
                      m.accounts.insert(m.accounts.end() - 1, second);
                      with_master(m)(b);
                    },
                    0, Shown::kPrinter, "Freight"},
                   [](const Outcome& outcome) {
                     EXPECT_EQ(outcome.printer.find("Second Company"), std::string::npos);
                   }),
        "the company count 1.9 does not match the 2 companies in the table: the reports look "
        "up only the first 1"));
  }
}

// The Control record's printer codes and line style, and the listing's totals.
void shared_code_and_totals_cases(std::vector<DamageCase>& cases) {
  // The printer codes, rounded and kept within a byte: 27, 15, 255, 0 after the condensed
  // report's title.
  {
    books::ControlFile c = control();
    c.condensed_codes = {"27", "14.5", "300", "-0.4"};
    cases.push_back(check_says(
        {"PrinterCodesOutsideAByte", Program::kSpread12, with_control(c), 0, Shown::kPrinter,
         std::string("\x1b\x0f\xff\x00", 4), "\r\rAB\r86\r3\r7\r\r1\rA\rN\r\r"},
        "field 9, printer code \"300\", lies outside 0 to 255: spread12 "
        "sends it as 255"));
  }
  // The line style, rounded: 5.5 is style 6, which draws the input fields with dots (the
  // session date's day field "..", where style 5 would draw "==").
  {
    books::ControlFile c = control();
    c.line_style = num("5.5");
    cases.push_back(check_says({"LineStyleOfAFraction", Program::kTransprt, with_control(c), 0,
                                Shown::kScreen, "Day   .."},
                               "line style 6 lies outside 1 to 5"));
  }
  // The listing's totals at its breaks: the grand totals hold every amount, a break clears the
  // totals it closes, so the second company's totals (over two centers), or the second
  // center's, pass the largest number where no other total does.
  const auto listing_stops_at_record_4 = [&](std::string name, books::Transaction second,
                                             books::Transaction third) {
    cases.push_back(
        check_says({std::move(name), Program::kTransprt,
                    with_listing({transaction_of("01", "0000100", "-6E62"), second, third}), 2,
                    Shown::kPrinter, trap_line("OF", 4500)},
                   "JAN86AB1:4: error: with this record's amount the listing's totals run past"));
  };
  listing_stops_at_record_4("ListingCompanyTotalOverflowsAfterItsBreak",
                            transaction_of("02", "0000100", "6E62"),
                            transaction_of("02", "0000200", "6E62"));
  listing_stops_at_record_4("ListingCenterTotalOverflowsAfterItsBreak",
                            transaction_of("01", "0000200", "6E62"),
                            transaction_of("01", "0000200", "6E62"));
  // The totals column of a Dr/Cr code that is not a capital D or C: an actual credit.
  cases.push_back(check_says(
      {"ListingDrCrCodeInASmallLetter", Program::kTransprt, with_listing([] {
         books::Transaction t = transaction("512000", "125.50");
         t.drcr_code = "d";
         return std::vector<books::Transaction>{t};
       }()),
       0, Shown::kPrinter, "A-Credit Total is:  125.5"},
      "Dr/Cr code \"d\" is neither D nor C: transprt counts the amount as an actual credit"));
}

std::vector<DamageCase> damage_cases() {
  constexpr size_t kMaster = books::kMasterRecordLength;
  constexpr size_t kTransaction = books::kTransactionRecordLength;
  constexpr size_t kControl = books::kControlRecordLength;
  constexpr size_t kPassword = books::kPasswordRecordLength;
  const std::string master_name(kMasterName);
  const std::string control_name(kControlName);
  const std::string transaction_name(kTransactionName);
  const std::string password_name(books::kPasswordFileName);
  const std::string parameter_name(books::kParameterFileName);
  const std::string sound_master = books::master_file(master());
  const size_t description_at = sound_master.find("Office supplies");

  std::vector<DamageCase> cases;
  cases.push_back({"SoundBooksPrintTheReport", Program::kSpread12, [](Books&) {}, 0,
                   Shown::kPrinter, "Office supplies"});

  // ---- Master file ----
  // Every account record is first read while the key table is built (1110): the damage is
  // found there, before anything is printed.
  cases.push_back({"MasterCutMidRecord", Program::kSpread12, cut(master_name, kMaster + 300), 2,
                   Shown::kScreen, trap_line("EF", 1110)});
  cases.push_back({"MasterCutMidField", Program::kSpread12, cut(master_name, description_at + 6), 2,
                   Shown::kScreen, trap_line("EF", 1110)});
  cases.push_back({"MasterWithoutLineEnds", Program::kSpread12,
                   [master_name](Books& b) {
                     std::string& m = b[master_name];
                     for (size_t at = m.find("\r\n"); at != std::string::npos;
                          at = m.find("\r\n", at)) {
                       m.replace(at, 2, "  ");
                     }
                   },
                   2, Shown::kScreen, trap_line("EF", 1110)});
  cases.push_back({"MasterCtrlZInTheMiddle", Program::kSpread12,
                   patch(master_name, 2 * kMaster, "\x1a"), 2, Shown::kScreen,
                   trap_line("EF", 1110)});
  cases.push_back({"MasterRecordCountHuge", Program::kSpread12,
                   with_master(master_with_count("1E9")), 0, Shown::kPrinter, "Postage"});
  cases.push_back({"MasterRecordCountNegative", Program::kSpread12,
                   with_master(master_with_count("-5")), 0, Shown::kPrinter, "Grand"});
  cases.push_back({"MasterRecordCountFractional", Program::kSpread12,
                   with_master(master_with_count("2.5")), 0, Shown::kPrinter, "Postage"});
  cases.push_back({"MasterRecordCountNotANumber", Program::kSpread12,
                   patch(master_name, 0, "abc,0,0,0"), 0, Shown::kPrinter, "Grand"});
  cases.push_back({"MasterWithoutEndRecord", Program::kSpread12,
                   [master_name](Books& b) {
                     books::MasterFile m = master();
                     m.accounts.pop_back();
                     b[master_name] = books::master_file(m);
                   },
                   0, Shown::kPrinter, "Postage"});
  // The long record runs on over the positions of the records after it, which then read as
  // records without their fields.
  cases.push_back({"MasterDescriptionOf100000CharactersOverrunsTheNextRecords", Program::kSpread12,
                   [master_name](Books& b) {
                     std::string long_record =
                         account_bytes_with_description(std::string(100000, 'D'));
                     books::MasterFile m = master();
                     m.accounts.erase(m.accounts.begin());
                     m.record_count = num(std::to_string(long_record.size() / kMaster + 2));
                     std::string bytes = books::master_file(m);
                     bytes.insert(kMaster, long_record);
                     b[master_name] = bytes;
                   },
                   2, Shown::kScreen, trap_line("RE", 1110)});
  cases.push_back({"MasterBinaryGarbageInARecord", Program::kSpread12,
                   patch(master_name, kMaster + 1, binary_garbage(kMaster - 4)), 2, Shown::kScreen,
                   trap_line("RE", 1110)});
  // The first account keeps 49 of its 61 fields.
  cases.push_back(with_check(
      {"MasterRecordOf49Fields", Program::kSpread12, keep_fields(master_name, kMaster, 2, 49), 2,
       Shown::kScreen, trap_line("RE", 1110)},
      nothing_printed));
  // The second account keeps 20 fields. spread3 puts its report on the screen without an
  // empty line before it: the row above still shows the last record read.
  cases.push_back(with_check(
      {"Spread3MasterRecordOf20Fields", Program::kSpread3, keep_fields(master_name, kMaster, 3, 20),
       2, Shown::kScreen, trap_line("RE", 1110)},
      [](const Outcome& outcome) {
        nothing_printed(outcome);
        ASSERT_FALSE(outcome.snapshots.empty());
        const std::string& last = outcome.snapshots.back();
        int error_row = 0;
        for (int row = 1; row <= 25; ++row) {
          if (test::snapshot_row(last, row).starts_with("Error RE")) error_row = row;
        }
        ASSERT_GT(error_row, 1) << last;
        EXPECT_NE(test::snapshot_row(last, error_row - 1).find("Read record"), std::string::npos)
            << last;
      }));
  // The record holding `text` loses its last closing quote: the line feed ends the record
  // short of its fields instead of the string swallowing the records after it.
  const auto open_quote = [](std::string name, std::string text) {
    return [name = std::move(name), text = std::move(text)](Books& b) {
      std::string& bytes = b[name];
      bytes[bytes.rfind('"', bytes.find("\r\n", bytes.find(text)))] = ' ';
    };
  };
  cases.push_back(
      with_check({"MasterOpenQuote", Program::kSpread12, open_quote(master_name, "Office supplies"),
                  2, Shown::kScreen, trap_line("RE", 1110)},
                 nothing_printed));
  cases.push_back(with_check(
      {"Spread3MasterOpenQuote", Program::kSpread3, open_quote(master_name, "Office supplies"), 2,
       Shown::kScreen, trap_line("RE", 1110)},
      nothing_printed));
  cases.push_back({"TransactionsOpenQuote", Program::kTransprt,
                   open_quote(transaction_name, "Paper and toner"), 2, Shown::kPrinter,
                   trap_line("RE", 4420)});
  // The header and then nothing but NUL bytes, as a file cut back and grown again: the first
  // field of record 2 runs to the physical end.
  cases.push_back({"MasterNulBytesAfterTheHeader", Program::kSpread12,
                   [master_name](Books& b) {
                     std::string& m = b[master_name];
                     m.resize(kMaster);
                     m.resize(size_t{8} << 20, '\0');
                   },
                   2, Shown::kScreen, trap_line("EF", 1110)});
  cases.push_back({"MasterRecordCount1E15", Program::kSpread12,
                   with_master(master_with_count("1E15")), 0, Shown::kPrinter, "Postage"});
  cases.push_back({"Spread3MasterRecordCount1E15", Program::kSpread3,
                   with_master(master_with_count("1E15")), 0, Shown::kPrinter, "Postage"});
  cases.push_back({"MasterNulBytesInsideFields", Program::kSpread12, with_master([] {
                     books::MasterFile m = master();
                     m.accounts[0].description = std::string("Off\0ce", 6);
                     m.accounts[0].remark = std::string(3, '\0');
                     return m;
                   }()),
                   0, Shown::kPrinter, std::string("Off\0ce", 6)});
  cases.push_back({"Spread3MasterCutMidRecord", Program::kSpread3, cut(master_name, kMaster + 300),
                   2, Shown::kScreen, trap_line("EF", 1110)});
  // The header record is read on its own before the key table is built (1020).
  for (Program p : kSpreadsheets) {
    cases.push_back({"MasterFileEmptyIn" + name_of(p), p, cut(master_name, 0), 2, Shown::kScreen,
                     trap_line("EF", 1020)});
    cases.push_back({"MasterHeaderOfOneFieldIn" + name_of(p), p,
                     keep_fields(master_name, kMaster, 1, 1), 2, Shown::kScreen,
                     trap_line("RE", 1020)});
  }

  // ---- Amounts beyond the largest number ----
  // Each sum is made in the step that adds it: an account's own row (spread12 2400, spread3
  // 3500), and the totals made only when they are printed (spread12's grand totals 2430,
  // spread3's three-month sums 3510), or the listing's totals (4500). The report has begun on
  // the printer, and the trap report ends it there.
  cases.push_back({"MasterAccountPlanOverflows", Program::kSpread12,
                   with_master(master_of({plan_only("01", "512000", {0, 1}, "9E62")})), 2,
                   Shown::kPrinter, trap_line("OF", 2400)});
  // Two companies, plan only (the year-to-date variances would meet first): no account, center
  // or company sum overflows, the year's grand total does.
  cases.push_back({"MasterGrandTotalOverflows", Program::kSpread12,
                   with_master(master_of({plan_only("01", "512000", {0}, "6E62"),
                                          plan_only("02", "512000", {1}, "6E62")})),
                   2, Shown::kPrinter, trap_line("OF", 2430), "\r\rAB\r86\r3\r7\r\r1\rP\rY\r\r"});
  cases.push_back({"Spread3AccountWindowSumOverflows", Program::kSpread3,
                   with_master(master_of({plan_only("01", "512000", {0, 1}, "9E62")})), 2,
                   Shown::kPrinter, trap_line("OF", 3500)});
  // One center: each account's window sum fits, the center's does not.
  cases.push_back({"Spread3CenterWindowSumOverflows", Program::kSpread3,
                   with_master(master_of({plan_only("01", "512000", {0}, "6E62"),
                                          plan_only("01", "513000", {1}, "6E62")})),
                   2, Shown::kPrinter, trap_line("OF", 3510)});
  cases.push_back({"TransactionsTotalOverflows", Program::kTransprt, with_transactions([] {
                     books::TransactionFile f;
                     f.records = {transaction("512000", "6E62"), transaction("513000", "6E62"),
                                  books::end_transaction()};
                     return f;
                   }()),
                   2, Shown::kPrinter, trap_line("OF", 4500)});

  // ---- Control file ----
  // A first month outside 1 to 12 wraps round the year like the months after it.
  const std::pair<const char*, const char*> months[] = {
      {"13", "Jan     Feb"}, {"0", "Dec     Jan"}, {"-1", "Nov     Dec"}};
  for (const auto& [month, heading] : months) {
    books::ControlFile c = control();
    c.first_month = num(month);
    cases.push_back({month[0] == '1'   ? "ControlFirstMonth13"
                     : month[0] == '0' ? "ControlFirstMonth0"
                                       : "ControlFirstMonthNegative",
                     Program::kSpread12, with_control(c), 0, Shown::kPrinter, heading});
  }
  for (const char* style : {"9", "0"}) {
    books::ControlFile c = control();
    c.line_style = num(style);
    cases.push_back({style[0] == '9' ? "ControlLineStyle9" : "ControlLineStyle0",
                     Program::kTransprt, with_control(c), 0, Shown::kPrinter, "Paper and toner"});
  }
  {
    books::ControlFile c = control();
    c.end_record = false;
    cases.push_back({"CompanyTableWithoutEnd", Program::kSpread12, with_control(c), 0,
                     Shown::kPrinter, "First Company"});
    cases.push_back({"CompanyTableWithoutEndSpread3", Program::kSpread3, with_control(c), 0,
                     Shown::kPrinter, "First Company"});
  }
  // Record 1 is read at start-up (240), in every program.
  for (Program p : kPrograms) {
    cases.push_back({"ControlFileEmptyIn" + name_of(p), p, cut(control_name, 0), 2, Shown::kScreen,
                     trap_line("EF", 240)});
    cases.push_back({"ControlRecordOfThreeFieldsIn" + name_of(p), p,
                     keep_fields(control_name, kControl, 1, 3), 2, Shown::kScreen,
                     trap_line("RE", 240)});
  }
  // The month names are made from the first month where each program first needs them: the
  // spreadsheets' page heading (spread12 while it prepares the report, spread3 just after it
  // opens the Master file), transprt's list of the year's files, made once the function menu's
  // entry is taken.
  {
    books::ControlFile c = control();
    c.first_month = num("1E30");
    for (Program p : kPrograms) {
      cases.push_back({"ControlFirstMonthBeyondAnyYearIn" + name_of(p), p, with_control(c), 2,
                       Shown::kScreen, trap_line("OF", Steps{2020, 3030, 4020}.of(p))});
    }
  }
  // The company table is read by the spreadsheets only, as the report is prepared (1030).
  for (Program p : kSpreadsheets) {
    cases.push_back({"ControlCompanyRecordOfOneFieldIn" + name_of(p), p,
                     keep_fields(control_name, kControl, 2, 1), 2, Shown::kScreen,
                     trap_line("RE", 1030)});
  }

  // ---- Transaction file ----
  constexpr std::string_view kNoEndRecord = "End of file reached without an end record";
  cases.push_back({"TransactionsCutMidRecord", Program::kTransprt,
                   cut(transaction_name, kTransaction * 2 + 40), 0, Shown::kPrinter,
                   std::string(kNoEndRecord)});
  cases.push_back({"TransactionsWithoutEndRecord", Program::kTransprt, with_transactions([] {
                     books::TransactionFile f = transactions();
                     f.records.pop_back();
                     return f;
                   }()),
                   0, Shown::kPrinter, std::string(kNoEndRecord)});
  cases.push_back({"TransactionsCtrlZInTheMiddle", Program::kTransprt,
                   patch(transaction_name, kTransaction * 2, "\x1a"), 0, Shown::kPrinter,
                   std::string(kNoEndRecord)});
  cases.push_back({"TransactionsEmptyFile", Program::kTransprt, cut(transaction_name, 0), 0,
                   Shown::kPrinter, "End of file reached without a header record"});
  {
    // A line end after the amount: the record holds four of its eleven fields.
    const std::string file = books::transaction_file(transactions());
    const size_t after_amount = file.find(",\"Paper", kTransaction);
    cases.push_back({"TransactionsShortRecord", Program::kTransprt,
                     patch(transaction_name, after_amount, "\r\n"), 2, Shown::kPrinter,
                     trap_line("RE", 4420)});
  }
  cases.push_back({"TransactionsHeaderOfTwoFields", Program::kTransprt,
                   keep_fields(transaction_name, kTransaction, 1, 2), 2, Shown::kPrinter,
                   trap_line("RE", 4410)});

  // ---- Between "the header counts past the end" and "a record is short" ----
  // The end record cut off whole, or part of it, the header still counting it: the build reads
  // on past the file's end.
  for (Program p : kSpreadsheets) {
    cases.push_back(
        check_says({"MasterEndRecordCutOffWholeIn" + name_of(p), p, cut(master_name, 3 * kMaster),
                    2, Shown::kScreen, trap_line("EF", 1110)},
                   "GLMS86AB:1: error: the header counts 3 records, the file holds 2 "
                   "and no end record"));
  }
  cases.push_back({"MasterEndRecordCutMidRecord", Program::kSpread12,
                   cut(master_name, 3 * kMaster + 40), 2, Shown::kScreen, trap_line("EF", 1110)});
  cases.push_back({"MasterEndRecordCutToACtrlZ", Program::kSpread12,
                   [master_name](Books& b) {
                     b[master_name].resize(3 * kMaster);
                     b[master_name] += '\x1a';
                   },
                   2, Shown::kScreen, trap_line("EF", 1110)});
  // Without its CR LF the end record's last field runs into the file's end.
  cases.push_back({"MasterEndRecordWithoutItsLineEnd", Program::kSpread12,
                   [master_name](Books& b) { b[master_name].resize(4 * kMaster - 2); }, 2,
                   Shown::kScreen, trap_line("EF", 1110)});
  // A record that loses bytes, or gains a line end, moves every record after it: one error at
  // the record where it starts, with the step where the run stops.
  const auto lose_bytes = [](std::string name, size_t at, size_t count) {
    return [name = std::move(name), at, count](Books& b) { b[name].erase(at, count); };
  };
  cases.push_back(check_says(
      {"MasterAccountRecord10BytesShort", Program::kSpread12,
       lose_bytes(master_name, description_at, 10), 2, Shown::kScreen, trap_line("RE", 1110)},
      "GLMS86AB:2: error: the record ends 10 bytes short of its 576", 1));
  cases.push_back(check_says({"TransactionRecord10BytesShort", Program::kTransprt,
                              [transaction_name](Books& b) {
                                std::string& bytes = b[transaction_name];
                                bytes.erase(bytes.find("Paper and toner") + 2, 10);
                              },
                              2, Shown::kPrinter, trap_line("RE", 4420)},
                             "JAN86AB1:2: error: the record ends 10 bytes short of its 87", 1));
  cases.push_back(check_says(
      {"TransactionsStrayLineEndBetweenRecords", Program::kTransprt,
       [transaction_name](Books& b) { b[transaction_name].insert(kTransaction, "\r\n"); }, 2,
       Shown::kPrinter, trap_line("RE", 4420)},
      "JAN86AB1:2: error: a line feed among the fields (a short record), and no line end at its "
      "87th byte: every record after it is read out of place; at this record transprt stops",
      1));
  cases.push_back(check_says({"TransactionsWithBareLineFeeds", Program::kTransprt,
                              [transaction_name](Books& b) {
                                std::string& bytes = b[transaction_name];
                                for (size_t at = bytes.find("\r\n"); at != std::string::npos;
                                     at = bytes.find("\r\n", at)) {
                                  bytes.erase(at, 1);
                                }
                              },
                              2, Shown::kPrinter, trap_line("RE", 4410)},
                             "", 1));

  // ---- Rules the reports and the check share ----
  shared_rule_cases(cases);
  shared_code_and_totals_cases(cases);

  // ---- Parameter record: read first of all, in every program (111) ----
  for (Program p : kPrograms) {
    cases.push_back({"ParameterRecordShortIn" + name_of(p), p,
                     [parameter_name](Books& b) {
                       b[parameter_name] = format_record({Number(), "", ""}, 100);
                     },
                     2, Shown::kScreen, trap_line("RE", 111)});
    cases.push_back({"ParameterFileEmptyIn" + name_of(p), p, cut(parameter_name, 0), 2,
                     Shown::kScreen, trap_line("EF", 111)});
  }
  cases.push_back({"ParameterFieldOf100000Characters", Program::kTransprt,
                   [parameter_name](Books& b) {
                     std::string& p = b[parameter_name];
                     p.insert(p.find("\"\""), "\"" + std::string(100000, 'P') + "\"");
                     p.erase(p.find("\"\""), 2);
                   },
                   0, Shown::kPrinter, "Paper and toner"});

  // ---- Password file ----
  cases.push_back(
      {"PasswordFileShorterThanARecord", Program::kSpread12,
       [password_name](Books& b) {
         b[std::string(books::kParameterFileName)] = books::parameter_file(parameters(false));
         b[password_name].resize(10);
       },
       1, Shown::kScreen, "That's all the tries you get!", "OPEN1OPEN1OPEN1OPEN1OPEN1OPEN1"});
  {
    std::vector<books::PasswordUser> many;
    for (int i = 0; i < 100; ++i) many.push_back({"USER" + std::to_string(i % 10), "U", "AB"});
    many.push_back({"LAST1", "LATE", "AB"});
    const std::string file = books::password_file(many);
    cases.push_back(
        {"PasswordFileOver100RecordsReadsOnly100", Program::kSpread12,
         [password_name, file](Books& b) {
           b[std::string(books::kParameterFileName)] = books::parameter_file(parameters(false));
           b[password_name] = file;
         },
         1, Shown::kScreen, "That's all the tries you get!", "LAST1LAST1LAST1LAST1LAST1LAST1"});
  }
  const auto gate_on = [](Books& b) {
    b[std::string(books::kParameterFileName)] = books::parameter_file(parameters(false));
  };
  const std::string renew_keys = "RENEWOPEN1BLUE7" + std::string(kAliceSpread12Report.substr(5));
  std::vector<books::PasswordUser> changed = users();
  changed[0].clear_password = "BLUE7";
  const std::string changed_file = books::password_file(changed);
  cases.push_back({"PasswordChangeRewritesOneRecord", Program::kSpread12, gate_on, 0,
                   Shown::kPrinter, "Office supplies", renew_keys,
                   [password_name, changed_file](Books& b) { b[password_name] = changed_file; }});
  cases.push_back({"PasswordChangeOnADiskThatCannotBeWritten",
                   Program::kSpread12,
                   gate_on,
                   3,
                   Shown::kStandardError,
                   "cannot write record 1 of TLYPASS",
                   renew_keys,
                   {},
                   TestPrinter::Fault::kNone,
                   true});
  // The gate reads the whole table before the first key (410); a change reads its record again
  // and writes it under its own step (440). ALICE's record with unquoted fields leaves room for
  // a name longer than the rewritten, quoted record can hold.
  std::string unquoted_alice =
      books::scramble("OPEN1", kDefaultPasswordAddend) + ",ABCDEFGHIJKLMN,AB";
  unquoted_alice.resize(kPassword - 2, ' ');
  for (Program p : kPrograms) {
    cases.push_back({"PasswordRecordOfTwoFieldsIn" + name_of(p), p,
                     [gate_on, damage = keep_fields(password_name, kPassword, 2, 2)](Books& b) {
                       gate_on(b);
                       damage(b);
                     },
                     2, Shown::kScreen, trap_line("RE", 410), "OPEN1"});
    cases.push_back({"PasswordChangeThatCannotBeRecordedIn" + name_of(p), p,
                     [gate_on, damage = patch(password_name, 0, unquoted_alice)](Books& b) {
                       gate_on(b);
                       damage(b);
                     },
                     2, Shown::kScreen, trap_line("ER", 440), "RENEWOPEN1BLUE7"});
  }

  // ---- The printer ----
  cases.push_back({"PrinterFailsMidReport",
                   Program::kSpread12,
                   [](Books&) {},
                   3,
                   Shown::kStandardError,
                   "no space left on device",
                   {},
                   {},
                   TestPrinter::Fault::kFailWrites});
  cases.push_back({"PrinterFailsMidListing",
                   Program::kTransprt,
                   [](Books&) {},
                   3,
                   Shown::kStandardError,
                   "no space left on device",
                   {},
                   {},
                   TestPrinter::Fault::kFailWrites});
  cases.push_back({"SignalDuringTheReport",
                   Program::kSpread3,
                   [](Books&) {},
                   3,
                   Shown::kStandardError,
                   "interrupted by a signal",
                   {},
                   {},
                   TestPrinter::Fault::kRaiseSignal});
  return cases;
}

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedBooks : public ::testing::TestWithParam<DamageCase> {};

// Where a printer fault strikes: inside the first page, after the page header.
constexpr size_t kPrinterFaultAfter = 300;

TEST_P(DamagedBooks, EndsAsExpectedAndChangesNoFile) {
  const DamageCase& c = GetParam();
  Books books = sound_books();
  c.damage(books);
  if (c.fault == TestPrinter::Fault::kRaiseSignal) install_interrupt_handlers();
  const Outcome outcome =
      run_case(c.program, books, c.keys.empty() ? report_keys(c.program) : c.keys, c.fault,
               kPrinterFaultAfter, c.fail_writes);
  clear_interrupted();

  const std::string last_screens =
      outcome.screens.substr(outcome.screens.size() > 2100 ? outcome.screens.size() - 2100 : 0);
  const std::string story = "standard error: " + outcome.errors + "\nprinter:\n" + outcome.printer +
                            "\nlast screens:\n" + last_screens;
  EXPECT_EQ(outcome.status, c.status) << story;
  const std::string& where = c.where == Shown::kPrinter  ? outcome.printer
                             : c.where == Shown::kScreen ? outcome.screens
                                                         : outcome.errors;
  const size_t at = where.find(c.text);
  EXPECT_NE(at, std::string::npos) << "missing: " << c.text << "\n" << story;
  if (c.status == kExitHost) {
    EXPECT_FALSE(outcome.errors.empty());
  }
  if (c.status == kExitTrap) {
    // The step stands whole: the report's line ends after it.
    const size_t after = at + c.text.size();
    EXPECT_TRUE(at != std::string::npos && after < where.size() &&
                (where[after] == '\r' || where[after] == '\n'))
        << "not the whole line: " << c.text << "\n"
        << story;
    // A trap while printing ends the printout with its whole report; on the screen the report
    // stands on the last screen, its advice under its line.
    if (c.where == Shown::kPrinter) {
      EXPECT_TRUE(outcome.printer.ends_with(trap_report(c.program, c.text, "\r\n"))) << story;
    } else if (c.where == Shown::kScreen && !outcome.snapshots.empty()) {
      const std::string& last = outcome.snapshots.back();
      int row = 1;
      while (row <= 25 && test::snapshot_row(last, row) != c.text) ++row;
      ASSERT_LT(row, 25) << last;
      std::string advice(profile_of(c.program).trap_advice_1);
      advice.erase(advice.find_last_not_of(' ') + 1);
      EXPECT_EQ(test::snapshot_row(last, row + 1), advice) << last;
    }
  } else {
    EXPECT_EQ(outcome.screens.find(kHasOccurred), std::string::npos) << story;
    EXPECT_EQ(outcome.printer.find(kHasOccurred), std::string::npos) << story;
  }
  if (c.also) c.also(outcome);

  Books expected = books;
  if (c.expected_change) c.expected_change(expected);
  EXPECT_EQ(outcome.books_after, expected);

  // Whatever reached the printer before the end was handed on and flushed.
  EXPECT_GE(outcome.flushes, 1);
  if (c.fault != TestPrinter::Fault::kNone) {
    EXPECT_EQ(outcome.printer.size(), kPrinterFaultAfter);
  }
}

// A chart sorted a range of keys at a time, one key a range, ends every case exactly as the
// whole table in memory does: the ranges hold the keys the build read, so damage is met by the
// same reads at the same steps.
TEST_P(DamagedBooks, KeysTakenARangeAtATimeEndTheSame) {
  const DamageCase& c = GetParam();
  Books books = sound_books();
  c.damage(books);
  const std::string_view keys = c.keys.empty() ? report_keys(c.program) : c.keys;
  HostSettings one_key_a_range;
  one_key_a_range.key_table_entries = 1;
  if (c.fault == TestPrinter::Fault::kRaiseSignal) install_interrupt_handlers();
  const Outcome whole =
      run_case(c.program, books, keys, c.fault, kPrinterFaultAfter, c.fail_writes);
  clear_interrupted();
  if (c.fault == TestPrinter::Fault::kRaiseSignal) install_interrupt_handlers();
  const Outcome ranges =
      run_case(c.program, books, keys, c.fault, kPrinterFaultAfter, c.fail_writes, one_key_a_range);
  clear_interrupted();
  EXPECT_EQ(ranges.status, whole.status);
  EXPECT_EQ(ranges.printer, whole.printer);
  EXPECT_EQ(ranges.screens, whole.screens);
  EXPECT_EQ(ranges.errors, whole.errors);
  EXPECT_EQ(ranges.books_after, whole.books_after);
}

// The books as sound_books() holds them, with the password gate on or off.
bool is_sound(const Books& books) {
  Books sound = sound_books();
  Books rest = books;
  const std::string parameter_name(books::kParameterFileName);
  const std::string parameters_now = rest[parameter_name];
  rest.erase(parameter_name);
  sound.erase(parameter_name);
  return rest == sound && (parameters_now == books::parameter_file(parameters(true)) ||
                           parameters_now == books::parameter_file(parameters(false)));
}

// The trap's step and code in a run's output ("Error RE has occurred in line no.  1110"), or
// nothing when the run did not end there.
std::optional<std::pair<std::string, std::string>> trap_of(const std::string& output) {
  const std::string head = "Error ";
  const std::string middle = " has occurred in line no. ";
  const size_t at = output.find(head);
  if (at == std::string::npos || output.compare(at + head.size() + 2, middle.size(), middle) != 0) {
    return std::nullopt;
  }
  size_t digits = at + head.size() + 2 + middle.size();
  while (digits < output.size() && output[digits] == ' ') ++digits;
  size_t end = digits;
  while (end < output.size() && output[end] >= '0' && output[end] <= '9') ++end;
  return std::pair(output.substr(at + head.size(), 2), output.substr(digits, end - digits));
}

// The check on the same damaged books: where the run ends at the trap, an error naming the
// trap's step and code; where the books are sound, nothing at all; any other damage, at least
// one finding; and where the case names it, the finding that the reports' own rule gives. A
// password record that a change cannot write back (ER) is a warning: every report runs on those
// books, and only that user's change stops, leaving the record as it was.
TEST_P(DamagedBooks, CheckSaysWhatTheRunMeets) {
  const DamageCase& c = GetParam();
  Books books = sound_books();
  c.damage(books);
  MemoryFileSystem files;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : books) {
    files.put(name, bytes);
    names.push_back(name);
  }
  // The catalogue's books hold one month's transaction file; the check is also told of a file 1
  // for each other month, as whole books have, so that only the damage shows.
  const std::string month_file = sound_books().at(std::string(kTransactionName));
  for (const std::string_view month : ledger::kMonthAbbreviations) {
    const std::string name = std::string(month) + "86AB1";
    if (name == kTransactionName) continue;
    files.put(name, month_file);
    names.push_back(name);
  }
  const books::CheckReport report = books::check_books(files, names, {});
  const std::string text = books::check_text(report);

  if (!c.check_says.empty()) {
    EXPECT_NE(text.find(c.check_says), std::string::npos) << text;
  }
  if (c.check_errors >= 0) {
    EXPECT_EQ(report.errors(), c.check_errors) << text;
  }
  if (c.status == kExitTrap) {
    const Outcome outcome =
        run_case(c.program, books, c.keys.empty() ? report_keys(c.program) : c.keys);
    const auto trap = trap_of(outcome.screens + outcome.printer);
    ASSERT_TRUE(trap.has_value()) << outcome.screens;
    const size_t at = text.find("step " + trap->second + ", with error " + trap->first);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t line = text.rfind('\n', at) + 1;  // npos + 1: the first line
    const std::string_view severity = trap->first == "ER" ? ": warning: " : ": error: ";
    EXPECT_NE(text.substr(line, at - line).find(severity), std::string::npos) << text;
  } else if (is_sound(books)) {
    EXPECT_EQ(report.errors() + report.warnings(), 0) << text;
  } else {
    EXPECT_GT(report.errors() + report.warnings(), 0) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DamagedBooks, ::testing::ValuesIn(damage_cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tv
