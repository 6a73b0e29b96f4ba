#ifndef TALLYVANE_TESTS_SUPPORT_PROGRAM_HARNESS_H_
#define TALLYVANE_TESTS_SUPPORT_PROGRAM_HARNESS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/run_state.h"
#include "host/file_system.h"
#include "host/settings.h"
#include "runner/run_on_host.h"
#include "tests/support/doubles.h"

namespace tv::test {

// What one in-process run left behind.
struct ProgramResult {
  int status = -1;                     // the exit status run_program_on returned
  std::string printer;                 // every byte sent to the printer
  std::vector<std::string> snapshots;  // every screen shown at a wait for input, and the last
};

// A run as above with an export into `table_sink`, ended as the real run ends it (end_export):
// finished when the report came whole, else discarded. The status is the one end_export
// returned.
ProgramResult run_program_for_test(const ProgramProfile& profile, MainLine main_line,
                                   MemoryFileSystem& books, std::string keys,
                                   const HostSettings& settings, TableSink& table_sink);

// Runs `main_line` for the program `profile` in this process, as the script mode would: the
// keystrokes are the bytes of `keys` (CR, LF and CR LF each one Enter), the books are `books`
// (left as the run left them, for the test to inspect) and the printer is kept in memory.
// `settings` supplies the password addend and the like; its printer and screen targets are not
// used. Host failures (input that ended, ...) come back as status 3 like in a real run.
//
// A program's whole run: run_program_for_test(spread12::profile(), spread12_main_line, books,
// "...answers...") where the main line is the program's own (see each program's main.cc).
ProgramResult run_program_for_test(const ProgramProfile& profile, MainLine main_line,
                                   MemoryFileSystem& books, std::string keys,
                                   const HostSettings& settings = {});

// Settings for an unattended run given `answers` (name, value), in order, as an answers file of
// the operator's own would give them.
HostSettings answered(const std::vector<std::pair<std::string, std::string>>& answers);

// The screen as the operator saw it last (an empty string when nothing was shown).
const std::string& last_snapshot(const ProgramResult& result);

// True when `text` appears in any snapshot of the run.
bool any_snapshot_contains(const ProgramResult& result, std::string_view text);

// Row `row` (1-based, 1 to 25) of a snapshot, without trailing spaces; empty when the snapshot
// has no such row.
std::string snapshot_row(const std::string& snapshot, int row);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_PROGRAM_HARNESS_H_
