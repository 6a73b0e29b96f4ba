// Whole printer output of large generated runs against checksums kept here: the guard that
// work on the programs' speed leaves every report byte as it was. The books hold about 20,000
// generated accounts with the awkward cases among them (equal keys at the start, the middle and
// the end of the chart and at both ends of the sort order, companies the Control file does not
// know, blank records, records after the end record, a header that counts more records than the
// file holds), and a January file of about 20,000 generated transactions. spread12 prints them in
// both type sizes, spread3 one window, transprt the January listing.
//
// When a report is meant to change, run this test, read the changed report by other means
// (the golden files, a run on the printer) and put the new length and checksum in the table.
//
// A run whose output differs keeps it, as large_run_reports/<run>.prn in the build folder, so
// that the difference can be found: run the test with TV_KEEP_LARGE_RUNS=1 in a build of a
// commit whose reports are right (it then keeps every run's output the same way) and compare
// the two files.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/number.h"
#include "books_builder/books.h"
#include "host/file_system.h"
#include "runner/run_on_host.h"
#include "spread12/menu.h"
#include "spread12/profile.h"
#include "spread3/menu.h"
#include "spread3/profile.h"
#include "tests/support/program_harness.h"
#include "transprt/menu.h"
#include "transprt/profile.h"

namespace tv {
namespace {

constexpr int64_t kGeneratedAccounts = 20000;
constexpr int64_t kGeneratedTransactions = 20000;

// 64-bit FNV-1a of the whole output.
uint64_t fnv1a(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Accounts under the key of `key`, each with the amounts of another generated account (from
// `amounts_from` on) and its own description, all debit so that every report takes them: the
// order they print in is the order the sort leaves equal keys in.
std::vector<books::Account> copies_of_key(const books::Account& key, int copies,
                                          int64_t amounts_from) {
  std::vector<books::Account> run;
  for (int n = 1; n <= copies; ++n) {
    books::Account a = books::generated_account(amounts_from + n);
    a.company_no = key.company_no;
    a.center = key.center;
    a.account_no = key.account_no;
    a.drcr_flag = "D";
    a.description = "Equal key copy " + std::to_string(n);
    run.push_back(a);
  }
  return run;
}

books::Account key_of(std::string company_no, std::string center, std::string account_no) {
  books::Account key;
  key.company_no = std::move(company_no);
  key.center = std::move(center);
  key.account_no = std::move(account_no);
  return key;
}

std::string large_master_file() {
  books::MasterFile master;
  std::vector<books::Account>& accounts = master.accounts;
  const auto append = [&accounts](const std::vector<books::Account>& more) {
    accounts.insert(accounts.end(), more.begin(), more.end());
  };
  // Equal keys at the start, the middle and the end of the file, each run with the generated
  // account whose key it copies; and two runs whose keys sort before and after every other.
  constexpr int64_t kMiddle = kGeneratedAccounts / 2;
  append(copies_of_key(books::generated_account(0), 2, 100000));
  for (int64_t i = 0; i < kGeneratedAccounts; ++i) {
    books::Account a = books::generated_account(i);
    // Companies the Control file does not name, scattered through the chart.
    if (i % 2500 == 1250) a.company_no = "09";
    if (i % 4000 == 3999) a.company_no = "7";
    accounts.push_back(a);
    if (i == 3 || i == 7001 || i == 15002) accounts.push_back(books::blank_account());
    if (i == kMiddle) append(copies_of_key(a, 1, 200000));
    if (i == kMiddle + 500) append(copies_of_key(key_of("01", "0000001", "1000"), 3, 300000));
    if (i == kMiddle + 900) append(copies_of_key(key_of("7", "9999999", "999999"), 2, 400000));
  }
  append(copies_of_key(books::generated_account(kGeneratedAccounts - 1), 2, 500000));
  accounts.push_back(books::end_account());
  // Never read: the chart ends at the end record.
  accounts.push_back(books::generated_account(kGeneratedAccounts));
  accounts.push_back(books::generated_account(kGeneratedAccounts + 1));
  // The key table is sized by the header's count, not by the records present.
  master.record_count = Number::from_int(static_cast<int64_t>(accounts.size()) + 37);
  return books::master_file(master);
}

std::string january_file_name() {
  return books::transaction_file_name(1, books::kDemoYearText, books::kDemoSystemId, 1);
}

std::string large_transaction_file() {
  books::TransactionFile file;
  file.header.texts = {january_file_name(), "TRANSACTIONS", std::string(books::kDemoSystemId),
                       std::string(books::kDemoYearText)};
  for (int64_t i = 0; i < kGeneratedTransactions; ++i) {
    books::Transaction t = books::generated_transaction(i);
    if (i % 5000 == 2500) t.company_no.clear();  // a record the listing passes over
    file.records.push_back(t);
  }
  file.records.push_back(books::end_transaction());
  return books::transaction_file(file);
}

// The generated books, built once for every run of this test.
MemoryFileSystem large_books() {
  static const std::string parameters = [] {
    books::Parameters p;
    p.highest_drive = "C";
    p.password_gate_off = "YES";
    return books::parameter_file(p);
  }();
  static const std::string control = books::control_file(books::generated_control());
  static const std::string master = large_master_file();
  static const std::string january = large_transaction_file();
  MemoryFileSystem fs;
  fs.put(std::string(books::kParameterFileName), parameters);
  fs.put(books::control_file_name(books::kDemoYearText, books::kDemoSystemId), control);
  fs.put(books::master_file_name(books::kDemoYearText, books::kDemoSystemId), master);
  fs.put(january_file_name(), january);
  return fs;
}

// Start-up answers of each program: its pauses, system ID AB, year 86 and a session date.
constexpr std::string_view kSpread12Startup = "\r\rAB\r86\r12\r31\r\r";
constexpr std::string_view kSpread3Startup = "\rAB\r86\r3\r7\r\r";
constexpr std::string_view kTransprtStartup = "\n\nAB\n86\n3\n7\n\n";

struct LargeRun {
  std::string name;
  const ProgramProfile& (*profile)();
  MainLine main_line;
  std::string keys;
  size_t length;      // of the whole printer output
  uint64_t checksum;  // fnv1a of the whole printer output
};

void PrintTo(const LargeRun& run, std::ostream* os) {
  *os << run.name;
}

class LargeRunChecksum : public testing::TestWithParam<LargeRun> {};

// How the table writes a run's length and checksum.
std::string table_entry(size_t length, uint64_t checksum) {
  std::ostringstream s;
  s << length << ", 0x" << std::hex << std::setw(16) << std::setfill('0') << checksum << "ULL";
  return s.str();
}

// Writes a run's printer output to large_run_reports/<name>.prn in the build folder; returns
// the sentence that says where it is, or that it could not be written.
std::string keep_output(const std::string& name, const std::string& printer) {
  const std::filesystem::path path =
      std::filesystem::path(TV_BINARY_DIR) / "large_run_reports" / (name + ".prn");
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << printer;
  out.close();
  if (!out) return "Its output could not be kept at " + path.string() + ".";
  return "Its output is kept at " + path.string() + ".";
}

bool keep_every_output() {
  const char* keep = std::getenv("TV_KEEP_LARGE_RUNS");
  return keep != nullptr && std::string_view(keep) == "1";
}

TEST_P(LargeRunChecksum, PrinterOutputKeepsEveryByte) {
  const LargeRun& c = GetParam();
  MemoryFileSystem fs = large_books();
  const test::ProgramResult r = test::run_program_for_test(c.profile(), c.main_line, fs, c.keys);
  ASSERT_EQ(r.status, 0) << test::last_snapshot(r);
  const uint64_t checksum = fnv1a(r.printer);
  const bool same = r.printer.size() == c.length && checksum == c.checksum;
  const std::string kept = !same || keep_every_output() ? keep_output(c.name, r.printer) : "";
  EXPECT_TRUE(same) << c.name << ": a report byte changed. The printer output is now "
                    << table_entry(r.printer.size(), checksum)
                    << " (length, checksum); the table keeps " << table_entry(c.length, c.checksum)
                    << ". " << kept;
}

// Menu choice, balances, type size (Y full size, N condensed) and the printer-ready Enter.
std::string spread12_keys(std::string_view menu, std::string_view type) {
  return std::string(kSpread12Startup) + std::string(menu) + "\rA\r" + std::string(type) + "\r\r";
}

INSTANTIATE_TEST_SUITE_P(
    GeneratedBooks, LargeRunChecksum,
    testing::Values(LargeRun{"spread12_all_full_size", spread12::profile, spread12::main_line,
                             spread12_keys("1", "Y"), 19260330, 0x6219372d3f5db588ULL},
                    LargeRun{"spread12_all_condensed", spread12::profile, spread12::main_line,
                             spread12_keys("1", "N"), 18768548, 0x038fe529aa45198cULL},
                    LargeRun{"spread12_debit_only_condensed", spread12::profile,
                             spread12::main_line, spread12_keys("2", "N"), 16419724,
                             0xd9523e919f5b8a05ULL},
                    // All accounts, window 1, all balances, hard copy and the printer-ready Enter.
                    LargeRun{"spread3_window1_all_balances", spread3::profile, spread3::main_line,
                             std::string(kSpread3Startup) + "1\r1\rA\rY\r\r", 10321714,
                             0x6f504195330eaaadULL},
                    // Listing 1 of fiscal month 7 (January of a year from July), file 1, hard copy
                    // without entry dates, the printer-ready Enter, then E at the function menu.
                    LargeRun{"transprt_january_listing", transprt::profile, transprt::main_line,
                             std::string(kTransprtStartup) + "1\n7\n1\nY\nN\n\nE\n", 10097484,
                             0xced50e998ac23fb9ULL}),
    [](const testing::TestParamInfo<LargeRun>& info) { return info.param.name; });

}  // namespace
}  // namespace tv
