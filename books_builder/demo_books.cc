// The demo books: a small realistic set of books (three companies, their centers, a year's
// plan and eight months of actuals, a transaction file for every month) that the README's
// examples and the end-to-end tests run against. Fixed seeds, so the demo never changes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "books_builder/books.h"
#include "books_builder/books_records.h"

namespace tv::books {
namespace {

using detail::mix;
using detail::month_abbreviation;

// Sequential pseudo-random numbers for the demo books (fixed seed, so the demo never changes).
class DemoRandom {
 public:
  explicit DemoRandom(uint64_t seed) : seed_(seed) {}
  uint64_t next() { return mix(seed_, counter_++, 0); }
  // A whole number in [low, high].
  int64_t between(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(next() % static_cast<uint64_t>(high - low + 1));
  }

 private:
  uint64_t seed_;
  uint64_t counter_ = 0;
};

// The months whose transaction files the demo holds: all twelve, so that every choice of
// transprt's month menu finds its file 1.
constexpr std::array<int, 12> kDemoMonths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

struct DemoCompany {
  std::string_view number;
  std::string_view name;
  std::vector<std::string_view> centers;
};

const std::vector<DemoCompany>& demo_companies() {
  static const std::vector<DemoCompany> companies = {
      {"01", "Alder Street Foods", {"0000100", "0000200", "0000300"}},
      {"02", "Brookline Transport", {"0000100", "0000400"}},
      {"03", "Cedar Point Clinic", {"0000500", "0000600", "0000700"}},
  };
  return companies;
}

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

// Whether the center numbered `center_number` (from 1, in company order) carries account kind
// `k`: every center its sales, salaries and a varying choice of the other accounts.
bool center_carries(size_t k, int center_number) {
  return k < 3 || (k + static_cast<size_t>(center_number)) % 3 != 0;
}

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
  const int64_t plan = kind.monthly_plan * scale_percent / 100;
  for (size_t period = 0; period < 12; ++period) {
    a.plan[period] = Number::from_int(plan);
    // Actuals and encumbrances for the first eight periods of the year only: the books
    // stand in February of a July fiscal year.
    if (period < 8) {
      const int64_t spread = std::max<int64_t>(std::abs(plan) / 5, 1) * 100;
      a.actual[period] = cents(plan * 100 + random.between(-spread, spread));
      if (kind.drcr_flag == ledger::kDebitLetter && random.between(0, 3) == 0) {
        a.encumbrance[period] = cents(random.between(1000, std::max<int64_t>(plan, 11) * 30));
      }
    }
  }
  return a;
}

TransactionHeader demo_transaction_header(const std::string& name) {
  TransactionHeader header;
  header.texts = {name, "TRANSACTIONS", std::string(kDemoSystemId), std::string(kDemoYearText)};
  return header;
}

}  // namespace

std::vector<PasswordUser> demo_users() {
  return {
      {"OPEN1", "ALICE", std::string(kDemoSystemId)},
      {"LEDG2", "BOB", std::string(kDemoSystemId)},
      {"XY123", "CAROL", "XY"},
  };
}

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
  DemoRandom random(86);
  MasterFile master;
  int center_number = 0;
  for (const DemoCompany& company : demo_companies()) {
    for (std::string_view center : company.centers) {
      ++center_number;
      const int scale = 40 + 15 * center_number;
      for (size_t k = 0; k < kDemoAccountKinds.size(); ++k) {
        if (!center_carries(k, center_number)) continue;
        master.accounts.push_back(
            demo_account(random, kDemoAccountKinds[k], center, company.number, scale));
      }
    }
  }
  // The maintenance programs append new accounts at the end and reuse deleted positions, so
  // the file is in no particular order: shuffle it the same way every time.
  for (size_t i = master.accounts.size() - 1; i > 0; --i) {
    std::swap(master.accounts[i], master.accounts[random.next() % (i + 1)]);
  }
  // Two deleted accounts left as blank records, then the end record.
  master.accounts.insert(master.accounts.begin() + 7, blank_account());
  master.accounts.insert(master.accounts.begin() + 31, blank_account());
  master.accounts.push_back(end_account());
  return master;
}

TransactionFile demo_transactions(int calendar_month) {
  const std::string name = transaction_file_name(calendar_month, kDemoYearText, kDemoSystemId, 1);
  const std::string month = month_abbreviation(calendar_month);
  DemoRandom random(static_cast<uint64_t>(calendar_month) * 1000 + 86);
  TransactionFile file;
  file.header = demo_transaction_header(name);
  int64_t voucher = int64_t{calendar_month} * 1000;
  // Posted company by company and center by center, as the posting run writes them, each to an
  // account its center carries.
  int center_number = 0;
  for (const DemoCompany& company : demo_companies()) {
    for (std::string_view center : company.centers) {
      ++center_number;
      const int count = static_cast<int>(random.between(3, 6));
      for (int i = 0; i < count; ++i) {
        auto k = static_cast<size_t>(random.between(0, kDemoAccountKinds.size() - 1));
        if (!center_carries(k, center_number)) k = (k + 1) % kDemoAccountKinds.size();
        const DemoAccountKind& kind = kDemoAccountKinds[k];
        Transaction t;
        // Sales and billing are posted as they happen; only expenses are committed ahead.
        const bool actual = random.between(0, 2) != 0 || kind.drcr_flag == ledger::kCreditLetter;
        // One character, not a literal: g++ 12 at -O3 misjudges that copy (-Wrestrict).
        t.entry_type.assign(1, actual ? 'A' : 'E');
        t.number = Number::from_int(++voucher);
        t.account_no = std::string(kind.account_no) + std::string(center.substr(3));
        t.amount = cents(random.between(500, std::abs(kind.monthly_plan) * 25));
        t.description = std::string(kind.posting_text);
        t.center = std::string(center);
        t.company_no = std::string(company.number);
        t.drcr_code = std::string(kind.drcr_flag);
        t.posting_code = actual ? "P1" : "E1";
        t.date = month;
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
  refuse_existing(dir, demo_file_names(), existing);
  Parameters parameters;
  parameters.parameter_text_2 = "TALLYVANE";
  parameters.highest_drive = "C";
  parameters.password_gate_off = ledger::kGateOffMark;
  BooksFolderWriter folder(dir);
  folder.add(kParameterFileName, parameter_file(parameters));
  folder.add(kPasswordFileName, password_file(demo_users()));
  folder.add(control_file_name(kDemoYearText, kDemoSystemId), control_file(demo_control()));
  folder.add(master_file_name(kDemoYearText, kDemoSystemId), master_file(demo_master()));
  for (int month : kDemoMonths) {
    folder.add(transaction_file_name(month, kDemoYearText, kDemoSystemId, 1),
               transaction_file(demo_transactions(month)));
  }
  folder.finish();
}

}  // namespace tv::books
