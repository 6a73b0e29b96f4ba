#ifndef TALLYVANE_FRAMEWORK_MAIN_LINE_H_
#define TALLYVANE_FRAMEWORK_MAIN_LINE_H_

#include "framework/run_state.h"

namespace tv {

// A program's own part after the session date: its function menu, its questions, its report
// and its end of job. Returns the job's exit status.
using FunctionMenu = int (*)(Run& run);

// Every program's whole run under the error trap: start-up, set-up, session date, then the
// program's `function_menu`. Returns the exit status (an error for the trap is thrown past it).
int main_line(Run& run, FunctionMenu function_menu);

// The main line of the program whose function menu is `kFunctionMenu`, as the one entry a run
// takes.
template <FunctionMenu kFunctionMenu>
int main_line_of(Run& run) {
  return main_line(run, kFunctionMenu);
}

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_MAIN_LINE_H_
