#ifndef TALLYVANE_TESTS_SUPPORT_TEST_RUN_H_
#define TALLYVANE_TESTS_SUPPORT_TEST_RUN_H_

#include <string>

#include "framework/output.h"
#include "framework/run_state.h"
#include "host/byte_sink.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/screen.h"
#include "host/settings.h"
#include "host/terminal.h"
#include "records/record_file.h"
#include "tests/support/doubles.h"

namespace tv::test {

// A Run on test host pieces, for calling framework steps and report steps directly (no error
// trap: a RunError reaches the test). Keystrokes come from `keys` (CR, LF and CR LF each
// one Enter); the printer is kept in memory; the books are an empty MemoryFileSystem to fill
// with books.put() before the steps run.
class TestRun {
 public:
  TestRun(const ProgramProfile& profile, std::string keys, HostSettings settings = {});
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;

  // Row `row` (1-based) of the screen as it stands, without trailing spaces.
  std::string row(int row) const;

  HostSettings settings;
  MemoryFileSystem books;
  VirtualScreen screen;
  ScriptedKeys keys;
  Console console;
  StringSink printer;
  Output out;
  RecordFiles files;
  Run run;
};

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_TEST_RUN_H_
