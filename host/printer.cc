#include "host/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/error.h"
#include "host/interrupt.h"

extern char** environ;

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Reports are hundreds of megabytes: write them in large pieces.
constexpr size_t kPrinterBuffer = size_t{1} << 20;
// After a signal a command gets this long to take the last bytes and end by itself, then
// SIGTERM and this long again before SIGKILL: the run still ends within 3 s.
constexpr milliseconds kLastBytesTime{500};
constexpr milliseconds kTerminateTime{2000};
// How often a wait for a held printer file or for a command looks again.
constexpr milliseconds kLockPoll{100};
constexpr milliseconds kCommandPoll{10};
// A printer file renamed away this many times in a row, each time the report got its lock, is
// taken as a program that will not let it be: the run ends instead of going round for ever.
constexpr int kMaxPrinterFileReopens = 100;

std::string errno_text(int err) {
  return std::strerror(err);
}

// Starts /bin/sh -c `command` in a process group of its own (so that a signal reaches every
// process of it) reading from a pipe; returns the pipe's write end, which never blocks. The
// command gets the default SIGPIPE, whatever this program does with it.
int start_command(const std::string& command, pid_t* pid) {
  // A command that stops reading must show as EPIPE on write, not end this program.
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw HostError("cannot start the printer command: " + errno_text(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::string sh = "/bin/sh";
  std::string dash_c = "-c";
  std::string cmd = command;
  char* argv[] = {sh.data(), dash_c.data(), cmd.data(), nullptr};
  const int err = ::posix_spawn(pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (err != 0) {
    ::close(fds[1]);
    throw HostError("cannot start the printer command \"" + command + "\": " + errno_text(err));
  }
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  return fds[1];
}

// The wait status of the command once it has ended; nothing while it runs.
std::optional<int> command_status(pid_t pid) {
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return std::nullopt;
  return done < 0 ? 0 : status;  // an error here means there is no command left to wait for
}

// Waits until the command has ended or `limit` is reached, whatever signals come.
std::optional<int> command_status_within(pid_t pid, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (auto status = command_status(pid)) return status;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kCommandPoll);
  }
}

// Ends the command: SIGTERM to its process group, SIGKILL when that is not enough.
void stop_command(pid_t pid, milliseconds own_end) {
  if (command_status_within(pid, own_end)) return;
  ::kill(-pid, SIGTERM);
  if (command_status_within(pid, kTerminateTime)) return;
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Writes what it can of `bytes` to the non-blocking `fd` before `deadline`; true when all went.
bool send_before(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno != EAGAIN && errno != EINTR) return false;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wanted{fd, POLLOUT, 0};
    ::poll(&wanted, 1, static_cast<int>(left.count()) + 1);
  }
  return true;
}

// Throws the failure of a printer command that has ended: its exit status or its signal.
void check_command_status(const std::string& command, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  if (WIFEXITED(status)) {
    throw HostError("the printer command \"" + command + "\" ended with status " +
                    std::to_string(WEXITSTATUS(status)));
  }
  throw HostError("the printer command \"" + command + "\" was ended by signal " +
                  std::to_string(WTERMSIG(status)));
}

std::string text_of(const PlainPrinterTarget& target) {
  return std::visit([](const auto& kind) { return printer_target_text(kind); }, target);
}

}  // namespace

PrinterSink::PrinterSink(PlainPrinterTarget target, PrinterNotice notice, PrinterFileRules rules)
    : target_(std::move(target)),
      target_text_(text_of(target_)),
      notice_(std::move(notice)),
      rules_(rules) {}

PrinterSink::~PrinterSink() {
  try {
    close_whole();
  } catch (const HostError&) {
    // Reported by the run's own close(); a sink dropped without one has no one to tell.
  }
  if (opened()) {
    // close() failed part way: a target that failed gets no more bytes, one cut by a signal
    // gets its mark.
    if (!interrupted()) {
      pending_ = 0;
      sent_any_ = false;
    }
    close_interrupted();
  }
}

void PrinterSink::open() {
  if (target_text_.empty()) throw HostError("no printer target given");
  // Standard output is shared with the screen's teletype: its bytes go to the stream at once,
  // so that both keep their order. The buffer comes first: when memory runs out, the printer
  // stays closed instead of open without its buffer.
  const bool standard_output = std::holds_alternative<StandardOutput>(target_);
  if (!standard_output && !buffer_) buffer_ = std::make_unique<char[]>(kPrinterBuffer);
  if (standard_output) {
    file_ = stdout;
  } else if (const auto* command = std::get_if<PrinterCommand>(&target_)) {
    if (command->command.empty()) throw HostError("the printer target \"|\" names no command");
    fd_ = start_command(command->command, &pid_);
    is_pipe_ = true;
  } else {
    fd_ = open_file();
  }
  pending_ = 0;
  sent_any_ = false;
  last_byte_ = '\n';
}

int PrinterSink::open_file() {
  const std::string& path = std::get<PrinterFile>(target_).path;
  // Another program may rename or delete the printer file while this report waits for it: the
  // report then goes to the file that now bears the name, opened and locked again.
  for (int attempt = 1;; ++attempt) {
    const int fd = open_by_name(path);
    try {
      lock_file(fd);
      if (names_the_file(fd)) return fd;
    } catch (const HostError&) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    if (attempt == kMaxPrinterFileReopens) {
      throw HostError("the printer file " + path +
                      " keeps being replaced by another program: the report is not printed");
    }
  }
}

int PrinterSink::open_by_name(const std::string& path) const {
  // Appended to: the reports of earlier runs stay in the file. Non-blocking, so that a FIFO
  // that stops reading cannot hold the run past a signal.
  constexpr int kAppend = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
  const auto refuse = [&path](int err) {
    throw HostError("cannot open the printer file " + path + ": " + errno_text(err) +
                    (err == EACCES ? permission_help(path) : std::string()));
  };
  if (rules_.sharing == FileSharing::kUmask) {
    const int fd = ::open(path.c_str(), kAppend | O_CREAT, 0666);
    if (fd < 0) refuse(errno);
    return fd;
  }
  // A file made here is given the group's write; a file that is there keeps its owner's mode.
  int fd = ::open(path.c_str(), kAppend | O_CREAT | O_EXCL, 0666);
  if (fd >= 0) {
    if (const int err = share_made_file(fd, rules_.sharing)) {
      ::close(fd);
      refuse(err);
    }
    return fd;
  }
  if (errno != EEXIST) refuse(errno);
  fd = ::open(path.c_str(), kAppend);
  // Gone meanwhile, or a link to nothing yet: made as any other run makes it.
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), kAppend | O_CREAT, 0666);
  if (fd < 0) refuse(errno);
  return fd;
}

bool PrinterSink::names_the_file(int fd) const {
  const std::string& path = std::get<PrinterFile>(target_).path;
  struct stat by_descriptor {};
  struct stat by_name {};
  if (::fstat(fd, &by_descriptor) != 0) {
    throw HostError("cannot open the printer file " + path + ": " + errno_text(errno));
  }
  if (::stat(path.c_str(), &by_name) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw HostError("cannot open the printer file " + path + ": " + errno_text(errno));
  }
  return by_descriptor.st_dev == by_name.st_dev && by_descriptor.st_ino == by_name.st_ino;
}

void PrinterSink::lock_file(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
  // A file system without locks prints unlocked, as before locks existed.
  if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return;
  if (errno != EWOULDBLOCK) {
    throw HostError("cannot lock the printer file " + target_text_ + ": " + errno_text(errno));
  }
  wait_for_lock(fd);
}

void PrinterSink::wait_for_lock(int fd) {
  const auto started = Clock::now();
  const auto gave_up = [this] {
    return HostError("gave up waiting for the printer file " + target_text_ + " after " +
                     std::to_string(rules_.longest_wait->count()) +
                     " s: another report still holds it (--wait SECONDS sets how long to wait)");
  };
  if (rules_.longest_wait && rules_.longest_wait->count() <= 0) throw gave_up();
  if (notice_) notice_(kWaitingForPrinterFile);
  try {
    do {
      milliseconds step = kLockPoll;
      if (rules_.longest_wait) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(started + *rules_.longest_wait - Clock::now());
        if (left.count() <= 0) throw gave_up();
        step = std::min(step, left);
      }
      pause_for(step);
    } while (::flock(fd, LOCK_EX | LOCK_NB) != 0);
  } catch (const HostError&) {
    if (notice_) notice_("");
    throw;
  }
  if (notice_) notice_("");
}

int PrinterSink::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (errno == EAGAIN) {
      wait_writable(fd_);  // a command slow to read; a signal ends the wait
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int PrinterSink::send_pending() {
  if (file_ != nullptr) {
    return std::fflush(file_) == 0 ? 0 : errno;
  }
  const size_t count = pending_;
  const int err = send(std::string_view(buffer_.get(), count));
  pending_ = 0;
  return err;
}

void PrinterSink::write(std::string_view bytes) {
  throw_if_interrupted();
  if (bytes.empty()) return;
  if (!opened()) open();
  sent_any_ = true;
  last_byte_ = bytes.back();
  if (file_ != nullptr) {
    // The printer is written from one thread only: the stream's lock is not needed.
    if (::fwrite_unlocked(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      fail_write(errno);
    }
    return;
  }
  // A report is hundreds of thousands of short pieces: they gather in the buffer and leave a
  // megabyte at a time.
  if (bytes.size() <= kPrinterBuffer - pending_) {
    std::memcpy(buffer_.get() + pending_, bytes.data(), bytes.size());
    pending_ += bytes.size();
    return;
  }
  if (const int err = send_pending()) fail_write(err);
  if (const int err = send(bytes)) fail_write(err);
}

char* PrinterSink::room(size_t size) {
  throw_if_interrupted();
  // Only a room the bytes fit without sending the buffer first: the buffer then leaves at the
  // same bytes as it would for written ones.
  if (fd_ < 0 || size > kPrinterBuffer - pending_) return nullptr;
  return buffer_.get() + pending_;
}

void PrinterSink::commit(size_t used) {
  if (used == 0) return;
  sent_any_ = true;
  pending_ += used;
  last_byte_ = buffer_[pending_ - 1];
}

void PrinterSink::flush() {
  if (!opened() || interrupted()) return;
  if (const int err = send_pending()) fail_write(err);
}

int PrinterSink::release() {
  if (file_ != nullptr) {
    file_ = nullptr;
    return 0;
  }
  ::close(std::exchange(fd_, -1));  // the file's lock goes with it
  if (!std::exchange(is_pipe_, false)) return 0;
  const pid_t pid = std::exchange(pid_, -1);
  for (;;) {
    if (auto status = command_status(pid)) return *status;
    try {
      pause_for(kCommandPoll);
    } catch (const HostError&) {
      stop_command(pid, milliseconds{0});
      throw;
    }
  }
}

void PrinterSink::close(bool whole) {
  if (!whole && interrupted()) {
    close_interrupted();
    return;
  }
  try {
    close_whole();
  } catch (const HostError&) {
    if (interrupted()) close_interrupted();
    throw;
  }
}

void PrinterSink::close_whole() {
  if (!opened()) return;
  const int err = send_pending();
  if (err != 0) fail_write(err);
  const bool was_pipe = is_pipe_;
  if (!was_pipe && file_ == nullptr) {
    // A file on a network disk may say only now that the report did not reach it.
    const int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0 && errno != EINTR) fail_write(errno);
    return;
  }
  const int status = release();
  if (was_pipe) check_command_status(std::get<PrinterCommand>(target_).command, status);
}

void PrinterSink::close_interrupted() {
  if (file_ != nullptr) {
    std::fflush(file_);
    file_ = nullptr;
    return;
  }
  if (fd_ < 0) return;
  const auto deadline = Clock::now() + kLastBytesTime;
  if (send_before(fd_, std::string_view(buffer_.get(), std::exchange(pending_, 0)), deadline) &&
      sent_any_) {
    // The mark stands on a line of its own, also when the cut came in the middle of a line.
    std::string mark = (last_byte_ == '\n' || last_byte_ == '\f') ? "" : "\r\n";
    mark.append(kReportInterrupted).append("\r\n");
    send_before(fd_, mark, deadline);
  }
  ::close(std::exchange(fd_, -1));
  if (std::exchange(is_pipe_, false)) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    stop_command(std::exchange(pid_, -1), std::max(left, milliseconds{0}));
  }
}

void PrinterSink::fail_write(int err) {
  // A command that failed says more than the broken pipe it left behind.
  if (err == EPIPE && is_pipe_) {
    pending_ = 0;
    const std::string& command = std::get<PrinterCommand>(target_).command;
    check_command_status(command, release());
    throw HostError("the printer command \"" + command + "\" stopped reading");
  }
  throw HostError("cannot write to the printer " + target_text_ + ": " + errno_text(err));
}

}  // namespace tv
