#ifndef TALLYVANE_LEDGER_TOTALS_LEVEL_H_
#define TALLYVANE_LEDGER_TOTALS_LEVEL_H_

namespace tv::ledger {

// The three levels of a report's totals, in the order they close at the end of the report.
enum class TotalsLevel { kCenter = 0, kCompany = 1, kGrand = 2 };

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_TOTALS_LEVEL_H_
