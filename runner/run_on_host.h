#ifndef TALLYVANE_RUNNER_RUN_ON_HOST_H_
#define TALLYVANE_RUNNER_RUN_ON_HOST_H_

// One program's run on the host pieces it is given: the real ones from run_program(), test ones
// from the tests and the fuzz targets.

#include "documents/table_sink.h"
#include "framework/run_state.h"
#include "host/byte_sink.h"
#include "host/file_system.h"
#include "host/settings.h"
#include "host/terminal.h"

namespace tv {

// The host failure when memory runs out.
inline constexpr const char* kOutOfMemory = "out of memory";

// A program's whole run: returns its exit status (see error.h).
using MainLine = int (*)(Run& run);

// The run's export (--export): the sink its rows go to and, once the run is over, whether they
// make a whole report (every table the report began came to its "End of Report").
struct ExportParts {
  TableSink& sink;
  bool report_whole = false;
};

// The host pieces a run is given; `export_parts` only when the run exports.
struct HostParts {
  Terminal& terminal;
  FileSystem& files;
  ByteSink& printer;
  const HostSettings& settings;
  ExportParts* export_parts = nullptr;
};

// Runs one program on the given host: installs the error trap, runs `main_line`, and on every
// way out closes all files, flushes the printer and finishes the terminal. Returns the exit
// status: 0 normal end of job, 1 abnormal end (or a data file not found), 2 the error trap
// (its report printed on the current device), 3 a host failure (message on standard error).
// With an export, its sink is described like the printer and told whether the report is whole;
// the export is ended by whoever made it (end_export in export_end.h).
int run_program_on(const ProgramProfile& profile, HostParts host, MainLine main_line);

// Says a host failure, or another of the run's last words, on standard error after the
// program's name.
void report_host_failure(std::string_view program, const std::string& message);

}  // namespace tv

#endif  // TALLYVANE_RUNNER_RUN_ON_HOST_H_
