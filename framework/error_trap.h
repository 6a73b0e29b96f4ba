#ifndef TALLYVANE_FRAMEWORK_ERROR_TRAP_H_
#define TALLYVANE_FRAMEWORK_ERROR_TRAP_H_

#include <exception>
#include <optional>
#include <string_view>

#include "framework/run_state.h"

namespace tv {

// Step numbers. The trap reports the step of the main line that failed as its "line no.". A step
// is a scope: it marks its number (a named constant of the code that runs it) with a
// StepMarker for as long as it runs, and its parts go on with next(). Each area numbers its
// steps in its own range so that a number names one place:
//   framework 100-999, ledger 1000-1999, spread12 2000-2999, spread3 3000-3999,
//   transprt 4000-4999.
// Shared helpers that any step calls (the opener, prompted input and input fields) mark no step
// of their own, so that a failure inside them is reported with the step that called them.

// A step: it marks its number for as long as it lives and, when it ends normally, gives the
// caller its own step back, so a later failure in the caller is not reported with this step's
// number and no caller sets its step again after a nested one. When it ends by an error on its
// way to the trap, its number stays: that is the line the trap reports.
class StepMarker {
 public:
  StepMarker(Run& run, int step)
      : run_(run), caller_step_(run.step_), exceptions_(std::uncaught_exceptions()) {
    run.step_ = step;
  }
  ~StepMarker() {
    if (std::uncaught_exceptions() == exceptions_) run_.step_ = caller_step_;
  }
  StepMarker(const StepMarker&) = delete;
  StepMarker& operator=(const StepMarker&) = delete;

  // The step goes on to its next numbered part; the caller's step still comes back at the end.
  void next(int step) { run_.step_ = step; }

 private:
  Run& run_;
  const int caller_step_;
  const int exceptions_;
};

// The trap's advice lines as the two spreadsheet programs word them.
inline constexpr std::string_view kTrapAdviceLine1 =
    "Check the condition of your data files. Have any been improperly";
inline constexpr std::string_view kTrapAdviceLine2 =
    "terminated due to power failures or improper shut-downs etc.?";

// The last line of a job, whichever way it ends normally.
inline constexpr std::string_view kEndOfJobLine = "End of job";

// Prints the program's trap report for a run-time error `code` on the current output device:
// the empty line (not in spread3), "Error XX has occurred in line no. " with run.step() in plain
// output form, the two advice lines, an empty line and the support line.
void print_trap_report(Run& run, std::string_view code);

// What a step that may end the job answers: empty to go on, or the exit status the job ended
// with, its last line already printed. The caller returns it on, up to the main line.
using JobEnd = std::optional<int>;

// The trap report's first line in one: "Error XX has occurred in line no. NNNN".
std::string trap_line(const Run& run, std::string_view code);

// Keeps `text`, which the job's end prints, as part of the run's ending note.
void note_ending(Run& run, std::string_view text);

// Prints the program's abnormal-end line; returns the exit status 1.
int abnormal_end(Run& run);

// Sends "End of job" and a line end to the current device; returns `status`.
int end_of_job(Run& run, int status);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_ERROR_TRAP_H_
