#ifndef TALLYVANE_SPREAD12_PRINT_MASKS_H_
#define TALLYVANE_SPREAD12_PRINT_MASKS_H_

#include "framework/masked_row.h"

namespace tv::spread12 {

// The report's rows under their edit masks, each 127 columns wide (the totals' second line 118),
// compiled when the report starts: the five account lines, and for the totals blocks the first
// line of each row (odd periods and the row total) and the second line of every row (even
// periods).
struct PrintMasks {
  PrintMasks();
  MaskedRow plan;                // company number, DrCr flag, 12 periods, total
  MaskedRow encumbrance;         // center, 12 periods, total
  MaskedRow actual;              // account number, 12 periods, total
  MaskedRow variance;            // 12 periods, total
  MaskedRow ytd_variance;        // 12 periods (no total is placed)
  MaskedRow totals_plan;         // label, periods 1, 3, ..., 11, total
  MaskedRow totals_encumbrance;  // periods 1, 3, ..., 11, total
  MaskedRow totals_actual;
  MaskedRow totals_variance;
  MaskedRow totals_ytd_variance;  // periods 1, 3, ..., 11
  MaskedRow totals_second;        // periods 2, 4, ..., 12
};

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_PRINT_MASKS_H_
