#ifndef TALLYVANE_SPREAD12_QUESTIONS_H_
#define TALLYVANE_SPREAD12_QUESTIONS_H_

#include "framework/run_state.h"
#include "spread12/report.h"

namespace tv::spread12 {

// The options dialog, once per run when the first record of the sorted pass has been read:
// all balances or plan only, full size or condensed type; then the print masks compiled, one
// line end to the printer, the wait for the printer on the console and the printer made the
// current device.
void ask_report_questions(Run& run, TwelveMonthReport& report);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_QUESTIONS_H_
