#ifndef TALLYVANE_LEDGER_TOTALS_LEVEL_H_
#define TALLYVANE_LEDGER_TOTALS_LEVEL_H_

#include "documents/table_sink.h"

namespace tv::ledger {

// The three levels of a report's totals, in the order they close at the end of the report.
enum class TotalsLevel { kCenter = 0, kCompany = 1, kGrand = 2 };

// Where a totals block's rows stand in the export's outline.
constexpr RowLevel row_level(TotalsLevel level) {
  return level == TotalsLevel::kCenter    ? RowLevel::kCenterTotal
         : level == TotalsLevel::kCompany ? RowLevel::kCompanyTotal
                                          : RowLevel::kGrandTotal;
}

}  // namespace tv::ledger

#endif  // TALLYVANE_LEDGER_TOTALS_LEVEL_H_
