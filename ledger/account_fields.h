#ifndef TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
#define TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_

#include <array>
#include <cstdint>

#include "framework/record_file.h"
#include "framework/run_state.h"
#include "framework/books_format.h"
#include "ledger/master_file.h"

namespace tv::ledger {

// The destinations of all 61 fields of an account record, in file order: the texts the reports
// use land in `account`, and its plan, actual and encumbrance amounts only `with_amounts`; every
// other field is read by its rule and dropped. `account` must outlive the fields.
std::array<Field, kAccountFieldCount> account_fields(AccountRecord& account, bool with_amounts);

// Reads all 61 fields of account record `record_number` of the Master file in one read (fewer
// raise "RE"; a file that ends inside the record raises "EF"). Without amounts `account`'s
// amounts are left as they were.
void read_account_fields(Run& run, int64_t record_number, AccountRecord& account,
                         bool with_amounts);

// Reads account record `record_number` for the key table: its account number, description,
// center and company number, the only fields the table is built from. Every other field is
// passed by its shape alone, so the record is checked exactly as by read_account_fields ("RE",
// "EF") while nothing else of `account` changes.
void read_account_key_fields(Run& run, int64_t record_number, AccountRecord& account);

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_ACCOUNT_FIELDS_H_
