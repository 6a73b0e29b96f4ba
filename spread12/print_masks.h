#ifndef TALLYVANE_SPREAD12_PRINT_MASKS_H_
#define TALLYVANE_SPREAD12_PRINT_MASKS_H_

#include "framework/edit_mask.h"

namespace tv::spread12 {

// The compiled edit masks of the report, each 127 columns wide (the totals' second line 118):
// the five account lines, and for the totals blocks the first line of each row (odd periods
// and the row total) and the second line of every row (even periods).
struct PrintMasks {
  PrintMasks();
  EditMask plan;          // company number, DrCr flag, 12 periods, total
  EditMask encumbrance;   // center, 12 periods, total
  EditMask actual;        // account number, 12 periods, total
  EditMask variance;      // 12 periods, total
  EditMask ytd_variance;  // 12 periods (no total is placed)
  EditMask totals_plan;   // label, periods 1, 3, ..., 11, total
  EditMask totals_encumbrance;
  EditMask totals_actual;
  EditMask totals_variance;
  EditMask totals_ytd_variance;
  EditMask totals_second;  // periods 2, 4, ..., 12
};

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_PRINT_MASKS_H_
