#include "ledger/master_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "framework/error.h"
#include "framework/opener.h"
#include "framework/record_file.h"
#include "ledger/account_fields.h"

namespace tv::ledger {

namespace {

constexpr std::string_view kMasterNamePrefix = "GLMS";
constexpr int kControlFileNumber = 1;
constexpr std::string_view kEndOfCompanies = "ZZZZZZZZ";

// Steps of the ledger for the trap's line number.
constexpr int kStepOpenMaster = 1010;
constexpr int kStepReadHeader = 1020;
constexpr int kStepLoadCompanies = 1030;

// Every field an account record holds, in file order. The targets left null are read by their
// rule and dropped; they are still read, so a record with fewer fields stops the run with "RE".
constexpr int kAccountFields = 61;

// Field 1 account number; 2-13 plan; 14-25 actual; 26-37 encumbrance; 38-49 not used;
// 50 description; 51 not used; 52 center; 53 company number; 54 debit/credit flag;
// 55-57 not used; 58 remark; 59-61 not used.
constexpr bool is_string_field(size_t index) {
  return index == 0 || index == 49 || index == 51 || index == 52 || index == 53 || index >= 57;
}

template <size_t... I>
std::array<Field, sizeof...(I)> skipped_fields(std::index_sequence<I...> /*indexes*/) {
  return {(is_string_field(I) ? Field::skip_str() : Field::skip_num())...};
}

}  // namespace

bool open_master_file(Run& run) {
  run.step = kStepOpenMaster;
  std::string name(kMasterNamePrefix);
  name += run.year_text;
  name += run.system_id;
  return open_on_drives(run, kMasterFileNumber, kMasterRecordLength, name);
}

Number read_master_header(Run& run) {
  run.step = kStepReadHeader;
  Number record_count;
  if (!run.files.read(
          kMasterFileNumber, 1,
          {Field::num(record_count), Field::skip_num(), Field::skip_num(), Field::skip_num()})) {
    // The file ended inside its header record: a damaged Master file.
    raise_error("EF");
  }
  return record_count;
}

void read_account_fields(Run& run, int64_t record_number, AccountRecord& account,
                         bool with_amounts) {
  std::array<Field, kAccountFields> fields =
      skipped_fields(std::make_index_sequence<kAccountFields>{});
  fields[0] = Field::str(account.account_no);
  if (with_amounts) {
    for (int m = 0; m < 12; ++m) {
      fields[1 + m] = Field::num(account.plan[m]);
      fields[13 + m] = Field::num(account.actual[m]);
      fields[25 + m] = Field::num(account.encumbrance[m]);
    }
  }
  fields[49] = Field::str(account.description);
  fields[51] = Field::str(account.center);
  fields[52] = Field::str(account.company_no);
  fields[53] = Field::str(account.drcr_flag);
  fields[57] = Field::str(account.remark);
  if (!run.files.read(kMasterFileNumber, record_number, fields.data(), fields.size())) {
    // The file ended inside this record: it is cut short like a record with too few fields.
    raise_error("EF");
  }
}

void read_account_record(Run& run, int64_t record_number, AccountRecord& account) {
  read_account_fields(run, record_number, account, true);
}

void CompanyTable::load(Run& run) {
  run.step = kStepLoadCompanies;
  entries_.clear();
  // A Control file that ends without its "ZZZZZZZZ" record ends the table there: the end
  // handler answers the read instead of stopping the run.
  run.files.set_end_handler(kControlFileNumber, true);
  std::string number;
  std::string name;
  for (int64_t r = 2;; ++r) {
    if (!run.files.read(kControlFileNumber, r, {Field::str(number), Field::str(name)})) break;
    if (name == kEndOfCompanies) break;
    if (name.empty()) continue;
    entries_.push_back(Entry{number, name});
  }
  run.files.set_end_handler(kControlFileNumber, false);

  // The lookup compares the first company_count entries only.
  const Number& count = run.control.company_count;
  if (count.is_negative() || count.is_zero()) {
    searched_ = 0;
  } else if (count >= Number::from_int(static_cast<int64_t>(entries_.size()))) {
    searched_ = entries_.size();
  } else {
    // Entries 1 up to company_count: a fractional count does not reach the next entry.
    searched_ = static_cast<size_t>(std::max<int64_t>(0, count.int_part().to_whole()));
  }
}

std::string_view CompanyTable::name_of(std::string_view company_no) const {
  for (size_t i = 0; i < searched_; ++i) {
    if (entries_[i].number == company_no) return entries_[i].name;
  }
  return {};
}

}  // namespace tv::ledger
