#ifndef TALLYVANE_SPREAD12_MAIN_LINE_H_
#define TALLYVANE_SPREAD12_MAIN_LINE_H_

#include "framework/run_state.h"

namespace tv::spread12 {

// The program's whole run under the error trap: start-up, set-up, session date, then its own
// function menu. Returns the exit status (an error for the trap is thrown past it).
int main_line(Run& run);

}  // namespace tv::spread12

#endif  // TALLYVANE_SPREAD12_MAIN_LINE_H_
