#ifndef TALLYVANE_TRANSPRT_MAIN_LINE_H_
#define TALLYVANE_TRANSPRT_MAIN_LINE_H_

#include "framework/run_state.h"

namespace tv::transprt {

// The program's whole run under the error trap: start-up, set-up, session date, then its own
// function menu. Ends by throwing JobEnd (or an error for the trap); never returns normally.
void main_line(Run& run);

}  // namespace tv::transprt

#endif  // TALLYVANE_TRANSPRT_MAIN_LINE_H_
