#include "ledger/account_fields.h"

namespace tv::ledger {

namespace {

// The fields the key table is built from; every other field read by its rule and dropped.
std::array<Field, kAccountFieldCount> key_fields(AccountRecord& account) {
  std::array<Field, kAccountFieldCount> fields = skipped_fields(kAccountFields);
  fields[kAcctAccountNo] = Field::str(account.account_no);
  fields[kAcctDescription] = Field::str(account.description);
  fields[kAcctCenter] = Field::str(account.center);
  fields[kAcctCompanyNo] = Field::str(account.company_no);
  return fields;
}

void read_into(Run& run, int64_t record_number,
               const std::array<Field, kAccountFieldCount>& fields) {
  // A file that ends inside this record is cut short like a record with too few fields.
  run.files.read(kMasterFileNumber, record_number, fields.data(), fields.size());
}

}  // namespace

std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account, bool with_amounts) {
  std::array<Field, kAccountFieldCount> fields = key_fields(account);
  if (with_amounts) {
    for (size_t m = 0; m < account.plan.size(); ++m) {
      fields[kAcctPlanFirst + m] = Field::num(account.plan[m]);
      fields[kAcctActualFirst + m] = Field::num(account.actual[m]);
      fields[kAcctEncumbranceFirst + m] = Field::num(account.encumbrance[m]);
    }
  }
  fields[kAcctDrCrFlag] = Field::str(account.drcr_flag);
  fields[kAcctRemark] = Field::str(account.remark);
  return fields;
}

void read_account_fields(Run& run, int64_t record_number, AccountRecord& account,
                         bool with_amounts) {
  read_into(run, record_number, account_fields(account, with_amounts));
}

void read_account_key_fields(Run& run, int64_t record_number, AccountRecord& account) {
  read_into(run, record_number, key_fields(account));
}

}  // namespace tv::ledger
