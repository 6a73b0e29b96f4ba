#ifndef TALLYVANE_SPREAD12_OPTIONS_H_
#define TALLYVANE_SPREAD12_OPTIONS_H_

#include "framework/run_state.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The options dialog, once per run on the first record of the sorted pass that is not blank:
// all balances or plan only, full size or condensed type; then the report prepared (page 0,
// masks, totals zero, the next account the first), one line end to the printer and the wait
// for the printer on the console.
void ask_report_questions(Run& run, TwelveMonthReport& report);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_OPTIONS_H_
