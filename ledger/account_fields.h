#ifndef TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
#define TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_

#include <array>
#include <cstdint>

#include "ledger/account_record.h"
#include "records/books_format.h"
#include "records/field_scanner.h"

namespace tv::ledger {

// The destinations of all 61 fields of an account record, in file order: the texts the reports
// use land in `account`, and its plan, actual and encumbrance amounts only `with_amounts`; every
// other field is read by its rule and dropped. `account` must outlive the fields.
std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account, bool with_amounts);
// The same with the amounts `amounts` names: the others are read by their rule and dropped.
std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account,
                                                     const AmountsRead& amounts);

// The destinations of the fields the key table is built from (account number, description,
// center, company number) in `account`; every other field is read by its rule and dropped.
std::array<Field, kAccountFieldCount> key_fields(AccountRecord& account);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
