#ifndef TALLYVANE_TRANSPRT_MAIN_LINE_H_
#define TALLYVANE_TRANSPRT_MAIN_LINE_H_

#include "framework/run_state.h"

namespace tv::transprt {

// The program's whole run under the error trap: start-up, set-up, session date, then its own
// function menu. Returns the exit status (an error for the trap is thrown past it).
int main_line(Run& run);

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_MAIN_LINE_H_
