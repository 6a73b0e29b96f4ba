#ifndef TALLYVANE_FRAMEWORK_ERROR_TRAP_H_
#define TALLYVANE_FRAMEWORK_ERROR_TRAP_H_

#include <string_view>

#include "framework/run_state.h"

namespace tv {

// Prints the program's trap report for a run-time error `code` on the current output device:
// the empty line (not in spread3), "Error XX has occurred in line no. " with run.step in plain
// output form, the two advice lines, an empty line and the support line.
void print_trap_report(Run& run, std::string_view code);

// Prints the program's abnormal-end line and stops the job (exit status 1).
[[noreturn]] void abnormal_end(Run& run);

// Sends "End of job" and a line end to the current device and stops the job with `status`.
[[noreturn]] void end_of_job(Run& run, int status);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_ERROR_TRAP_H_
