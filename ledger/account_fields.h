#ifndef TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
#define TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_

#include <array>
#include <cstdint>

#include "framework/record_file.h"
#include "framework/run_state.h"
#include "ledger/books_format.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The destinations of all 61 fields of an account record, in file order: the texts the reports
// use land in `account`, and its plan, actual and encumbrance amounts only `with_amounts`; every
// other field is read by its rule and dropped. `account` must outlive the fields.
std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account, bool with_amounts);

// Reads all 61 fields of account record `record_number` of the Master file in one read (fewer
// raise "RE"; a file that ends inside the record raises "EF"). Without amounts (the key table
// needs none, so its pass over the whole file skips converting them) `account`'s amounts are
// left as they were.
void read_account_fields(Run& run, int64_t record_number, AccountRecord& account,
                         bool with_amounts);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
