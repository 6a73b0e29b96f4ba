#ifndef TALLYVANE_RUNNER_PROGRAM_H_
#define TALLYVANE_RUNNER_PROGRAM_H_

// A program's entry: the composition root that makes a run from the options and the settings.

#include "framework/run_state.h"
#include "runner/run_on_host.h"

namespace tv {

// The real entry: reads options and settings, builds the host (script or terminal mode, the
// printer target, the drives), then run_program_on(). --help and --version print and return 0.
int run_program(const ProgramProfile& profile, int argc, char** argv, MainLine main_line);

}  // namespace tv

#endif  // TALLYVANE_RUNNER_PROGRAM_H_
