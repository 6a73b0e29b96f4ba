/*
 * Starts a program of the build as a child process set up from a ProcessRun, waits for it within a
 * time limit, and checks whether the other user can run a program. All setup happens in the child
 * between fork and exec. A failed setup step ends the child with 126 and a failed execv with 127,
 * so a test can tell these apart from the program's own statuses.
 */
#include "tests/support/process_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tv::test {
namespace {

// How often wait_process looks at the child while it waits.
constexpr std::chrono::milliseconds kPoll{2};

bool become_other_user() {
  // Groups are dropped and the group is set before the user, because once setuid gives up root the
  // process can no longer change them.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
}

}  // namespace

pid_t start_process(const ProcessRun& run) {
  // execv needs writable char pointers, so a copy of the argument strings supplies them; the copy
  // lives until execv.
  std::vector<std::string> argv_text = run.argv;
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int in = ::open(run.keys.c_str(), O_RDONLY);
  const int out =
      ::open(run.out.c_str(), O_WRONLY | O_CREAT | (run.append_out ? O_APPEND : O_TRUNC), 0666);
  const int err = ::open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
      ::chdir(run.dir.c_str()) != 0) {
    ::_exit(126);
  }
  if (run.file_size_limit >= 0) {
    // The same value is used as the soft and the hard limit.
    const rlimit limit{static_cast<rlim_t>(run.file_size_limit),
                       static_cast<rlim_t>(run.file_size_limit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  // The user is changed only under root; otherwise as_other_user has no effect and the child runs
  // as the tester.
  if (run.as_other_user && ::geteuid() == 0 && !become_other_user()) ::_exit(126);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

int wait_process(pid_t pid, int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // A child ended by SIGKILL (signal 9) gives 1009; a normal exit gives its own status.
  return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
}

bool other_user_can_run(const std::string& program) {
  if (::geteuid() != 0) return false;
  const pid_t pid = ::fork();
  // The check runs in a child so that becoming the other user never changes the test process
  // itself.
  if (pid == 0) ::_exit(become_other_user() && ::access(program.c_str(), X_OK) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace tv::test
