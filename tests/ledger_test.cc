// The Master file reader, the company table and the account sequence, on books in memory.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "framework/output.h"
#include "framework/run_state.h"
#include "host/byte_sink.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/terminal.h"
#include "ledger/account_sequence.h"
#include "ledger/chart_pass.h"
#include "ledger/key_table.h"
#include "ledger/master_file.h"
#include "records/record_file.h"
#include "tests/support/accounts.h"
#include "tests/support/doubles.h"
#include "tests/support/test_run.h"

// Memory that runs out on the sorted pass's reader thread alone: while armed, every allocation
// made off the test's own thread fails.
namespace {
std::atomic<bool> fail_off_main_thread{false};
const std::thread::id main_thread = std::this_thread::get_id();

void* allocate(std::size_t n) {
  if (fail_off_main_thread.load(std::memory_order_relaxed) &&
      std::this_thread::get_id() != main_thread) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tv::ledger {
namespace {

using books::num;

// A run over books in memory with the Master file open as file 2 and the Control file as
// file 1, without the start-up.
struct LedgerRig {
  explicit LedgerRig(const books::MasterFile& master,
                     const books::ControlFile& control = books::ControlFile{})
      : LedgerRig(books::master_file(master), control) {}
  explicit LedgerRig(std::string master_bytes,
                     const books::ControlFile& control = books::ControlFile{}) {
    fs.put("GLMS86AB", std::move(master_bytes));
    fs.put("GCTL86AB", books::control_file(control));
    files.open(kMasterFileNumber, "GLMS86AB", kMasterRecordLength);
    files.open(1, "GCTL86AB", books::kControlRecordLength);
    run.control.company_count = control.company_count.value_or(
        Number::from_int(static_cast<int64_t>(control.companies.size())));
  }

  // Builds and sorts the table from the header's record_count.
  void prepare(AccountSequence& s) {
    s.build(run, spread12_screen, read_master_header(run));
    s.sort(run, spread12_screen);
  }

  // The record numbers the sorted pass hands over, in order.
  std::vector<int64_t> pass(AccountSequence& s) {
    std::vector<int64_t> records;
    AccountRecord account;
    while (s.next(run, spread12_screen, true, account)) {
      records.push_back(s.record_at(s.sorted_position()));
      if (records.size() > 1000) break;  // a pass that never ends fails below
    }
    return records;
  }

  ProgramProfile profile;
  test::TestRun host{profile, ""};
  MemoryFileSystem& fs = host.books;
  RecordFiles& files = host.files;
  VirtualScreen& screen = host.screen;
  Run& run = host.run;
  SequenceScreen spread12_screen;
};

books::Account account(std::string company, std::string center, std::string account_no,
                       std::string description = "Account") {
  return keyed_account(std::move(company), std::move(center), std::move(account_no),
                       std::move(description));
}

// `bytes` with record `r` replaced by `text` laid out as a record of the Master file.
std::string with_record_text(std::string bytes, int64_t r, std::string_view text) {
  std::string record(text);
  record.resize(kMasterRecordLength - 2, ' ');
  record += "\r\n";
  bytes.replace((r - 1) * kMasterRecordLength, kMasterRecordLength, record);
  return bytes;
}

// The text of record `r` of `bytes` without its padding and line end.
std::string record_text(const std::string& bytes, int64_t r) {
  std::string text = bytes.substr((r - 1) * kMasterRecordLength, kMasterRecordLength);
  return text.substr(0, text.find_last_not_of(" \r\n") + 1);
}

// Where field `field` (0-based) of record text `text` begins: no comma inside a string before
// it.
size_t field_start(const std::string& text, size_t field) {
  size_t start = 0;
  for (size_t f = 0; f < field; ++f) start = text.find(',', start) + 1;
  return start;
}

// Record text `text` with its field `field` replaced by `field_text`.
std::string with_field(std::string text, size_t field, std::string_view field_text) {
  const size_t start = field_start(text, field);
  const size_t end = text.find(',', start);
  return text.replace(start, end - start, field_text);
}

// The amounts spread3 converts for a window of fiscal months 4 to 6 with all balances.
constexpr AmountsRead kWindowFourToSix{.plan = 0x38, .encumbrance = 0x38, .actual = 0x38};

AccountRecord record(std::string company, std::string center, std::string account_no,
                     std::string description = "Account") {
  return keyed_account<AccountRecord>(std::move(company), std::move(center), std::move(account_no),
                                      std::move(description));
}

TEST(AccountSequence, SortsByCompanyCenterAccount) {
  books::MasterFile master;
  master.accounts = {account("02", "0000100", "4100"), account("01", "0000200", "5000"),
                     account("01", "0000100", "6100"), account("", "0000100", "1000"),
                     account("00", "0000100", "1000"), books::end_account()};
  LedgerRig rig(master);
  AccountSequence s;
  rig.prepare(s);
  ASSERT_EQ(s.size(), 6);
  // Empty company first, then 00, 01/100, 01/200, 02; the end record last.
  EXPECT_EQ(rig.pass(s), (std::vector<int64_t>{5, 6, 4, 3, 2, 7}));
}

TEST(AccountSequence, EqualKeysComeOutInTheHeapsortsOrder) {
  books::MasterFile master;
  master.record_count = Number::from_int(3);  // the three equal keys alone
  master.accounts = {account("01", "100", "1"), account("01", "0000100", "000001"),
                     account("01", "100", "000001"), books::end_account()};
  LedgerRig rig(master);
  AccountSequence s;
  rig.prepare(s);
  // Traced by hand through the package's heapsort: file order 2, 3, 4 leaves 3, 4, 2.
  EXPECT_EQ(rig.pass(s), (std::vector<int64_t>{3, 4, 2}));
}

TEST(AccountSequence, EqualKeysKeepTheWholeTablesOrderWhenTheCountClaimsMore) {
  // Two accounts with the same key, "First" then "Second", and the end record, under a header
  // count of 4: the sort of all four entries leaves First before Second.
  books::MasterFile master;
  master.record_count = Number::from_int(4);
  master.accounts = {account("01", "100", "1", "First"), account("01", "100", "1", "Second"),
                     books::end_account()};
  LedgerRig rig(master);
  AccountSequence s;
  rig.prepare(s);
  EXPECT_EQ(s.size(), 4);
  EXPECT_EQ(s.filled(), 3);
  EXPECT_EQ(rig.pass(s), (std::vector<int64_t>{2, 3, 4}));
}

// What a sorted pass hands over: each account's entry and record number, in order.
std::vector<std::pair<int64_t, int64_t>> entries_passed(LedgerRig& rig, AccountSequence& s) {
  std::vector<std::pair<int64_t, int64_t>> passed;
  AccountRecord account;
  while (s.next(rig.run, rig.spread12_screen, true, account) && passed.size() < 1000) {
    passed.emplace_back(s.sorted_position(), s.record_at(s.sorted_position()));
  }
  return passed;
}

TEST(AccountSequence, RangesOfKeysGiveTheWholeTablesPass) {
  struct Chart {
    const char* name;
    int accounts;
    int centers;      // keys drawn from few centers and accounts repeat
    bool end_inside;  // the end record among the accounts, records after it never read
    int extra_count;  // the header claims this many more records than the file holds
    bool repeats;     // whether equal keys are certain
  };
  const Chart charts[] = {
      {"distinct", 40, 1000, false, 0, false},
      {"distinct, count claims more", 40, 1000, false, 9, false},
      {"distinct, end record inside", 40, 1000, true, 0, false},
      {"equal keys", 40, 2, false, 0, true},
      {"equal keys, count claims more", 30, 2, true, 5, true},
  };
  std::mt19937 random(7);
  for (const Chart& c : charts) {
    books::MasterFile master;
    std::set<std::string> keys;
    while (static_cast<int>(master.accounts.size()) < c.accounts) {
      const auto pick = [&](int below) { return std::to_string(random() % below); };
      // Now and then a company of small letters, whose key sorts after the end record.
      const std::string company = random() % 10 == 0 ? "x" + pick(9) : pick(4);
      books::Account a = account(company, pick(c.centers), pick(c.repeats ? 3 : 100000));
      if (!c.repeats && !keys.insert(company + "/" + a.center + "/" + a.account_no).second) {
        continue;
      }
      master.accounts.push_back(a);
    }
    const size_t end_at = c.end_inside ? master.accounts.size() / 2 : master.accounts.size();
    master.accounts.insert(master.accounts.begin() + static_cast<std::ptrdiff_t>(end_at),
                           books::end_account());
    master.record_count =
        Number::from_int(static_cast<int64_t>(master.accounts.size()) + c.extra_count);

    LedgerRig whole_rig(master);
    AccountSequence whole;
    whole_rig.prepare(whole);
    ASSERT_FALSE(whole.in_ranges()) << c.name;
    const auto expected = entries_passed(whole_rig, whole);
    ASSERT_GT(expected.size(), 5U) << c.name;

    for (const int64_t held : {1, 2, 3, 7}) {
      LedgerRig rig(master);
      rig.host.settings.key_table_entries = held;
      AccountSequence s;
      rig.prepare(s);
      EXPECT_EQ(s.size(), whole.size()) << c.name << ", " << held;
      EXPECT_EQ(s.filled(), whole.filled()) << c.name << ", " << held;
      EXPECT_TRUE(s.in_ranges()) << c.name << ", " << held;
      EXPECT_EQ(entries_passed(rig, s), expected) << c.name << ", " << held;
      // Equal keys are sorted in the whole table; distinct ones never leave their ranges.
      EXPECT_EQ(s.in_ranges(), !c.repeats) << c.name << ", " << held;
      // The build's screen is the same whichever way the keys are held.
      for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(rig.host.row(row), whole_rig.host.row(row)) << c.name << ", " << held;
      }
    }
  }
}

TEST(AccountSequence, WithoutAScratchFileTheWholeTableStaysInMemory) {
  books::MasterFile master;
  for (int i = 0; i < 20; ++i) master.accounts.push_back(account("01", "100", std::to_string(i)));
  master.accounts.push_back(books::end_account());
  LedgerRig whole_rig(master);
  AccountSequence whole;
  whole_rig.prepare(whole);
  const auto expected = entries_passed(whole_rig, whole);

  // A temporary folder that is not there: no scratch file can be made.
  const char* const tmpdir = std::getenv("TMPDIR");
  const std::string kept = tmpdir != nullptr ? tmpdir : "";
  ASSERT_EQ(setenv("TMPDIR", "/nonexistent/tallyvane-scratch", 1), 0);
  LedgerRig rig(master);
  rig.host.settings.key_table_entries = 3;
  AccountSequence s;
  rig.prepare(s);
  if (tmpdir != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(s.in_ranges());
  EXPECT_EQ(s.filled(), 21);
  EXPECT_EQ(entries_passed(rig, s), expected);
}

TEST(AccountSequence, AScratchFileTheHostCannotWriteEndsTheRunWithItsReason) {
  books::MasterFile master;
  for (int i = 0; i < 20; ++i) master.accounts.push_back(account("01", "100", std::to_string(i)));
  master.accounts.push_back(books::end_account());
  LedgerRig rig(master);
  rig.host.settings.key_table_entries = 3;
  AccountSequence s;
  // Files of this process may not grow past a few bytes: the scratch file's first write fails
  // (EFBIG) instead of raising SIGXFSZ.
  rlimit kept{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = kept;
  tight.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  std::string message;
  try {
    rig.prepare(s);
  } catch (const HostError& e) {
    message = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &kept);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(message.find("cannot write the key table's scratch file: "), std::string::npos)
      << message;
}

TEST(AccountSequence, OneEntryStaysAsItIs) {
  books::MasterFile master;
  master.accounts = {books::end_account()};
  LedgerRig rig(master);
  AccountSequence s;
  rig.prepare(s);
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(s.record_at(1), 2);
}

TEST(AccountSequence, RecordsAfterTheEndRecordAreNeverRead) {
  books::MasterFile master;
  master.accounts = {account("01", "100", "2"), books::end_account(), books::blank_account()};
  // Record 4, after the end record, holds two fields only: reading it would stop with "RE".
  LedgerRig rig(with_record_text(books::master_file(master), 4, "\"1\",\"x\""));
  AccountSequence s;
  rig.prepare(s);
  ASSERT_EQ(s.size(), 3);
  EXPECT_EQ(s.filled(), 2);
  // The entry never filled keeps its empty key, sorts first and is skipped.
  EXPECT_EQ(s.record_at(1), 0);
  EXPECT_EQ(rig.pass(s), (std::vector<int64_t>{2, 3}));
}

TEST(AccountSequence, BuildShowsEachRecordReadThenTheSortingLine) {
  books::MasterFile master;
  master.accounts = {account("01", "100", "2"), books::end_account()};
  LedgerRig rig(master);
  AccountSequence s;
  s.build(rig.run, rig.spread12_screen, read_master_header(rig.run));
  EXPECT_EQ(rig.screen.row_text(9).substr(9, 41), "Read record  3  sequentially into memory.");
  EXPECT_EQ(rig.screen.row_text(12).substr(14, 24), "Sorting Master file key.");
}

TEST(AccountSequence, SortShowsItsBannerWhereTheScreenAsks) {
  books::MasterFile master;
  master.accounts = {account("01", "100", "2"), books::end_account()};
  LedgerRig rig(master);
  SequenceScreen screen;  // as the three-month report places its lines
  screen.build_banner_row = 10;
  screen.build_banner_col = 6;
  screen.build_banner = "***Process***";
  screen.read_row = 12;
  screen.sorting_row = 14;
  screen.sorting_col = 10;
  screen.stand_by_col = 13;
  screen.clear_after_sort = false;
  AccountSequence s;
  s.build(rig.run, screen, read_master_header(rig.run));
  EXPECT_EQ(rig.screen.row_text(9).substr(5, 13), "***Process***");
  EXPECT_EQ(rig.screen.row_text(11).substr(9, 41), "Read record  3  sequentially into memory.");
  s.sort(rig.run, screen);
  // Twelve line ends after the sorting line, the banner, then "END OF SORT" and two line ends:
  // the screen has scrolled so that the last line end left the cursor on the bottom row.
  std::vector<std::string> rows;
  for (int r = 0; r < VirtualScreen::kRows; ++r) rows.push_back(rig.screen.row_text(r));
  const auto row_of = [&](const std::string& text) {
    for (int r = 0; r < VirtualScreen::kRows; ++r) {
      if (rows[r].compare(0, text.size(), text) == 0) return r;
    }
    return -1;
  };
  const int banner = row_of("         ***********SORTING ************");
  ASSERT_GE(banner, 0);
  EXPECT_EQ(row_of(std::string(12, ' ') + "             Please Stand By"), banner + 1);
  EXPECT_EQ(row_of("END OF SORT"), banner + 2);
  EXPECT_EQ(rig.screen.row(), banner + 5);
}

TEST(AccountSequence, TableHasRecordCountEntriesAndStoresTheRecordsRead) {
  struct Case {
    const char* record_count;
    int64_t size;
    std::vector<int64_t> pass;
  };
  // Two accounts and the end record: the file holds records 2 to 4.
  const std::vector<Case> cases = {
      {"3", 3, {2, 3, 4}},
      {"1000000000", 1000000000, {2, 3, 4}},  // claims far more than the file holds
      {"1E15", 1000000000000000, {2, 3, 4}},
      {"1E40", 1000000000000000000, {2, 3, 4}},  // beyond any whole number
      {"2", 2, {2, 3}},                          // the end record lies beyond the positions
      {"1.5", 2, {2, 3}},                        // rounded as a count
      {"0", 0, {}},
      {"-7", 0, {}},
  };
  for (const Case& c : cases) {
    books::MasterFile master;
    master.accounts = {account("01", "100", "1"), account("01", "100", "2"), books::end_account()};
    std::string header = c.record_count;
    header += ",0,0,0";
    LedgerRig rig(with_record_text(books::master_file(master), 1, header));
    AccountSequence s;
    rig.prepare(s);
    EXPECT_EQ(s.size(), c.size) << c.record_count;
    EXPECT_EQ(s.filled(), static_cast<int64_t>(c.pass.size())) << c.record_count;
    EXPECT_EQ(rig.pass(s), c.pass) << c.record_count;
    // The sorted pass numbers the entries of the whole table: the last is entry n.
    if (!c.pass.empty()) {
      EXPECT_EQ(s.sorted_position(), c.size) << c.record_count;
    }
    AccountRecord after;
    EXPECT_FALSE(s.next(rig.run, rig.spread12_screen, true, after)) << c.record_count;
  }
}

TEST(AccountSequence, SortedPassSkipsBlankRecordsAndShowsItsProgress) {
  books::MasterFile master;
  master.accounts = {account("01", "100", "2"), books::blank_account(), account("01", "100", "1"),
                     books::end_account()};
  LedgerRig rig(master);
  AccountSequence s;
  rig.prepare(s);
  AccountRecord a;
  ASSERT_TRUE(s.next(rig.run, rig.spread12_screen, true, a));
  // The blank record sorts first (key 00000000000000 has 14 characters) and is passed over.
  EXPECT_EQ(s.sorted_position(), 2);
  EXPECT_EQ(a.account_no, "1");
  EXPECT_EQ(rig.screen.row_text(22).substr(13, 35), "Read sorted record  2  into memory.");
  ASSERT_TRUE(s.next(rig.run, rig.spread12_screen, true, a));
  EXPECT_EQ(a.account_no, "2");
  ASSERT_TRUE(s.next(rig.run, rig.spread12_screen, true, a));
  EXPECT_TRUE(a.is_end());
  EXPECT_FALSE(s.next(rig.run, rig.spread12_screen, true, a));
}

// A chart larger than the reader runs ahead (a few thousand accounts), whose key order jumps
// about the file: account number 7919 * i mod kManyAccounts for record i + 2.
constexpr int64_t kManyAccounts = 10000;
books::MasterFile many_accounts() {
  books::MasterFile master;
  for (int64_t i = 0; i < kManyAccounts; ++i) {
    master.accounts.push_back(account("01", "100", std::to_string(i * 7919 % kManyAccounts)));
  }
  master.accounts.push_back(books::end_account());
  return master;
}

// The entry of the key order that holds `record`.
int64_t entry_of_record(const AccountSequence& s, int64_t record) {
  for (int64_t i = 1; i <= s.size(); ++i) {
    if (s.record_at(i) == record) return i;
  }
  return 0;
}

TEST(AccountSequence, ReadErrorsReachThePassAtTheirEntryAsADirectReadRaisesThem) {
  const std::string sound = books::master_file(many_accounts());
  struct Case {
    std::string what;
    std::string bytes;  // the Master file once the table is sorted
    int64_t record;     // the record the pass cannot read
    std::string code;
  };
  // Cut inside the end record, the last entry of the key order.
  std::string cut = sound;
  cut.resize((kManyAccounts + 1) * kMasterRecordLength + 100);
  // A line feed in an amount of plan month 12, which a window of months 4 to 6 leaves out.
  const std::string cut_amount =
      with_record_text(sound, 6000, with_field(record_text(sound, 6000), 12, "1\n2"));
  const std::vector<Case> cases = {
      {"short record", with_record_text(sound, 6000, "\"1\",\"x\""), 6000, "RE"},
      {"file cut short", cut, kManyAccounts + 2, "EF"},
      {"line feed in an amount", cut_amount, 6000, "RE"},
  };
  // Every amount converted, or only the window's from the second account on (the reader
  // already running, as spread3 narrows them once its questions are answered): the amounts
  // passed by shape fail exactly where converted ones do.
  for (const Case& c : cases) {
    for (const bool narrowed : {false, true}) {
      SCOPED_TRACE(narrowed ? "window months" : "every amount");
      LedgerRig rig(sound);
      AccountSequence s;
      rig.prepare(s);
      rig.fs.put("GLMS86AB", c.bytes);
      const int64_t failing = entry_of_record(s, c.record);
      ASSERT_GT(failing, 4096) << c.what;  // beyond what the reader holds at first
      AccountRecord a;
      int64_t accounts = 0;
      try {
        while (s.next(rig.run, rig.spread12_screen, true, a)) {
          if (++accounts == 1 && narrowed) s.read_amounts(kWindowFourToSix);
        }
        FAIL() << c.what << ": the pass ended without an error";
      } catch (const RunError& e) {
        EXPECT_EQ(e.code(), c.code) << c.what;
      }
      EXPECT_EQ(accounts, failing - 1) << c.what;
      EXPECT_EQ(s.sorted_position(), failing) << c.what;
      EXPECT_EQ(rig.run.step(), 1130) << c.what;
      // The progress line stands at the last account handed over.
      const std::string progress =
          "Read sorted record  " + std::to_string(failing - 1) + "  into memory.";
      EXPECT_EQ(rig.screen.row_text(22).substr(13, progress.size()), progress) << c.what;
      try {
        read_account_record(rig.run, s.record_at(failing), a);
        ADD_FAILURE() << c.what << ": the record reads";
      } catch (const RunError& e) {
        EXPECT_EQ(e.code(), c.code) << c.what;
      }
    }
  }
}

// The reader holds the key table by reference: the table can neither move nor be copied from
// under it.
static_assert(!std::is_move_constructible_v<KeyTable> && !std::is_move_assignable_v<KeyTable>);
static_assert(!std::is_move_constructible_v<AccountSequence> &&
              !std::is_move_assignable_v<AccountSequence>);

TEST(AccountSequence, PassGoesOnInOrderWhenTheTableIsLeftHalfway) {
  LedgerRig rig(many_accounts());
  std::vector<int64_t> whole;
  {
    AccountSequence s;
    rig.prepare(s);
    AccountRecord a;
    while (s.next(rig.run, rig.spread12_screen, false, a)) {
      whole.push_back(s.record_at(s.sorted_position()));
      if (a.is_end()) break;
    }
  }
  ASSERT_EQ(whole.size(), static_cast<size_t>(kManyAccounts + 1));
  // After the end record the reader has let go of the Master file: the report closes it.
  rig.files.close(kMasterFileNumber);
  EXPECT_FALSE(rig.files.is_open(kMasterFileNumber));
  rig.files.open(kMasterFileNumber, "GLMS86AB", kMasterRecordLength);

  // Left after a few accounts, the reader waiting on a full queue, or halfway, the reader still
  // reading: the table goes without a hang, and a new pass over the same file gives the whole
  // order again.
  for (const int taken : {10, 5000}) {
    AccountSequence left;
    rig.prepare(left);
    AccountRecord a;
    for (int k = 0; k < taken; ++k) {
      ASSERT_TRUE(left.next(rig.run, rig.spread12_screen, false, a)) << taken;
    }
  }
  AccountSequence again;
  rig.prepare(again);
  std::vector<int64_t> records;
  AccountRecord a;
  while (again.next(rig.run, rig.spread12_screen, false, a)) {
    records.push_back(again.record_at(again.sorted_position()));
    if (a.is_end()) break;
  }
  EXPECT_EQ(records, whole);
}

// The reader thread meets memory running out as it meets a damaged record: the failure waits at
// its entry and the report's pass throws it there, at the sorted read's step; the reader never
// ends the program. Records whose texts fit in place need no memory at all on the reader: its
// batches are all made before it starts.
TEST(AccountSequence, MemoryRunningOutOnTheReaderReachesThePassAtItsEntry) {
  struct Case {
    std::string description;
    bool fails;
  };
  for (const Case& c : {Case{"Account", false}, Case{"A description that needs memory", true}}) {
    books::MasterFile master = many_accounts();
    for (books::Account& each : master.accounts) each.description = c.description;
    LedgerRig rig(master);
    AccountRecord a;
    int64_t whole = 0;
    {
      AccountSequence s;
      rig.prepare(s);
      while (s.next(rig.run, rig.spread12_screen, false, a) && !a.is_end()) ++whole;
    }
    AccountSequence s;
    rig.prepare(s);
    int64_t accounts = 0;
    bool failed = false;
    fail_off_main_thread = true;
    try {
      while (s.next(rig.run, rig.spread12_screen, false, a) && !a.is_end()) ++accounts;
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    fail_off_main_thread = false;
    EXPECT_EQ(failed, c.fails) << c.description;
    EXPECT_EQ(accounts, c.fails ? 0 : whole) << c.description;
    if (failed) {
      EXPECT_EQ(s.sorted_position(), 1) << c.description;
      EXPECT_EQ(rig.run.step(), 1130) << c.description;
    }
  }
}

TEST(MasterFile, ReadsTheFieldsExactly) {
  books::MasterFile master;
  books::Account a = account("01", "0000100", "4100", "Travel");
  a.plan[0] = num("1234.56");
  a.actual[11] = num("-0.5");
  a.encumbrance[5] = num("7");
  a.extra_amounts[0] = num("99");
  a.drcr_flag = "C";
  a.remark = "Note";
  master.accounts = {a, books::end_account()};
  LedgerRig rig(master);
  EXPECT_EQ(read_master_header(rig.run), Number::from_int(2));
  AccountRecord r;
  read_account_record(rig.run, 2, r);
  EXPECT_EQ(r.account_no, "4100");
  EXPECT_EQ(r.plan[0], num("1234.56"));
  EXPECT_EQ(r.actual[11], num("-0.5"));
  EXPECT_EQ(r.encumbrance[5], num("7"));
  EXPECT_EQ(r.description, "Travel");
  EXPECT_EQ(r.center, "0000100");
  EXPECT_EQ(r.company_no, "01");
  EXPECT_EQ(r.drcr_flag, "C");
  EXPECT_EQ(r.remark, "Note");
}

TEST(MasterFile, ARecordWithFewerFieldsStopsWithRE) {
  books::MasterFile master;
  master.accounts = {books::end_account()};
  // 60 fields: the last text is missing.
  std::string text = "\"4100\"";
  for (int f = 2; f <= 60; ++f) text += ",0";
  LedgerRig rig(with_record_text(books::master_file(master), 2, text));
  AccountRecord r;
  try {
    read_account_record(rig.run, 2, r);
    FAIL() << "a short record was read";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), "RE");
  }
}

// An account read with only some amounts converted is checked field by field exactly as one
// read whole: text that converts oddly in an amount left out reads, and a record whose damage
// stands in an amount left out fails with the same code. The amounts asked for come out as a
// whole read gives them, the others as zero.
TEST(MasterFile, AmountsLeftOutAreCheckedAsTheConvertedOnes) {
  books::MasterFile master;
  books::Account sound = account("01", "0000100", "4100", "Travel");
  for (size_t m = 0; m < 12; ++m) {
    sound.plan[m] = Number::from_int(static_cast<int64_t>(100 + m));
    sound.actual[m] = Number::from_int(static_cast<int64_t>(200 + m));
    sound.encumbrance[m] = Number::from_int(static_cast<int64_t>(300 + m));
  }
  sound.drcr_flag = "C";
  master.accounts = {sound, books::end_account()};
  const std::string bytes = books::master_file(master);
  const std::string text = record_text(bytes, 2);
  const std::string header = bytes.substr(0, kMasterRecordLength);
  // Fields 1 to 12 are plan months 1 to 12, 13 to 24 actual, 25 to 36 encumbrance.
  const auto laid_out = [&](const std::string& t) { return with_record_text(bytes, 2, t); };
  struct Case {
    std::string what;
    std::string master_bytes;
    std::string code;  // empty: the record reads
  };
  const std::vector<Case> cases = {
      {"sound", bytes, ""},
      {"odd text outside the window",
       laid_out(with_field(with_field(with_field(text, 12, "12X4"), 13, "9E99"), 33, "--5")), ""},
      {"odd text inside the window", laid_out(with_field(text, 5, " 1E-70")), ""},
      {"a quote in an amount is a plain byte", laid_out(with_field(text, 1, "\"1,2\"")), ""},
      {"amount running past the window",
       header + with_field(text, 30, std::string(70000, '7')) + "\r\n", ""},
      {"line feed in an amount", laid_out(with_field(text, 12, "1\n2")), "RE"},
      {"line feed inside the window", laid_out(with_field(text, 17, "1\n2")), "RE"},
      {"Ctrl-Z in an amount", laid_out(with_field(text, 13, "\x1a")), "EF"},
      {"file ends inside an amount", header + text.substr(0, field_start(text, 33) + 1), "EF"},
      {"amount running on to the file's end",
       header + text.substr(0, field_start(text, 33)) + std::string(70000, '7'), "EF"},
  };
  for (const Case& c : cases) {
    const auto read = [&c](const AmountsRead& amounts, AccountRecord& r) -> std::string {
      LedgerRig rig(c.master_bytes);
      try {
        read_account_record(rig.run, 2, r, amounts);
      } catch (const RunError& e) {
        return e.code();
      }
      return "";
    };
    AccountRecord whole;
    AccountRecord window = record("99", "9", "9", "stale");
    window.plan.fill(Number::from_int(1));
    window.actual.fill(Number::from_int(1));
    window.encumbrance.fill(Number::from_int(1));
    EXPECT_EQ(read(AmountsRead{}, whole), c.code) << c.what;
    EXPECT_EQ(read(kWindowFourToSix, window), c.code) << c.what;
    if (!c.code.empty()) continue;
    EXPECT_EQ(window.account_no, whole.account_no) << c.what;
    EXPECT_EQ(window.description, whole.description) << c.what;
    EXPECT_EQ(window.drcr_flag, whole.drcr_flag) << c.what;
    EXPECT_EQ(window.remark, whole.remark) << c.what;
    for (size_t m = 0; m < 12; ++m) {
      const bool in = m >= 3 && m <= 5;
      EXPECT_EQ(window.plan[m], in ? whole.plan[m] : Number{}) << c.what << " month " << m + 1;
      EXPECT_EQ(window.actual[m], in ? whole.actual[m] : Number{}) << c.what << " month " << m + 1;
      EXPECT_EQ(window.encumbrance[m], in ? whole.encumbrance[m] : Number{})
          << c.what << " month " << m + 1;
    }
  }
}

TEST(CompanyTable, LooksUpExactNumbersWithinCompanyCount) {
  books::ControlFile control;
  control.companies = {
      {"01", "Alpha"}, {"05", ""}, {"1", "One"}, {"02", "Bayside"}, {"01", "Second alpha"}};
  control.company_count = Number::from_int(3);
  LedgerRig rig(books::MasterFile{}, control);
  CompanyTable table;
  table.load(rig.run);
  EXPECT_EQ(table.size(), 4u);              // the empty name takes no entry
  EXPECT_EQ(table.name_of("01"), "Alpha");  // the first equal entry
  EXPECT_EQ(table.name_of("1"), "One");
  EXPECT_EQ(table.name_of("02"), "Bayside");
  EXPECT_EQ(table.name_of("05"), "");  // passed over
  EXPECT_EQ(table.name_of("2"), "");
  EXPECT_EQ(table.name_of(" 1"), "");
}

TEST(CompanyTable, StopsAtTheEndRecordOrTheEndOfTheFile) {
  books::ControlFile control;
  control.companies = {{"01", "Alpha"}, {"ZZ", "ZZZZZZZZ"}, {"02", "After the end"}};
  control.end_record = false;
  LedgerRig rig(books::MasterFile{}, control);
  CompanyTable table;
  table.load(rig.run);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.name_of("02"), "");

  control.companies = {{"01", "Alpha"}, {"02", "Bayside"}};  // no end record at all
  control.company_count = Number::from_int(9);
  LedgerRig missing_end(books::MasterFile{}, control);
  CompanyTable cut;
  cut.load(missing_end.run);
  EXPECT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut.name_of("02"), "Bayside");
}

AccountRecord account_at(std::string company, std::string center, std::string flag = "D",
                         std::string description = "SUPPLIES") {
  AccountRecord a = record(std::move(company), std::move(center), "4000", std::move(description));
  a.drcr_flag = std::move(flag);
  return a;
}

TEST(ChartPass, LeftOutRuleByScope) {
  struct Case {
    AccountRecord account;
    bool all;         // left out when the report takes all accounts
    bool debit_only;  // left out when it takes debit accounts only
  };
  const Case cases[] = {
      {account_at("01", "0000100"), false, false},
      {account_at("01", "0000100", "C"), false, true},
      {account_at("01", "0000000"), true, true},
      {account_at("01", "0000100", "D", ""), true, true},  // a blank record
      {account_at("01", "000000"), false, false},          // only the full seven zeros
  };
  for (const Case& c : cases) {
    EXPECT_EQ(left_out(c.account, AccountScope::kAll), c.all) << c.account.center;
    EXPECT_EQ(left_out(c.account, AccountScope::kDebitOnly), c.debit_only) << c.account.center;
  }
}

books::Account chart_account(std::string company, std::string center, std::string account_no,
                             std::string flag = "D") {
  books::Account a = account(std::move(company), std::move(center), std::move(account_no));
  a.drcr_flag = std::move(flag);
  return a;
}

// What a whole pass hands over: per account "number:break:company name|last company", then the
// end ("end" or "ran out") with the last company.
std::vector<std::string> pass_events(LedgerRig& rig, AccountScope scope) {
  static constexpr std::array<std::string_view, 4> kBreakNames{"first", "none", "center",
                                                               "company"};
  ChartPass chart(rig.spread12_screen, scope);
  chart.prepare(rig.run);
  chart.read_first(rig.run, false);
  std::vector<std::string> events;
  auto last = [&chart] {
    return std::string(chart.last_company().number) + " " + std::string(chart.last_company().name);
  };
  while (chart.next(rig.run, false)) {
    events.push_back(chart.account().account_no + ":" +
                     std::string(kBreakNames[static_cast<int>(chart.found_break())]) + ":" +
                     std::string(chart.company().name) + "|" + last());
    if (events.size() > 100) break;  // a pass that never ends fails below
  }
  events.push_back((chart.end() == ChartEnd::kEndRecord ? "end|" : "ran out|") + last());
  return events;
}

TEST(ChartPass, HandsOverTheAccountsOfTheReportWithTheirBreaks) {
  books::ControlFile control;
  control.companies = {{"01", "Alpha"}, {"02", "Bayside"}};
  books::MasterFile master;
  master.accounts = {chart_account("02", "0000100", "7000"),
                     chart_account("01", "0000000", "1000"),  // center 0000000: never in
                     chart_account("01", "0000100", "4000"),
                     chart_account("01", "0000100", "4100", "C"),
                     chart_account("01", "0000200", "5000"),
                     chart_account("02", "0000100", "7100", "C"),
                     books::end_account()};
  {
    LedgerRig rig(master, control);
    EXPECT_EQ(
        pass_events(rig, AccountScope::kAll),
        (std::vector<std::string>{"4000:first:Alpha| ", "4100:none:Alpha|01 Alpha",
                                  "5000:center:Alpha|01 Alpha", "7000:company:Bayside|01 Alpha",
                                  "7100:none:Bayside|02 Bayside", "end|02 Bayside"}));
  }
  {
    // Debit accounts only: the credit accounts leave no trace, not even a break.
    LedgerRig rig(master, control);
    EXPECT_EQ(pass_events(rig, AccountScope::kDebitOnly),
              (std::vector<std::string>{"4000:first:Alpha| ", "5000:center:Alpha|01 Alpha",
                                        "7000:company:Bayside|01 Alpha", "end|02 Bayside"}));
  }
}

TEST(ChartPass, EndsAtTheEndRecordOrWhenTheTableRunsOut) {
  books::MasterFile master;
  master.accounts = {chart_account("01", "0000000", "1000")};
  {
    // The first record is left out and the chart ends: no account, the end record.
    master.accounts.push_back(books::end_account());
    LedgerRig rig(master);
    EXPECT_EQ(pass_events(rig, AccountScope::kAll), (std::vector<std::string>{"end| "}));
  }
  {
    // No end record: the key table runs out after the last account.
    master.accounts = {chart_account("01", "0000100", "4000")};
    LedgerRig rig(master);
    EXPECT_EQ(pass_events(rig, AccountScope::kAll),
              (std::vector<std::string>{"4000:first:| ", "ran out|01 "}));
  }
}

}  // namespace
}  // namespace tv::ledger
