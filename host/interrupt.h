#ifndef TALLYVANE_HOST_INTERRUPT_H_
#define TALLYVANE_HOST_INTERRUPT_H_

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace tv {

// Ctrl-C, SIGTERM and SIGHUP only set a flag; the console, the keyboard and the printer check
// it and throw HostError, so the normal way out closes the files, flushes the printer and
// restores the terminal. The handlers are installed without SA_RESTART, so a program waiting
// for a key or a line wakes up too. SIGPIPE is ignored (a printer command that stops reading
// shows as EPIPE on write), and so is SIGXFSZ (a file grown to the file-size limit shows as
// EFBIG on write).
void install_interrupt_handlers();

// True once one of those signals arrived.
bool interrupted();

// Throws HostError("interrupted by a signal") when interrupted().
void throw_if_interrupted();

// Wait until `fd` has something to read (or its end or an error), or until it can take bytes,
// without the race between checking the flag and starting to wait. Throw HostError when a
// signal comes first.
void wait_readable(int fd);
void wait_writable(int fd);

// Sleeps for `time`; throws HostError when a signal comes first (or came before).
void pause_for(std::chrono::milliseconds time);

// Starts `work` on a thread of its own that never takes those signals: they always reach the
// program's main thread, the one that waits for keys and the printer and is woken by them.
// Throws std::system_error when the host cannot start a thread.
std::thread start_quiet_thread(std::function<void()> work);

// Clears the flag (for tests that raise a signal on purpose).
void clear_interrupted();

// Makes a system call again when a signal cut it before it did anything (it returned -1 with
// EINTR): a record or a file being put in place goes down whole, and a pending signal ends the
// run at its next wait, after it.
template <typename Call>
auto again_if_interrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

}  // namespace tv

#endif  // TALLYVANE_HOST_INTERRUPT_H_
