#ifndef TALLYVANE_SPREAD3_MAIN_LINE_H_
#define TALLYVANE_SPREAD3_MAIN_LINE_H_

#include "framework/run_state.h"

namespace tv::spread3 {

// The program's whole run under the error trap: start-up, set-up, session date, then its own
// function menu. Ends by throwing JobEnd (or an error for the trap); never returns normally.
void main_line(Run& run);

}  // namespace tv::spread3

#endif  // TALLYVANE_SPREAD3_MAIN_LINE_H_
