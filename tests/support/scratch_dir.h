#ifndef TALLYVANE_TESTS_SUPPORT_SCRATCH_DIR_H_
#define TALLYVANE_TESTS_SUPPORT_SCRATCH_DIR_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace tv::test {

// Makes a fresh folder of its own under /tmp for one test's books and printer files, named
// /tmp/PREFIX-XXXXXX; the caller removes it. Throws std::runtime_error when none can be made.
std::filesystem::path make_scratch_dir(std::string_view prefix);

// The bytes of the file at `path`; empty when there is none.
std::string read_file(const std::filesystem::path& path);

// A command run under /bin/sh, its standard output and error together.
struct ShellRun {
  int status = -1;  // the exit status; -1 when it did not exit of itself
  std::string out;
};
ShellRun run_shell(const std::string& command);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_SCRATCH_DIR_H_
