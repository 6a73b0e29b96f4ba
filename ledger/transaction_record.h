#ifndef TALLYVANE_LEDGER_TRANSACTION_RECORD_H_
#define TALLYVANE_LEDGER_TRANSACTION_RECORD_H_

#include <string>

#include "base/number.h"

namespace tv::ledger {

// The fields of one transaction record that the listing prints and exports (the second field
// is read and dropped).
struct TransactionRecord {
  std::string entry_type;  // "E" encumbrance or "A" actual
  std::string account_number;
  Number amount;
  std::string description;
  std::string center;
  std::string company_number;
  std::string dr_cr;  // "D" debit or "C" credit
  std::string posting_code;
  std::string date;
  std::string entry_date;
};

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_TRANSACTION_RECORD_H_
