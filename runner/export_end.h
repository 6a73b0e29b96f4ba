#ifndef TALLYVANE_RUNNER_EXPORT_END_H_
#define TALLYVANE_RUNNER_EXPORT_END_H_

// The end of a run's export (--export), after the printer's: its files take their places only
// when the report is whole.

#include <string>
#include <string_view>

#include "runner/run_on_host.h"

namespace tv {

// What the run's last word says, after the program's name, when the export's files took their
// places: "spread12: export written to FILE" (every file of the run on the one line).
inline constexpr std::string_view kExportWritten = "export written to ";

// Ends the export of a run that ended with `status` (the printer already ended): a run that
// ended normally, or with an abnormal end after its report, whose report is whole gets its
// files into place, and `*written` (when given) the line that says so; the error trap, a host
// failure (an interrupt included) and a run that made no whole report leave the earlier files
// as they were. A failure to put the files in place is said on standard error and ends the run
// as a host failure. Returns the run's exit status.
int end_export(ExportParts& parts, int status, std::string_view program, std::string* written);

}  // namespace tv

#endif  // TALLYVANE_RUNNER_EXPORT_END_H_
