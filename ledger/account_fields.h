#ifndef TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
#define TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_

#include <cstdint>

#include "framework/run_state.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// Reads all 61 fields of account record `record_number` of file 2 in one read (fewer raise
// "RE"; a file that ends inside the record raises "EF"). The texts always land in `account`;
// the plan, actual and encumbrance amounts only `with_amounts` (the key table needs none, so
// its pass over the whole file skips converting them). Without amounts, `account`'s amounts
// are left as they were.
void read_account_fields(Run& run, int64_t record_number, AccountRecord& account,
                         bool with_amounts);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
