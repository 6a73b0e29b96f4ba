// Whole runs on damaged books: each case names the damage and the way the run must end. Every
// run ends with a defined exit status and either the system's own report (the trap's error
// code, a not-found line, the end-of-job line) or a clear host message; no data file changes
// except the one password record a change rewrites; and what reached the printer stays there.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/error.h"
#include "framework/host/byte_sink.h"
#include "framework/host/file_system.h"
#include "framework/host/interrupt.h"
#include "framework/host/program.h"
#include "framework/host/terminal.h"
#include "framework/record_file.h"
#include "spread12/main_line.h"
#include "spread12/profile.h"
#include "spread3/main_line.h"
#include "spread3/profile.h"
#include "tests/support/doubles.h"
#include "tests/support/program_harness.h"
#include "tools/books.h"
#include "tools/check.h"
#include "transprt/main_line.h"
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
  std::string screens;  // every snapshot, one after another
  std::string errors;   // standard error: the host's messages
  int flushes = 0;
  Books books_after;
};

Outcome run_case(Program program, const Books& books, std::string_view keys,
                 TestPrinter::Fault fault = TestPrinter::Fault::kNone, size_t fault_after = 0,
                 bool fail_writes = false) {
  MemoryFileSystem files;
  for (const auto& [name, bytes] : books) files.put(name, bytes);
  files.fail_writes(fail_writes);
  ScriptedKeys terminal{std::string(keys)};
  TestPrinter printer(fault, fault_after);
  const HostSettings settings;
  Outcome outcome;
  testing::internal::CaptureStderr();
  outcome.status = run_program_on(
      profile_of(program), HostParts{terminal, files, printer, settings}, main_line_of(program));
  outcome.errors = testing::internal::GetCapturedStderr();
  outcome.printer = printer.bytes();
  outcome.flushes = printer.flushes();
  for (const std::string& s : terminal.snapshots()) outcome.screens += s;
  for (const auto& [name, bytes] : books) {
    const std::string* now = files.get(name);
    outcome.books_after[name] = now == nullptr ? std::string("<gone>") : *now;
  }
  return outcome;
}

// Where the run's last words must be found.
enum class Shown { kScreen, kPrinter, kStandardError };

struct DamageCase {
  const char* name;  // the damage, as a test name
  Program program;
  std::function<void(Books&)> damage;
  int status;
  Shown where;
  std::string text;       // must appear where the run ends
  std::string keys = {};  // empty: the program's report answers
  // The one change the run may make to the books (a password record), applied to the books
  // before the run to give the books expected after it.
  std::function<void(Books&)> expected_change = {};
  TestPrinter::Fault fault = TestPrinter::Fault::kNone;
  bool fail_writes = false;
};

std::string trap_line(std::string_view code) {
  return "Error " + std::string(code) + " has occurred in line no. ";
}

// Keeps only the first `keep` bytes of `name`.
std::function<void(Books&)> cut(std::string_view name, size_t keep) {
  return [name = std::string(name), keep](Books& b) { b[name].resize(keep); };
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

std::vector<DamageCase> damage_cases() {
  constexpr size_t kMaster = books::kMasterRecordLength;
  constexpr size_t kTransaction = books::kTransactionRecordLength;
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
  cases.push_back({"MasterCutMidRecord", Program::kSpread12, cut(master_name, kMaster + 300), 2,
                   Shown::kScreen, trap_line("EF")});
  cases.push_back({"MasterCutMidField", Program::kSpread12, cut(master_name, description_at + 6), 2,
                   Shown::kScreen, trap_line("EF")});
  cases.push_back({"MasterWithoutLineEnds", Program::kSpread12,
                   [master_name](Books& b) {
                     std::string& m = b[master_name];
                     for (size_t at = m.find("\r\n"); at != std::string::npos;
                          at = m.find("\r\n", at)) {
                       m.replace(at, 2, "  ");
                     }
                   },
                   2, Shown::kScreen, trap_line("EF")});
  cases.push_back({"MasterCtrlZInTheMiddle", Program::kSpread12,
                   patch(master_name, 2 * kMaster, "\x1a"), 2, Shown::kScreen, trap_line("EF")});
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
                   2, Shown::kScreen, trap_line("RE")});
  cases.push_back({"MasterBinaryGarbageInARecord", Program::kSpread12,
                   patch(master_name, kMaster + 1, binary_garbage(kMaster - 4)), 2, Shown::kScreen,
                   trap_line("RE")});
  // The record holding `text` loses its last closing quote: the line feed ends the record
  // short of its fields instead of the string swallowing the records after it.
  const auto open_quote = [](std::string name, std::string text) {
    return [name = std::move(name), text = std::move(text)](Books& b) {
      std::string& bytes = b[name];
      bytes[bytes.rfind('"', bytes.find("\r\n", bytes.find(text)))] = ' ';
    };
  };
  cases.push_back({"MasterOpenQuote", Program::kSpread12,
                   open_quote(master_name, "Office supplies"), 2, Shown::kScreen, trap_line("RE")});
  cases.push_back({"Spread3MasterOpenQuote", Program::kSpread3,
                   open_quote(master_name, "Office supplies"), 2, Shown::kScreen, trap_line("RE")});
  cases.push_back({"TransactionsOpenQuote", Program::kTransprt,
                   open_quote(transaction_name, "Paper and toner"), 2, Shown::kPrinter,
                   trap_line("RE")});
  // The header and then nothing but NUL bytes, as a file cut back and grown again: the first
  // field of record 2 runs to the physical end.
  cases.push_back({"MasterNulBytesAfterTheHeader", Program::kSpread12,
                   [master_name](Books& b) {
                     std::string& m = b[master_name];
                     m.resize(kMaster);
                     m.resize(size_t{8} << 20, '\0');
                   },
                   2, Shown::kScreen, trap_line("EF")});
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
                   2, Shown::kScreen, trap_line("EF")});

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
                     trap_line("RE")});
  }

  // ---- Parameter record ----
  cases.push_back({"ParameterRecordShort", Program::kSpread3,
                   [parameter_name](Books& b) {
                     b[parameter_name] = format_record({Number(), "", ""}, 100);
                   },
                   2, Shown::kScreen, trap_line("RE")});
  cases.push_back({"ParameterFieldOf100000Characters", Program::kTransprt,
                   [parameter_name](Books& b) {
                     std::string& p = b[parameter_name];
                     p.insert(p.find("\"\""), "\"" + std::string(100000, 'P') + "\"");
                     p.erase(p.find("\"\""), 2);
                   },
                   0, Shown::kPrinter, "Paper and toner"});
  cases.push_back({"ParameterFileEmpty", Program::kTransprt, cut(parameter_name, 0), 2,
                   Shown::kScreen, trap_line("EF")});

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
  EXPECT_NE(where.find(c.text), std::string::npos) << "missing: " << c.text << "\n" << story;
  if (c.status == kExitHost) {
    EXPECT_FALSE(outcome.errors.empty());
  }

  Books expected = books;
  if (c.expected_change) c.expected_change(expected);
  EXPECT_EQ(outcome.books_after, expected);

  // Whatever reached the printer before the end was handed on and flushed.
  EXPECT_GE(outcome.flushes, 1);
  if (c.fault != TestPrinter::Fault::kNone) {
    EXPECT_EQ(outcome.printer.size(), kPrinterFaultAfter);
  }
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
// one finding.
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

  if (c.status == kExitTrap) {
    const Outcome outcome =
        run_case(c.program, books, c.keys.empty() ? report_keys(c.program) : c.keys);
    const auto trap = trap_of(outcome.screens + outcome.printer);
    ASSERT_TRUE(trap.has_value()) << outcome.screens;
    EXPECT_NE(text.find("step " + trap->second + ", with error " + trap->first), std::string::npos)
        << text;
    EXPECT_GT(report.errors(), 0);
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
