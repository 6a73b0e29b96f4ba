/*
 * Builds the report printed when a run-time error is trapped, and the lines that close a job.
 * print_trap_report writes the whole report through the run's Output, while trap_line returns only
 * its first line as a string. abnormal_end prints the abnormal-end line and also adds it to the
 * ending note through note_ending.
 */
#include "framework/error_trap.h"

#include <string>

#include "base/error.h"

namespace tv {
namespace {

constexpr std::string_view kErrorWord = "Error ";
constexpr std::string_view kHasOccurred = " has occurred in line no. ";
constexpr std::string_view kSupportLine =
    "Save the error type and line number if you decide to call for support.";

}  // namespace

void print_trap_report(Run& run, std::string_view code) {
  Output& out = run.out;
  if (run.program.trap_leading_empty_line) out.end_line();
  out.text(kErrorWord);
  out.text(code);
  out.text(kHasOccurred);
  // The step number in plain output form: its sign position gives the two spaces after "no.".
  out.number_last(Number::from_int(run.step()));
  out.end_line();
  out.line(run.program.trap_advice_1);
  out.line(run.program.trap_advice_2);
  out.end_line();
  out.line(kSupportLine);
  out.flush();
}

std::string trap_line(const Run& run, std::string_view code) {
  std::string line(kErrorWord);
  line.append(code).append(kHasOccurred).append(std::to_string(run.step()));
  return line;
}

void note_ending(Run& run, std::string_view text) {
  // A space goes only between texts, so notes "A" then "B" give "A B".
  if (!run.ending_note.empty()) run.ending_note.push_back(' ');
  run.ending_note.append(text);
}

int abnormal_end(Run& run) {
  note_ending(run, run.program.abnormal_end_line);
  run.out.line(run.program.abnormal_end_line);
  return kExitAbnormal;
}

int end_of_job(Run& run, int status) {
  run.out.line(kEndOfJobLine);
  return status;
}

}  // namespace tv
