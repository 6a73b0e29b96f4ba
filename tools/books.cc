/*
 * Builds the byte images of the books' files (parameter, password, control, master and transaction
 * files) from plain structs, and writes them into a folder. Every record goes through record_of,
 * which checks its values against the format's field table before formatting, so a value list out
 * of step with the table throws instead of writing a record the programs would misread. The demo
 * books use fixed seeds and are built whole in memory, then written one file each through
 * write_file. The generated books derive each record from (seed, index) alone and append it to a
 * BooksFileWriter as it is made, so a file of millions of records never sits in memory at once;
 * finish() follows the last append.
 */
#include "tools/books.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "records/books_format.h"
#include "records/record_file.h"

namespace tv::books {
namespace {

// The bytes of one record whose fields the format's table `kinds` lists: the values must
// follow the table field for field (text where it says text), so that the books written here
// are the books the programs read.
template <size_t N>
std::string record_of(const ledger::FieldKinds<N>& kinds, const std::vector<Value>& values,
                      int record_length) {
  // Both the count and each value's kind are checked. A list one value short fails on the count
  // alone, before any kind is compared, and then logic_error is thrown.
  bool same = values.size() == N;
  for (size_t i = 0; same && i < N; ++i) {
    same = values[i].is_string() == (kinds[i] == Field::Kind::kString);
  }
  if (!same) throw std::logic_error("record values do not follow the books' field table");
  return format_record(values, record_length);
}

// A small deterministic mixer: the same (seed, index, salt) always gives the same value, so
// each generated record stands on its own.
uint64_t mix(uint64_t seed, uint64_t index, uint64_t salt) {
  // The arithmetic is unsigned, so every multiplication wraps modulo 2^64 and no overflow is
  // undefined. The salt keeps the streams apart: accounts use salt 1 for their shape and 2 + p for
  // period p, and transactions use 101, so the same seed and index give unrelated values for each.
  uint64_t z = seed * 0x9E3779B97F4A7C15ULL + index * 0xBF58476D1CE4E5B9ULL + salt;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Sequential pseudo-random numbers for the demo books (fixed seed, so the demo never changes).
class DemoRandom {
 public:
  explicit DemoRandom(uint64_t seed) : seed_(seed) {}
  // The counter advances on each call, so a value depends on how many draws came before it: adding
  // or dropping one draw in the demo changes every later figure.
  uint64_t next() { return mix(seed_, counter_++, 0); }
  // A whole number in [low, high].
  int64_t between(int64_t low, int64_t high) {
    // Requires low <= high. Example: between(3, 6) takes next() % 4, which is 0..3, and adds 3, so
    // it yields 3..6 inclusive.
    return low + static_cast<int64_t>(next() % static_cast<uint64_t>(high - low + 1));
  }

 private:
  uint64_t seed_;
  uint64_t counter_ = 0;
};

// "JAN" for 1 ... "DEC" for 12.
std::string month_abbreviation(int calendar_month) {
  // Checked before indexing the abbreviation table, which holds twelve entries.
  if (calendar_month < 1 || calendar_month > 12) {
    throw std::out_of_range("no calendar month " + std::to_string(calendar_month));
  }
  return std::string(ledger::kMonthAbbreviations[static_cast<size_t>(calendar_month - 1)]);
}

// Pads with leading zeros only; a longer number is kept whole. pad_number(105, 7) gives "0000105",
// while pad_number(12345, 4) stays "12345".
std::string pad_number(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  return digits;
}

// A string field's value; `s` must outlive it.
Value str(const std::string& s) {
  // No copy is made. Callers pass fields of their argument structs, or locals such as the
  // scrambled password, and these live until record_of has formatted the record.
  return Value{std::string_view{s}};
}

// Each array fills twelve consecutive value slots, period 1 first, matching the field table's
// order.
void append_values(std::vector<Value>& values, const std::array<Number, 12>& amounts) {
  for (const Number& n : amounts) values.emplace_back(n);
}

}  // namespace

Number num(std::string_view text) {
  return Number::parse(text);
}

Number cents(int64_t cents) {
  // Built as field text and parsed, the one exact way into a Number with a fraction.
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic keeps the most negative int64_t from overflowing. Example:
  // cents(-1234) gives magnitude 1234 and is written as "-12.34"; cents(5) is written as "0.05".
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  // The buffer holds a sign, at most 20 digits, the point and two decimals, which is 24 bytes,
  // well inside 32.
  char text[32];
  char* p = text;
  if (negative) *p++ = '-';
  p = std::to_chars(p, text + sizeof(text), magnitude / 100).ptr;
  *p++ = '.';
  *p++ = static_cast<char>('0' + magnitude % 100 / 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return Number::parse(std::string_view(text, static_cast<size_t>(p - text)));
}

std::string transaction_file_name(int calendar_month, std::string_view year_text,
                                  std::string_view system_id, int file_number) {
  return ledger::transaction_file_name(month_abbreviation(calendar_month), year_text, system_id,
                                       std::to_string(file_number));
}

// ---- Parameter record ----

std::string parameter_file(const Parameters& p) {
  return record_of(ledger::kParameterFields,
                   {p.parameter_number, str(p.parameter_text_2), str(p.parameter_text_3),
                    str(p.highest_drive), str(p.password_gate_off), str(p.open_messages_off)},
                   kParameterRecordLength);
}

// ---- Password file ----

std::string scramble(std::string_view clear, int addend) {
  // Each byte has the addend subtracted modulo 256. The double modulo keeps the result in 0..255
  // even when code - addend is negative. Example with addend 100: 'A' is 65, 65 - 100 = -35, and
  // (-35 % 256 + 256) % 256 = 221.
  std::string stored(clear);
  for (char& c : stored) {
    const int code = static_cast<unsigned char>(c);
    c = static_cast<char>(static_cast<unsigned char>(((code - addend) % 256 + 256) % 256));
  }
  return stored;
}

std::string password_record(const PasswordUser& user, int addend) {
  // Scrambled into a local first, because str() only views it and the view must stay valid through
  // record_of.
  const std::string stored = scramble(user.clear_password, addend);
  return record_of(ledger::kPasswordFields, {str(stored), str(user.user_name), str(user.system_id)},
                   kPasswordRecordLength);
}

std::string password_file(const std::vector<PasswordUser>& users, int addend) {
  std::string bytes;
  // Records are concatenated in the users' order; an empty list gives an empty file.
  for (const PasswordUser& user : users) bytes += password_record(user, addend);
  return bytes;
}

// ---- Control file ----

std::string control_record_1(const ControlFile& c) {
  // Only companies with a non-empty name are counted, and the end record is not among them because
  // control_file adds it separately. Example: names "A", "" and "B" give a count of 2, unless
  // company_count is set.
  int64_t named = 0;
  for (const Company& company : c.companies) {
    if (!company.company_name.empty()) ++named;
  }
  const Number company_count = c.company_count.value_or(Number::from_int(named));
  // The order must follow kControlFields exactly: line style, title, system id, count, option,
  // first month, then four condensed codes and four normal codes.
  const std::vector<Value> values = {c.line_style,
                                     str(c.report_title),
                                     str(c.system_id),
                                     company_count,
                                     str(c.accounting_option),
                                     c.first_month,
                                     str(c.condensed_codes[0]),
                                     str(c.condensed_codes[1]),
                                     str(c.condensed_codes[2]),
                                     str(c.condensed_codes[3]),
                                     str(c.normal_codes[0]),
                                     str(c.normal_codes[1]),
                                     str(c.normal_codes[2]),
                                     str(c.normal_codes[3])};
  return record_of(ledger::kControlFields, values, kControlRecordLength);
}

std::string company_record(const Company& company) {
  return record_of(ledger::kCompanyFields, {str(company.company_no), str(company.company_name)},
                   kControlRecordLength);
}

std::string control_file(const ControlFile& control) {
  // The first record comes first, then one record per company in list order, then the end record
  // if one is asked for, carrying end_company_no and kEndMark as its name.
  std::string bytes = control_record_1(control);
  for (const Company& company : control.companies) bytes += company_record(company);
  if (control.end_record) {
    bytes += company_record(Company{control.end_company_no, std::string(kEndMark)});
  }
  return bytes;
}

// ---- Master file ----

Account end_account() {
  // Every key field is filled with Z's so that this sentinel sorts after any real key, and
  // kEndMark marks it in the description.
  Account end;
  end.account_no = "ZZZZZZ";
  end.description = std::string(kEndMark);
  end.center = "ZZZZZZZ";
  end.company_no = "ZZ";
  end.drcr_flag = "";
  return end;
}

// An otherwise default account with an empty debit/credit flag; the demo master uses it for
// positions left by deleted accounts.
Account blank_account() {
  Account blank;
  blank.drcr_flag = "";
  return blank;
}

// The header takes the same record length as an account record, so the master is one fixed-length
// record after another.
std::string master_header(Number record_count, const std::array<Number, 3>& header_numbers) {
  return record_of(ledger::kMasterHeaderFields,
                   {record_count, header_numbers[0], header_numbers[1], header_numbers[2]},
                   kMasterRecordLength);
}

namespace {

// The 61 values of an account record, viewing `a` (which must outlive them).
void account_values(const Account& a, std::vector<Value>& values) {
  // Cleared and refilled so that callers looping over many accounts reuse one vector's capacity
  // instead of allocating per record.
  values.clear();
  values.emplace_back(a.account_no);
  append_values(values, a.plan);
  append_values(values, a.actual);
  append_values(values, a.encumbrance);
  append_values(values, a.extra_amounts);
  values.emplace_back(a.description);
  values.emplace_back(a.extra_number_1);
  values.emplace_back(a.center);
  values.emplace_back(a.company_no);
  values.emplace_back(a.drcr_flag);
  values.emplace_back(a.extra_number_2);
  values.emplace_back(a.extra_number_3);
  values.emplace_back(a.extra_number_4);
  values.emplace_back(a.remark);
  values.emplace_back(a.extra_text_1);
  values.emplace_back(a.extra_text_2);
  values.emplace_back(a.extra_text_3);
}

// The value order follows kTransactionFields; record_of rejects any other order whose kinds
// differ.
void transaction_values(const Transaction& t, std::vector<Value>& values) {
  values.clear();
  values.emplace_back(t.entry_type);
  values.emplace_back(t.number);
  values.emplace_back(t.account_no);
  values.emplace_back(t.amount);
  values.emplace_back(t.description);
  values.emplace_back(t.center);
  values.emplace_back(t.company_no);
  values.emplace_back(t.drcr_code);
  values.emplace_back(t.posting_code);
  values.emplace_back(t.date);
  values.emplace_back(t.entry_date);
}

}  // namespace

// The single-record form uses a vector of its own; the file writers below reuse one vector across
// the loop.
std::string account_record(const Account& account) {
  std::vector<Value> values;
  values.reserve(ledger::kAccountFieldCount);
  account_values(account, values);
  return record_of(ledger::kAccountFields, values, kMasterRecordLength);
}

std::string master_file(const MasterFile& master) {
  // When no count is given, the header counts every entry in accounts, including any blank and end
  // records the caller placed there; the demo master therefore counts its two blanks and its end
  // record.
  const Number record_count =
      master.record_count.value_or(Number::from_int(static_cast<int64_t>(master.accounts.size())));
  std::string bytes = master_header(record_count, master.header_numbers);
  // Room for the header and one record per account.
  bytes.reserve(kMasterRecordLength * (master.accounts.size() + 1));
  std::vector<Value> values;
  values.reserve(ledger::kAccountFieldCount);
  for (const Account& account : master.accounts) {
    account_values(account, values);
    bytes += record_of(ledger::kAccountFields, values, kMasterRecordLength);
  }
  return bytes;
}

// ---- Transaction files ----

Transaction end_transaction(std::string entry_type, std::string drcr_code, Number amount) {
  Transaction end;
  end.entry_type = std::move(entry_type);
  end.drcr_code = std::move(drcr_code);
  end.amount = amount;
  end.description = std::string(kEndMark);
  return end;
}

std::string transaction_header(const TransactionHeader& h) {
  return record_of(ledger::kTransactionHeaderFields,
                   {str(h.texts[0]), str(h.texts[1]), str(h.texts[2]), str(h.texts[3]),
                    h.numbers[0], h.numbers[1]},
                   kTransactionRecordLength);
}

std::string transaction_record(const Transaction& transaction) {
  std::vector<Value> values;
  values.reserve(ledger::kTransactionFields.size());
  transaction_values(transaction, values);
  return record_of(ledger::kTransactionFields, values, kTransactionRecordLength);
}

// No end record is added here; callers such as demo_transactions append it to records themselves.
std::string transaction_file(const TransactionFile& file) {
  std::string bytes = transaction_header(file.header);
  for (const Transaction& t : file.records) bytes += transaction_record(t);
  return bytes;
}

// ---- Writing ----

void write_file(const std::string& dir, std::string_view name, std::string_view bytes) {
  // The whole file's bytes are built first and then handed over in a single append before
  // finish().
  BooksFileWriter file(dir, name);
  file.append(bytes);
  file.finish();
}

// ---- Demo books ----

namespace {

// The months whose transaction files the demo holds: all twelve, so that every choice of
// transprt's month menu finds its file 1.
constexpr std::array<int, 12> kDemoMonths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Centers are seven-digit strings; characters from the fourth onward become the tail of a
// transaction's account number.
struct DemoCompany {
  std::string_view number;
  std::string_view name;
  std::vector<std::string_view> centers;
};

// Built once on first use and returned by reference. The string_views point at literals, so they
// never dangle.
const std::vector<DemoCompany>& demo_companies() {
  static const std::vector<DemoCompany> companies = {
      {"01", "Alder Street Foods", {"0000100", "0000200", "0000300"}},
      {"02", "Brookline Transport", {"0000100", "0000400"}},
      {"03", "Cedar Point Clinic", {"0000500", "0000600", "0000700"}},
  };
  return companies;
}

// One row of the demo chart of accounts; the figures are per center before scaling.
struct DemoAccountKind {
  std::string_view account_no;
  std::string_view description;
  std::string_view posting_text;  // a transaction's description: short, to fit its record
  std::string_view drcr_flag;
  int64_t monthly_plan;  // whole units; credits negative
  std::string_view remark;
};

// Accounts a department carries; each center uses some of them.
constexpr std::array<DemoAccountKind, 10> kDemoAccountKinds = {{
    {"4010", "Sales - Counter", "Counter sales", "C", -42000, ""},
    {"4120", "Service Revenue", "Service billing", "C", -18500, "Per contract"},
    {"5010", "Salaries and Wages", "Payroll", "D", 21000, ""},
    {"5040", "Payroll Taxes", "FICA deposit", "D", 1650, ""},
    {"5200", "Rent", "Monthly rent", "D", 3200, "Lease to 6/88"},
    {"5230", "Utilities", "Power and water", "D", 940, ""},
    {"5310", "Office Supplies", "Paper and toner", "D", 275, ""},
    {"5420", "Vehicle Fuel and Repairs", "Fuel", "D", 1380, ""},
    {"5600", "Telephone", "Phone bill", "D", 410, ""},
    {"5750", "Equipment Maintenance", "Copier service", "D", 620, "Budget rev 2/86"},
}};

// A center's share of the company's figures, so that centers differ in size.
Account demo_account(DemoRandom& random, const DemoAccountKind& kind, std::string_view center,
                     std::string_view company_no, int scale_percent) {
  Account a;
  a.account_no = std::string(kind.account_no);
  a.description = std::string(kind.description);
  a.drcr_flag = std::string(kind.drcr_flag);
  a.center = std::string(center);
  a.company_no = std::string(company_no);
  a.remark = std::string(kind.remark);
  // Integer division truncates toward zero. Example: Sales at -42000 with a scale of 55 gives
  // -23100.
  const int64_t plan = kind.monthly_plan * scale_percent / 100;
  for (size_t period = 0; period < 12; ++period) {
    a.plan[period] = Number::from_int(plan);
    // Actuals and encumbrances for the first eight periods of the year only: the books
    // stand in February of a July fiscal year.
    if (period < 8) {
      // The spread is a fifth of the plan in whole units, at least 1, expressed in cents. For a
      // plan of -23100 that is 462000 cents, so the actual falls within -23100 ± 4620 units.
      const int64_t spread = std::max<int64_t>(std::abs(plan) / 5, 1) * 100;
      a.actual[period] = cents(plan * 100 + random.between(-spread, spread));
      // Only debit accounts get commitments, in about one period in four. The draw order here is
      // part of the demo's fixed sequence, so reordering these calls changes every later figure.
      if (kind.drcr_flag == "D" && random.between(0, 3) == 0) {
        a.encumbrance[period] = cents(random.between(1000, std::max<int64_t>(plan, 11) * 30));
      }
    }
  }
  return a;
}

// Only the header's four texts are set; its numbers keep their defaults.
TransactionHeader demo_transaction_header(const std::string& name) {
  TransactionHeader header;
  header.texts = {name, "TRANSACTIONS", std::string(kDemoSystemId), std::string(kDemoYearText)};
  return header;
}

}  // namespace

// Two users belong to the demo system, and one belongs to another system id.
std::vector<PasswordUser> demo_users() {
  return {
      {"OPEN1", "ALICE", std::string(kDemoSystemId)},
      {"LEDG2", "BOB", std::string(kDemoSystemId)},
      {"XY123", "CAROL", "XY"},
  };
}

// company_count is left unset, so control_record_1 writes the count of named companies, which is
// 3.
ControlFile demo_control() {
  ControlFile control;
  control.line_style = Number::from_int(3);
  control.report_title = "Departmental Budget - FY 1986-87";
  control.system_id = std::string(kDemoSystemId);
  control.accounting_option = "D";
  control.first_month = Number::from_int(kDemoFirstMonth);
  for (const DemoCompany& company : demo_companies()) {
    control.companies.push_back({std::string(company.number), std::string(company.name)});
  }
  return control;
}

MasterFile demo_master() {
  // The fixed seed 86 and a single generator serve both account selection and the shuffle, so
  // changing which accounts exist also changes their shuffled order.
  DemoRandom random(86);
  MasterFile master;
  int center_number = 0;
  for (const DemoCompany& company : demo_companies()) {
    for (std::string_view center : company.centers) {
      ++center_number;
      // The scale grows by 15 points per center across all companies: center 1 is at 55% and
      // center 8 at 160%.
      const int scale = 40 + 15 * center_number;
      // Every center carries its sales, salaries and a varying choice of the other accounts.
      for (size_t k = 0; k < kDemoAccountKinds.size(); ++k) {
        // The first three kinds are always kept. Each later kind is skipped when (k +
        // center_number) % 3 == 0. Center 1 drops k = 5 and k = 8, leaving 8 accounts; center 3
        // drops k = 3, 6 and 9, leaving 7. The eight centers give 62 accounts in all.
        if (k >= 3 && (k + static_cast<size_t>(center_number)) % 3 == 0) continue;
        master.accounts.push_back(
            demo_account(random, kDemoAccountKinds[k], center, company.number, scale));
      }
    }
  }
  // The maintenance programs append new accounts at the end and reuse deleted positions, so
  // the file is in no particular order: shuffle it the same way every time.
  for (size_t i = master.accounts.size() - 1; i > 0; --i) {
    // This is a Fisher–Yates pass: position i swaps with a position drawn from [0, i].
    std::swap(master.accounts[i], master.accounts[random.next() % (i + 1)]);
  }
  // Two deleted accounts left as blank records, then the end record.
  master.accounts.insert(master.accounts.begin() + 7, blank_account());
  // Inserted after the shuffle, so the blanks land at fixed positions. This index counts the first
  // blank, which is already in place.
  master.accounts.insert(master.accounts.begin() + 31, blank_account());
  // Pushed last so that the end record stays at the file's end.
  master.accounts.push_back(end_account());
  return master;
}

TransactionFile demo_transactions(int calendar_month) {
  const std::string name = transaction_file_name(calendar_month, kDemoYearText, kDemoSystemId, 1);
  const std::string month = month_abbreviation(calendar_month);
  // Each month has its own seed (March gives 3086), so one month's file does not depend on any
  // other month's.
  DemoRandom random(static_cast<uint64_t>(calendar_month) * 1000 + 86);
  TransactionFile file;
  file.header = demo_transaction_header(name);
  // The number is incremented before use, so January's first voucher is 1001.
  int64_t voucher = int64_t{calendar_month} * 1000;
  // Posted company by company and center by center, as the posting run writes them.
  for (const DemoCompany& company : demo_companies()) {
    for (std::string_view center : company.centers) {
      // Each center gets 3 to 6 entries; the eight centers give 24 to 48 records before the end
      // record.
      const int count = static_cast<int>(random.between(3, 6));
      for (int i = 0; i < count; ++i) {
        const DemoAccountKind& kind =
            kDemoAccountKinds[static_cast<size_t>(random.between(0, kDemoAccountKinds.size() - 1))];
        Transaction t;
        // Sales and billing are posted as they happen; only expenses are committed ahead.
        const bool actual = random.between(0, 2) != 0 || kind.drcr_flag == "C";
        // One character, not a literal: g++ 12 at -O3 misjudges that copy (-Wrestrict).
        t.entry_type.assign(1, actual ? 'A' : 'E');
        t.number = Number::from_int(++voucher);
        // Example: kind "4010" with center "0000100" gives "40100100".
        t.account_no = std::string(kind.account_no) + std::string(center.substr(3));
        // The amount runs from 5.00 up to 25 times the monthly plan; for Rent, at 3200, that is at
        // most 80000 cents, or 800.00.
        t.amount = cents(random.between(500, std::abs(kind.monthly_plan) * 25));
        t.description = std::string(kind.posting_text);
        t.center = std::string(center);
        t.company_no = std::string(company.number);
        t.drcr_code = std::string(kind.drcr_flag);
        t.posting_code = actual ? "P1" : "E1";
        t.date = month;
        // Three entries in four get an entry date. The day stops at 28 so that the date is valid
        // in every month.
        if (random.between(0, 3) != 0) {
          t.entry_date =
              std::to_string(calendar_month) + "/" + std::to_string(random.between(1, 28));
        }
        file.records.push_back(std::move(t));
      }
    }
  }
  file.records.push_back(end_transaction());
  return file;
}

// These are the same 16 names write_demo writes: four books files and twelve months of file 1.
std::vector<std::string> demo_file_names() {
  std::vector<std::string> names = {std::string(kParameterFileName), std::string(kPasswordFileName),
                                    control_file_name(kDemoYearText, kDemoSystemId),
                                    master_file_name(kDemoYearText, kDemoSystemId)};
  for (int month : kDemoMonths) {
    names.push_back(transaction_file_name(month, kDemoYearText, kDemoSystemId, 1));
  }
  return names;
}

void write_demo(const std::string& dir, Existing existing) {
  // Every name is checked before the first file is written.
  refuse_existing(dir, demo_file_names(), existing);
  Parameters parameters;
  parameters.parameter_text_2 = "TALLYVANE";
  parameters.highest_drive = "C";
  parameters.password_gate_off = "YES";
  write_file(dir, kParameterFileName, parameter_file(parameters));
  // The password file is written with password_file's default addend.
  write_file(dir, kPasswordFileName, password_file(demo_users()));
  write_file(dir, control_file_name(kDemoYearText, kDemoSystemId), control_file(demo_control()));
  write_file(dir, master_file_name(kDemoYearText, kDemoSystemId), master_file(demo_master()));
  for (int month : kDemoMonths) {
    write_file(dir, transaction_file_name(month, kDemoYearText, kDemoSystemId, 1),
               transaction_file(demo_transactions(month)));
  }
}

// ---- Generated books ----

namespace {

struct GeneratedCompany {
  std::string_view number;
  std::string_view name;
};

constexpr std::array<GeneratedCompany, 6> kGeneratedCompanies = {{
    {"01", "Northfield Holdings"},
    {"02", "Eastgate Distribution"},
    {"03", "Riverbend Health"},
    {"04", "Summit Engineering"},
    {"05", "Westwood Schools"},
    {"06", "Harbor Lines"},
}};

constexpr int64_t kGeneratedCenters = 400;

constexpr std::array<std::string_view, 12> kGeneratedDescriptions = {"Sales - Counter",
                                                                     "Service Revenue",
                                                                     "Salaries and Wages",
                                                                     "Payroll Taxes",
                                                                     "Rent",
                                                                     "Utilities",
                                                                     "Office Supplies",
                                                                     "Vehicle Fuel",
                                                                     "Telephone",
                                                                     "Equipment Maintenance",
                                                                     "Travel",
                                                                     "Professional Fees"};

// Transaction descriptions, short enough for the 87-byte record with every other field at
// its widest.
constexpr std::array<std::string_view, 12> kGeneratedPostingTexts = {
    "Counter sales", "Service bill", "Payroll",    "Payroll taxes", "Monthly rent", "Utilities",
    "Supplies",      "Fuel",         "Phone bill", "Maintenance",   "Travel",       "Audit fees"};

}  // namespace

// Line style and accounting option keep their defaults; the six companies all carry names, so they
// count toward company_count.
ControlFile generated_control() {
  ControlFile control;
  control.report_title = "Generated books";
  control.system_id = std::string(kDemoSystemId);
  control.first_month = Number::from_int(kDemoFirstMonth);
  for (const GeneratedCompany& company : kGeneratedCompanies) {
    control.companies.push_back({std::string(company.number), std::string(company.name)});
  }
  return control;
}

Account generated_account(int64_t index, uint64_t seed) {
  const auto i = static_cast<uint64_t>(index);
  // One draw shapes the account through separate bit slices: the low bits choose the company (r %
  // 6), bits from 8 the center, bits from 24 the kind (0..11) and bits from 32 the account's last
  // two digits.
  const uint64_t r = mix(seed, i, 1);
  Account a;
  a.company_no = std::string(kGeneratedCompanies[r % kGeneratedCompanies.size()].number);
  // The center runs from 100 to 2095 in steps of 5 and is padded to seven digits; a slice value of
  // 3 gives "0000115".
  a.center = pad_number(100 + static_cast<int64_t>((r >> 8) % kGeneratedCenters) * 5, 7);
  const uint64_t kind = (r >> 24) % kGeneratedDescriptions.size();
  // Example: kind 2 with a remainder of 7 gives "4207". Kinds 0 and 1 are the credit accounts.
  a.account_no = pad_number(static_cast<int64_t>(4000 + kind * 100 + (r >> 32) % 100), 4);
  a.description = std::string(kGeneratedDescriptions[kind]);
  const bool credit = kind < 2;
  a.drcr_flag = credit ? "C" : "D";
  // The plan is 100 to 20099 whole units, negative for credits.
  const int64_t plan = static_cast<int64_t>(100 + (r >> 40) % 20000) * (credit ? -1 : 1);
  for (size_t p = 0; p < 12; ++p) {
    const uint64_t q = mix(seed, i, 2 + p);
    a.plan[p] = Number::from_int(plan);
    // In cents, plan * 90 is 90% of the plan, and the added 0..|plan|*20 cents takes it up to
    // 110%. For a plan of 1000 the actual lies between 900.00 and 1100.00.
    a.actual[p] =
        cents(plan * 90 + static_cast<int64_t>(q % static_cast<uint64_t>(std::abs(plan) * 20 + 1)) *
                              (credit ? -1 : 1));
    // Roughly one period in four gets a commitment of up to 4999.99.
    if ((q >> 40) % 4 == 0) a.encumbrance[p] = cents(static_cast<int64_t>((q >> 20) % 500000));
  }
  // Only when r's top four bits are all zero, which is about one account in sixteen.
  if ((r >> 60) == 0) a.remark = "Per contract";
  return a;
}

void write_generated_master(int64_t n, const std::string& dir, uint64_t seed, Existing existing) {
  // Only these three names are checked; no password file is written for generated books.
  refuse_existing(dir,
                  {std::string(kParameterFileName), control_file_name(kDemoYearText, kDemoSystemId),
                   master_file_name(kDemoYearText, kDemoSystemId)},
                  existing);
  Parameters parameters;
  parameters.highest_drive = "C";
  parameters.password_gate_off = "YES";
  write_file(dir, kParameterFileName, parameter_file(parameters));
  write_file(dir, control_file_name(kDemoYearText, kDemoSystemId),
             control_file(generated_control()));

  BooksFileWriter file(dir, master_file_name(kDemoYearText, kDemoSystemId));
  // The header counts the n accounts plus the end record; a zero or negative n gives a count of 1
  // and an end record alone.
  file.append(master_header(Number::from_int(std::max<int64_t>(n, 0) + 1)));
  std::vector<Value> values;
  values.reserve(ledger::kAccountFieldCount);
  for (int64_t index = 0; index < n; ++index) {
    // Record i depends only on seed and i, so the first n records are the same whatever n is.
    const Account account = generated_account(index, seed);
    account_values(account, values);
    file.append(record_of(ledger::kAccountFields, values, kMasterRecordLength));
  }
  file.append(account_record(end_account()));
  file.finish();
}

Transaction generated_transaction(int64_t index, uint64_t seed) {
  const auto i = static_cast<uint64_t>(index);
  const uint64_t r = mix(seed, i, 101);
  Transaction t;
  t.company_no = std::string(kGeneratedCompanies[r % kGeneratedCompanies.size()].number);
  t.center = pad_number(100 + static_cast<int64_t>((r >> 8) % kGeneratedCenters) * 5, 7);
  const uint64_t kind = (r >> 24) % kGeneratedDescriptions.size();
  // About one in three entries is a commitment, chosen by bits from 30.
  t.entry_type = ((r >> 30) % 3 == 0) ? "E" : "A";
  // The number cycles from 1 to 99999; index 99999 starts again at 1.
  t.number = Number::from_int(index % 99999 + 1);  // a voucher number of up to 5 digits
  // The company, center and kind are drawn with salt 101, independently of the accounts, so a
  // transaction's account need not be one the generated master holds. Center "0000115" with "4207"
  // gives "42070115".
  t.account_no =
      pad_number(static_cast<int64_t>(4000 + kind * 100 + (r >> 32) % 100), 4) + t.center.substr(3);
  // The amount runs from 1.00 to 20000.99.
  t.amount = cents(static_cast<int64_t>(100 + (r >> 36) % 2000000));
  t.description = std::string(kGeneratedPostingTexts[kind]);
  t.drcr_code = kind < 2 ? "C" : "D";
  t.posting_code = t.entry_type == "A" ? "P1" : "E1";
  t.date = "JAN";
  // (r >> 58) is 0..63, and reduced modulo 28 it gives the days 1 to 28.
  t.entry_date = "1/" + std::to_string(1 + (r >> 58) % 28);
  return t;
}

void write_generated_transactions(int64_t n, const std::string& dir, std::string_view name,
                                  uint64_t seed, Existing existing) {
  // Only the named file is checked. Unlike the master, the transaction header carries no record
  // count, and the end record closes the file.
  refuse_existing(dir, {std::string(name)}, existing);
  BooksFileWriter file(dir, name);
  TransactionHeader header;
  header.texts = {std::string(name), "TRANSACTIONS", std::string(kDemoSystemId),
                  std::string(kDemoYearText)};
  file.append(transaction_header(header));
  std::vector<Value> values;
  values.reserve(ledger::kTransactionFields.size());
  for (int64_t index = 0; index < n; ++index) {
    const Transaction t = generated_transaction(index, seed);
    transaction_values(t, values);
    file.append(record_of(ledger::kTransactionFields, values, kTransactionRecordLength));
  }
  file.append(transaction_record(end_transaction()));
  file.finish();
}

}  // namespace tv::books
