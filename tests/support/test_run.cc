/*
 * Builds a TestRun whose parts are chained: console over screen and keys, output over console and
 * printer, files over books, then the run over all of them.
 */
#include "tests/support/test_run.h"

#include <utility>

namespace tv::test {

TestRun::TestRun(const ProgramProfile& profile, std::string keys_typed, HostSettings host)
    : settings(std::move(host)),
      keys(std::move(keys_typed)),
      console(screen, keys),
      out(console, printer),
      files(books),
      run(profile, out, console, files, settings) {}

std::string TestRun::row(int r) const {
  std::string text = screen.row_text(r - 1);
  // On an all-space row, find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tv::test
