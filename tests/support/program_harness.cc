/*
 * Runs a program's main line inside the test process with scripted keys, in-memory books and a
 * printer kept in a string, and collects the status, the printer bytes and the screen snapshots.
 * The second run_program_for_test adds an export sink and passes the status through end_export, as
 * the real run does. The other helpers build settings from answers and read text out of snapshots.
 */
#include "tests/support/program_harness.h"

#include <utility>

#include "host/byte_sink.h"
#include "host/terminal.h"
#include "runner/export_end.h"

namespace tv::test {

ProgramResult run_program_for_test(const ProgramProfile& profile, MainLine main_line,
                                   MemoryFileSystem& books, std::string keys,
                                   const HostSettings& settings) {
  ScriptedKeys terminal(std::move(keys));
  StringSink printer;
  ProgramResult result;
  result.status = run_program_on(profile, HostParts{terminal, books, printer, settings}, main_line);
  // The printer bytes and snapshots are taken only after run_program_on has returned.
  result.printer = printer.bytes();
  result.snapshots = terminal.snapshots();
  return result;
}

HostSettings answered(const std::vector<std::pair<std::string, std::string>>& answers) {
  HostSettings settings;
  for (const auto& [name, value] : answers) {
    settings.answers.given.push_back({name, value, AnswerSource::kAnswersFile});
  }
  // Names the answers file that the given answers are attributed to.
  settings.answers.file = "answers.cfg";
  return settings;
}

ProgramResult run_program_for_test(const ProgramProfile& profile, MainLine main_line,
                                   MemoryFileSystem& books, std::string keys,
                                   const HostSettings& settings, TableSink& table_sink) {
  ScriptedKeys terminal(std::move(keys));
  StringSink printer;
  ExportParts export_parts{table_sink};
  ProgramResult result;
  result.status = run_program_on(
      profile, HostParts{terminal, books, printer, settings, &export_parts}, main_line);
  // end_export decides the export's ending from the run's status, and its return value replaces
  // that status.
  result.status = end_export(export_parts, result.status, profile.name, nullptr);
  result.printer = printer.bytes();
  result.snapshots = terminal.snapshots();
  return result;
}

const std::string& last_snapshot(const ProgramResult& result) {
  // The static keeps the returned reference valid after the function returns when there are no
  // snapshots.
  static const std::string kNothingShown;
  return result.snapshots.empty() ? kNothingShown : result.snapshots.back();
}

bool any_snapshot_contains(const ProgramResult& result, std::string_view text) {
  for (const std::string& snapshot : result.snapshots) {
    if (snapshot.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string snapshot_row(const std::string& snapshot, int row) {
  size_t start = 0;
  // Skips row - 1 line feeds; for row 3 of "a\nb\nc", start ends at index 4 and the row is "c".
  for (int r = 1; r < row; ++r) {
    const size_t lf = snapshot.find('\n', start);
    if (lf == std::string::npos) return {};
    start = lf + 1;
  }
  // Row 0 or less never enters the loop, so it is rejected here. A start at the end means the text
  // ended with a line feed before this row.
  if (row < 1 || start >= snapshot.size()) return {};
  const size_t end = snapshot.find('\n', start);
  std::string text =
      snapshot.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A row holding only a form feed counts as empty.
  if (text == "\f") return {};
  return text;
}

}  // namespace tv::test
