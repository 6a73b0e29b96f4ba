#include "framework/host/interrupt.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>

#include <csignal>

#include "framework/error.h"

namespace tv {
namespace {

// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t g_interrupted = 0;

constexpr const char* kInterruptedMessage = "interrupted by a signal";

extern "C" void note_interrupt(int /*signal*/) {
  g_interrupted = 1;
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
}

bool interrupted() {
  return g_interrupted != 0;
}

void throw_if_interrupted() {
  if (g_interrupted != 0) throw HostError(kInterruptedMessage);
}

void wait_readable(int fd) {
  sigset_t ours;
  sigemptyset(&ours);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ours, sig);
  sigset_t before;
  // With the signals held, a signal that arrives after the check below wakes ppoll().
  pthread_sigmask(SIG_BLOCK, &ours, &before);
  int ready = 0;
  do {
    if (g_interrupted != 0) break;
    pollfd wanted{fd, POLLIN, 0};
    ready = ::ppoll(&wanted, 1, nullptr, &before);
  } while (ready < 0 && errno == EINTR);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  throw_if_interrupted();
}

void clear_interrupted() {
  g_interrupted = 0;
}

}  // namespace tv
