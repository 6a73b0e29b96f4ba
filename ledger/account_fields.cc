#include "ledger/account_fields.h"

namespace tv::ledger {

std::array<Field, kAccountFieldCount> key_fields(AccountRecord& account) {
  std::array<Field, kAccountFieldCount> fields = skipped_fields(kAccountFields);
  fields[kAcctAccountNo] = Field::str(account.account_no);
  fields[kAcctDescription] = Field::str(account.description);
  fields[kAcctCenter] = Field::str(account.center);
  fields[kAcctCompanyNo] = Field::str(account.company_no);
  return fields;
}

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

}  // namespace tv::ledger
