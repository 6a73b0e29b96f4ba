#ifndef TALLYVANE_TESTS_SUPPORT_PROCESS_RUN_H_
#define TALLYVANE_TESTS_SUPPORT_PROCESS_RUN_H_

// A program of the build started as a process of its own, with what a case needs around it: its
// folder, its keys, where its output goes, a file-size limit, another user.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tv::test {

// The user a case runs as when permission bits must stop it: nobody. Only root can become it.
inline constexpr uid_t kOtherUser = 65534;

struct ProcessRun {
  std::vector<std::string> argv;   // the program's path first
  std::filesystem::path dir;       // its current folder
  std::filesystem::path keys;      // its standard input
  std::filesystem::path out;       // its standard output
  std::filesystem::path err;       // its standard error
  bool append_out = false;         // standard output appended to `out` instead of replacing it
  long long file_size_limit = -1;  // the file-size limit (ulimit -f) in bytes; -1 for none
  bool as_other_user = false;      // as kOtherUser, when the tests run as root
};

// Starts `run`; its pid. The child ends with status 126 when it cannot be set up.
pid_t start_process(const ProcessRun& run);

// The exit status of `pid`, or 1000 + the signal that ended it; a process still running after
// `seconds` is killed and reported as 1000 + SIGKILL.
int wait_process(pid_t pid, int seconds);

// Whether kOtherUser can reach and run `program`: a build in a folder only its owner may enter
// keeps it out. False unless the tests run as root.
bool other_user_can_run(const std::string& program);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_PROCESS_RUN_H_
