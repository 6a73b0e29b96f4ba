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

std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account,
                                                     const AmountsRead& amounts) {
  std::array<Field, kAccountFieldCount> fields = key_fields(account);
  for (size_t m = 0; m < account.plan.size(); ++m) {
    const uint16_t bit = uint16_t{1} << m;
    if ((amounts.plan & bit) != 0) fields[kAcctPlanFirst + m] = Field::num(account.plan[m]);
    if ((amounts.actual & bit) != 0) fields[kAcctActualFirst + m] = Field::num(account.actual[m]);
    if ((amounts.encumbrance & bit) != 0) {
      fields[kAcctEncumbranceFirst + m] = Field::num(account.encumbrance[m]);
    }
  }
  fields[kAcctDrCrFlag] = Field::str(account.drcr_flag);
  fields[kAcctRemark] = Field::str(account.remark);
  return fields;
}

std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account, bool with_amounts) {
  return account_fields(account, with_amounts ? AmountsRead{} : AmountsRead{0, 0, 0});
}

}  // namespace tv::ledger
