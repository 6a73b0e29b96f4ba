/*
 * Builds field tables whose destinations point into an AccountRecord, so `account` must outlive
 * them. key_fields starts from the all-skipped table and points the four key texts at the record;
 * account_fields extends that with the flag, the remark and the amounts. Amounts not asked for
 * keep their skipped entries.
 */
#include "ledger/account_fields.h"

#include <bit>

namespace tv::ledger {

std::array<Field, kAccountFieldCount> key_fields(AccountRecord& account) {
  std::array<Field, kAccountFieldCount> fields = kSkippedFields<kAccountFields>;
  fields[kAcctAccountNo] = Field::str(account.account_no);
  fields[kAcctDescription] = Field::str(account.description);
  fields[kAcctCenter] = Field::str(account.center);
  fields[kAcctCompanyNo] = Field::str(account.company_no);
  return fields;
}

std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account,
                                                     const AmountsRead& amounts) {
  std::array<Field, kAccountFieldCount> fields = key_fields(account);
  fields[kAcctDrCrFlag] = Field::str(account.drcr_flag);
  fields[kAcctRemark] = Field::str(account.remark);
  // The default AmountsRead has all twelve bits set in every row, so this path reads every month
  // directly.
  if (amounts == AmountsRead{}) {
    // Every amount, as spread12 and the books tool read them.
    for (size_t m = 0; m < account.plan.size(); ++m) {
      fields[kAcctPlanFirst + m] = Field::num(account.plan[m]);
      fields[kAcctActualFirst + m] = Field::num(account.actual[m]);
      fields[kAcctEncumbranceFirst + m] = Field::num(account.encumbrance[m]);
    }
    return fields;
  }
  // The months asked for, visited bit by bit: a window of three takes three steps a row.
  const auto take = [&fields](std::array<Number, 12>& row, uint16_t months, size_t first) {
    // `bits &= bits - 1` clears the lowest set bit each step; months 0b1110 visits m = 1, 2, 3.
    for (unsigned bits = months & AmountsRead::kEveryMonth; bits != 0; bits &= bits - 1) {
      const auto m = static_cast<size_t>(std::countr_zero(bits));
      fields[first + m] = Field::num(row[m]);
    }
  };
  take(account.plan, amounts.plan, kAcctPlanFirst);
  take(account.actual, amounts.actual, kAcctActualFirst);
  take(account.encumbrance, amounts.encumbrance, kAcctEncumbranceFirst);
  return fields;
}

std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account, bool with_amounts) {
  // With {0, 0, 0} every mask is empty, so each `take` loop runs no steps and the amounts stay
  // skipped.
  return account_fields(account, with_amounts ? AmountsRead{} : AmountsRead{0, 0, 0});
}

}  // namespace tv::ledger
