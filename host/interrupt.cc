#include "host/interrupt.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <utility>

#include "base/error.h"

namespace tv {
namespace {

// The one piece of state a signal handler may touch. Atomic, because the sorted pass's reader
// looks at it from its own thread; lock-free, so that the handler may set it.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr const char* kInterruptedMessage = "interrupted by a signal";

extern "C" void note_interrupt(int /*signal*/) {
  g_interrupted.store(true, std::memory_order_relaxed);
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = note_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns EINTR
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // A file-size limit (ulimit -f) reached by the printer file or the PDF shows as EFBIG on
  // write and ends the run with its message, instead of killing it in the middle of a line.
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool interrupted() {
  return g_interrupted.load(std::memory_order_relaxed);
}

void throw_if_interrupted() {
  if (g_interrupted.load(std::memory_order_relaxed)) throw HostError(kInterruptedMessage);
}

namespace {

sigset_t interrupt_signals() {
  sigset_t ours;
  sigemptyset(&ours);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ours, sig);
  return ours;
}

// Waits for `wanted` (nothing when null) up to `timeout` (no limit when null). Our signals are
// held between the flag check and the wait, so one that arrives in between still wakes it.
void wait_unless_interrupted(pollfd* wanted, const timespec* timeout) {
  const sigset_t ours = interrupt_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ours, &before);
  int ready = 0;
  do {
    if (g_interrupted.load(std::memory_order_relaxed)) break;
    ready = ::ppoll(wanted, wanted == nullptr ? 0 : 1, timeout, &before);
  } while (ready < 0 && errno == EINTR);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  throw_if_interrupted();
}

}  // namespace

void wait_readable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  wait_unless_interrupted(&wanted, nullptr);
}

void wait_writable(int fd) {
  pollfd wanted{fd, POLLOUT, 0};
  wait_unless_interrupted(&wanted, nullptr);
}

void pause_for(std::chrono::milliseconds time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  const timespec timeout{static_cast<time_t>(seconds.count()),
                         static_cast<long>((time - seconds).count() * 1000000)};
  wait_unless_interrupted(nullptr, &timeout);
}

std::thread start_quiet_thread(std::function<void()> work) {
  // The new thread takes the signal mask of the one that starts it.
  const sigset_t ours = interrupt_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ours, &before);
  struct Restore {
    sigset_t mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::move(work));
}

void clear_interrupted() {
  g_interrupted.store(false, std::memory_order_relaxed);
}

}  // namespace tv
