#ifndef TALLYVANE_SPREAD3_QUESTIONS_H_
#define TALLYVANE_SPREAD3_QUESTIONS_H_

#include "framework/run_state.h"
#include "spread3/report.h"

namespace tv::spread3 {

// The run questions, asked once between the reading of the first record and its handling: the
// window's first month, all balances or plan only, hard copy or the screen; then the screen
// cleared and, for hard copy, the printer-ready pause and the printer made the current device.
void ask_run_questions(Run& run, ThreeMonthReport& report);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_QUESTIONS_H_
