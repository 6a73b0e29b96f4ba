#include "ledger/master_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "base/error.h"
#include "framework/error_trap.h"
#include "framework/opener.h"
#include "ledger/account_fields.h"
#include "records/record_file.h"

namespace tv::ledger {

namespace {

// Steps of the ledger for the trap's line number.
constexpr int kStepOpenMaster = 1010;

}  // namespace

bool open_master_file(Run& run) {
  const StepMarker step(run, kStepOpenMaster);
  return open_on_drives(run, kMasterFileNumber, kMasterRecordLength,
                        master_file_name(run.year_text, run.system_id))
      .has_value();
}

Number MasterFile::read_header() {
  Number record_count;
  std::array<Field, kMasterHeaderFields.size()> fields = skipped_fields(kMasterHeaderFields);
  fields[0] = Field::num(record_count);
  files_.read(kMasterFileNumber, 1, fields.data(), fields.size());
  return record_count;
}

void MasterFile::read_account(int64_t record_number, AccountRecord& account,
                              const AmountsRead& amounts) {
  const std::array<Field, kAccountFieldCount> fields = account_fields(account, amounts);
  if (amounts != AmountsRead{}) {
    // An amount left out holds nothing of another account read into the same record; the ones
    // asked for are read over the zeros.
    account.plan.fill(Number{});
    account.encumbrance.fill(Number{});
    account.actual.fill(Number{});
  }
  files_.read_whole(kMasterFileNumber, record_number, fields.data(), fields.size());
}

void MasterFile::read_account_keys(int64_t record_number, AccountRecord& account) {
  const std::array<Field, kAccountFieldCount> fields = key_fields(account);
  files_.read_whole(kMasterFileNumber, record_number, fields.data(), fields.size());
}

int64_t MasterFile::record_capacity() const {
  return files_.record_capacity(kMasterFileNumber);
}

void MasterFile::forget_read_ahead() {
  files_.forget_read_ahead(kMasterFileNumber);
}

Number read_master_header(Run& run) {
  const StepMarker step(run, kStepReadHeader);
  return MasterFile(run.files).read_header();
}

void read_account_record(Run& run, int64_t record_number, AccountRecord& account,
                         const AmountsRead& amounts) {
  MasterFile(run.files).read_account(record_number, account, amounts);
}

void CompanyTable::load(Run& run) {
  const StepMarker step(run, kStepLoadCompanies);
  entries_.clear();
  // A Control file that ends without its end record ends the table there.
  std::string number;
  std::string name;
  for (int64_t r = 2;; ++r) {
    if (!run.files.read_or_end(kControlFileNumber, r, {Field::str(number), Field::str(name)})) {
      break;
    }
    if (name == kEndMark) break;
    if (name.empty()) continue;
    entries_.push_back(Entry{number, name});
  }

  // The lookup compares the first company_count entries only.
  searched_ = searched_companies(run.control.company_count, entries_.size());
}

size_t searched_companies(const Number& company_count, size_t entries) {
  if (company_count.is_negative() || company_count.is_zero()) return 0;
  if (company_count >= Number::from_int(static_cast<int64_t>(entries))) return entries;
  // Entries 1 up to company_count: a fractional count does not reach the next entry.
  return static_cast<size_t>(std::max<int64_t>(0, company_count.int_part().to_whole()));
}

std::string_view CompanyTable::name_of(std::string_view company_no) const {
  for (size_t i = 0; i < searched_; ++i) {
    if (entries_[i].number == company_no) return entries_[i].name;
  }
  return {};
}

}  // namespace tv::ledger
