#ifndef TALLYVANE_SPREAD3_MAIN_LINE_H_
#define TALLYVANE_SPREAD3_MAIN_LINE_H_

#include "framework/run_state.h"

namespace tv::spread3 {

// The program's whole run under the error trap: start-up, set-up, session date, then its own
// function menu. Returns the exit status (an error for the trap is thrown past it).
int main_line(Run& run);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_MAIN_LINE_H_
