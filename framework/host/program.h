#ifndef TALLYVANE_FRAMEWORK_HOST_PROGRAM_H_
#define TALLYVANE_FRAMEWORK_HOST_PROGRAM_H_

#include "framework/host/byte_sink.h"
#include "framework/host/file_system.h"
#include "framework/host/settings.h"
#include "framework/host/terminal.h"
#include "framework/run_state.h"

namespace tv {

// A program's whole run: returns its exit status (see error.h).
using MainLine = int (*)(Run& run);

// The host pieces a run is given: the real ones from run_program(), test ones from the tests.
struct HostParts {
  Terminal& terminal;
  FileSystem& files;
  ByteSink& printer;
  const HostSettings& settings;
};

// Runs one program on the given host: installs the error trap, runs `main_line`, and on every
// way out closes all files, flushes the printer and finishes the terminal. Returns the exit
// status: 0 normal end of job, 1 abnormal end (or a data file not found), 2 the error trap
// (its report printed on the current device), 3 a host failure (message on standard error).
int run_program_on(const ProgramProfile& profile, HostParts host, MainLine main_line);

// The real entry: reads options and settings, builds the host (script or terminal mode, the
// printer target, the drives), then run_program_on(). --help and --version print and return 0.
int run_program(const ProgramProfile& profile, int argc, char** argv, MainLine main_line);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_HOST_PROGRAM_H_
