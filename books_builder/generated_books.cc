// Generated books: charts and transaction files of any size, each record deterministic for
// its index and seed, streamed to disk for the large runs and the benchmarks.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "books_builder/books.h"
#include "books_builder/books_files.h"
#include "books_builder/books_records.h"
#include "records/books_format.h"
#include "records/record_file.h"

namespace tv::books {
namespace {

using detail::mix;
using detail::pad_number;
using detail::record_of;

// A company of the generated books: its number goes on each account and transaction drawn for it,
// and its number and name go on the Control file.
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

// Centers are numbered 100 + 5k for k from 0 to 399, so they run from 0000100 to 0002095 once
// padded to seven digits.
constexpr int64_t kGeneratedCenters = 400;

// A kind's position also gives its account number block, 4000 + 100 × position; the first two
// kinds are posted as credits.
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

// The six companies are listed in table order. The system id and first month are the demo's, so
// the Control file's name matches the Master file written beside it.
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

// One mixed value `r` supplies every key field from its own bits: company from r % 6, center from
// bits 8 up, kind from bits 24 up, account suffix from bits 32 up, plan from bits 40 up, and
// remark from the top four. Each period draws a separate value with salt 2 + p. For example, kind
// 3 with suffix 7 gives account "4307".
Account generated_account(int64_t index, uint64_t seed) {
  const auto i = static_cast<uint64_t>(index);
  const uint64_t r = mix(seed, i, 1);
  Account a;
  a.company_no = std::string(kGeneratedCompanies[r % kGeneratedCompanies.size()].number);
  a.center = pad_number(100 + static_cast<int64_t>((r >> 8) % kGeneratedCenters) * 5, 7);
  const uint64_t kind = (r >> 24) % kGeneratedDescriptions.size();
  a.account_no = pad_number(static_cast<int64_t>(4000 + kind * 100 + (r >> 32) % 100), 4);
  a.description = std::string(kGeneratedDescriptions[kind]);
  const bool credit = kind < 2;
  a.drcr_flag = credit ? ledger::kCreditLetter : ledger::kDebitLetter;
  // The monthly plan is 100 to 20099 whole units, negated for the credit kinds.
  const int64_t plan = static_cast<int64_t>(100 + (r >> 40) % 20000) * (credit ? -1 : 1);
  for (size_t p = 0; p < 12; ++p) {
    const uint64_t q = mix(seed, i, 2 + p);
    a.plan[p] = Number::from_int(plan);
    // The actual is in cents: 90% of plan plus up to 20% more, in the plan's sign. With a plan of
    // 1000 that gives 90000 + [0, 20000] cents, so 900.00 to 1100.00.
    a.actual[p] =
        cents(plan * 90 + static_cast<int64_t>(q % static_cast<uint64_t>(std::abs(plan) * 20 + 1)) *
                              (credit ? -1 : 1));
    // About one period in four carries an encumbrance below 5000.00.
    if ((q >> 40) % 4 == 0) a.encumbrance[p] = cents(static_cast<int64_t>((q >> 20) % 500000));
  }
  // This holds only when the top four bits are all zero, about one account in sixteen.
  if ((r >> 60) == 0) a.remark = "Per contract";
  return a;
}

namespace {

// Account `index` of `n` with a key of its own: the indices are shuffled by a multiplier prime to
// n, and each shuffled index names one company, center and account number.
void give_own_key(Account& a, int64_t index, int64_t n) {
  // The multiplier is odd and is stepped by two until it shares no factor with n. Then index →
  // (index × multiplier + 12345) mod n maps 0..n−1 onto itself one to one. The 128-bit product
  // cannot overflow. For n = 10, index 0 gives 5: company "06", center 0000100, account 000000.
  int64_t multiplier = 1'000'003;
  while (std::gcd(multiplier, n) != 1) multiplier += 2;
  const auto own =
      static_cast<int64_t>((static_cast<unsigned __int128>(index) * multiplier + 12'345) %
                           static_cast<unsigned __int128>(n));
  const auto companies = static_cast<int64_t>(kGeneratedCompanies.size());
  // Company is own % 6, center is (own / 6) % 400, and account is own / 2400. Together the three
  // rebuild `own`, so no two accounts share a key.
  a.company_no = std::string(kGeneratedCompanies[static_cast<size_t>(own % companies)].number);
  a.center = pad_number(100 + (own / companies) % kGeneratedCenters * 5, 7);
  a.account_no = pad_number(own / (companies * kGeneratedCenters), 6);
}

}  // namespace

// Only the parameter, Control and Master names are refused, and no password file is written, since
// the parameter record sets the gate-off mark. Each account is built, checked against the field
// table and appended in turn, so memory does not grow with n. `values` is reused across records.
void write_generated_master(int64_t n, const std::string& dir, uint64_t seed, Existing existing,
                            GeneratedKeys keys) {
  refuse_existing(dir,
                  {std::string(kParameterFileName), control_file_name(kDemoYearText, kDemoSystemId),
                   master_file_name(kDemoYearText, kDemoSystemId)},
                  existing);
  BooksFolderWriter folder(dir);
  folder.begin(master_file_name(kDemoYearText, kDemoSystemId));
  folder.append(master_header(Number::from_int(std::max<int64_t>(n, 0) + 1)));
  std::vector<Value> values;
  values.reserve(ledger::kAccountFieldCount);
  for (int64_t index = 0; index < n; ++index) {
    Account account = generated_account(index, seed);
    // Only company, center and account number are replaced; descriptions and figures stay as
    // generated_account drew them.
    if (keys == GeneratedKeys::kDistinct) give_own_key(account, index, n);
    account_values(account, values);
    folder.append(record_of(ledger::kAccountFields, values, kMasterRecordLength));
  }
  folder.append(account_record(end_account()));
  Parameters parameters;
  parameters.highest_drive = "C";
  parameters.password_gate_off = ledger::kGateOffMark;
  folder.add(kParameterFileName, parameter_file(parameters));
  folder.add(control_file_name(kDemoYearText, kDemoSystemId), control_file(generated_control()));
  folder.finish();
}

// Salt 101 keeps a transaction's draws apart from the account with the same index, so its key need
// not name any account in the chart. The account number is the four-digit kind number followed by
// the center's last four digits, for example "4307" + "0100".
Transaction generated_transaction(int64_t index, uint64_t seed) {
  const auto i = static_cast<uint64_t>(index);
  const uint64_t r = mix(seed, i, 101);
  Transaction t;
  t.company_no = std::string(kGeneratedCompanies[r % kGeneratedCompanies.size()].number);
  t.center = pad_number(100 + static_cast<int64_t>((r >> 8) % kGeneratedCenters) * 5, 7);
  const uint64_t kind = (r >> 24) % kGeneratedDescriptions.size();
  // About one in three is an encumbrance.
  t.entry_type = ((r >> 30) % 3 == 0) ? ledger::kEncumbranceLetter : ledger::kActualLetter;
  t.number = Number::from_int(index % 99999 + 1);  // a voucher number of up to 5 digits
  t.account_no =
      pad_number(static_cast<int64_t>(4000 + kind * 100 + (r >> 32) % 100), 4) + t.center.substr(3);
  // The amount ranges from 1.00 to 20000.99.
  t.amount = cents(static_cast<int64_t>(100 + (r >> 36) % 2000000));
  t.description = std::string(kGeneratedPostingTexts[kind]);
  t.drcr_code = kind < 2 ? ledger::kCreditLetter : ledger::kDebitLetter;
  t.posting_code = t.entry_type == ledger::kActualLetter ? "P1" : "E1";
  // Every generated transaction is dated January, with an entry date from 1/1 to 1/28.
  t.date = "JAN";
  t.entry_date = "1/" + std::to_string(1 + (r >> 58) % 28);
  return t;
}

// Only the transaction file named `name` is refused and written, streamed one record at a time
// after its header and closed by the end record. No parameter or Control file is written.
void write_generated_transactions(int64_t n, const std::string& dir, std::string_view name,
                                  uint64_t seed, Existing existing) {
  refuse_existing(dir, {std::string(name)}, existing);
  BooksFolderWriter folder(dir);
  folder.begin(name);
  TransactionHeader header;
  header.texts = {std::string(name), "TRANSACTIONS", std::string(kDemoSystemId),
                  std::string(kDemoYearText)};
  folder.append(transaction_header(header));
  std::vector<Value> values;
  values.reserve(ledger::kTransactionFields.size());
  for (int64_t index = 0; index < n; ++index) {
    const Transaction t = generated_transaction(index, seed);
    transaction_values(t, values);
    folder.append(record_of(ledger::kTransactionFields, values, kTransactionRecordLength));
  }
  folder.append(transaction_record(end_transaction()));
  folder.finish();
}

}  // namespace tv::books
