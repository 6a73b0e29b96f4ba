#include "framework/host/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "framework/error.h"
#include "framework/host/interrupt.h"
#include "framework/host/pdf_sink.h"

extern char** environ;

namespace tv {
namespace {

// Reports are hundreds of megabytes: write them in large pieces.
constexpr size_t kPrinterBuffer = size_t{1} << 20;

std::string errno_text(int err) {
  return std::strerror(err);
}

// Starts /bin/sh -c `command` reading from a pipe; returns the pipe's write end as a stream.
// The command gets the default SIGPIPE, whatever this program does with it.
FILE* start_command(const std::string& command, pid_t* pid) {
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
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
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
  FILE* file = ::fdopen(fds[1], "w");
  if (file == nullptr) {
    const int fd_err = errno;
    ::close(fds[1]);
    int status = 0;
    ::waitpid(*pid, &status, 0);
    throw HostError("cannot start the printer command: " + errno_text(fd_err));
  }
  return file;
}

// Waits for the printer command; its failure is the run's failure.
void wait_for_command(pid_t pid, const std::string& command) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      throw HostError("cannot wait for the printer command \"" + command +
                      "\": " + errno_text(errno));
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  if (WIFEXITED(status)) {
    throw HostError("the printer command \"" + command + "\" failed with exit status " +
                    std::to_string(WEXITSTATUS(status)));
  }
  throw HostError("the printer command \"" + command + "\" was ended by signal " +
                  std::to_string(WTERMSIG(status)));
}

}  // namespace

PrinterSink::~PrinterSink() {
  try {
    close();
  } catch (const HostError&) {
    // Reported by the run's own close(); a sink dropped without one has no one to tell.
  }
}

void PrinterSink::open() {
  if (target_.empty()) throw HostError("no printer target given");
  if (target_ == "-") {
    file_ = stdout;
    is_stdout_ = true;
  } else if (target_.front() == '|') {
    const std::string command = target_.substr(1);
    if (command.empty()) throw HostError("the printer target \"|\" names no command");
    file_ = start_command(command, &pid_);
    is_pipe_ = true;
  } else {
    // Appended to: the reports of earlier runs stay in the file.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      throw HostError("cannot open the printer file " + target_ + ": " + errno_text(errno));
    }
    file_ = ::fdopen(fd, "a");
    if (file_ == nullptr) {
      const int err = errno;
      ::close(fd);
      throw HostError("cannot open the printer file " + target_ + ": " + errno_text(err));
    }
  }
  // Standard output is shared with the screen's teletype: its bytes go to the stream at once,
  // so that both keep their order.
  if (!is_stdout_ && !buffer_) buffer_ = std::make_unique<char[]>(kPrinterBuffer);
  pending_ = 0;
}

bool PrinterSink::write_pending() {
  const size_t count = std::exchange(pending_, 0);
  return count == 0 || ::fwrite_unlocked(buffer_.get(), 1, count, file_) == count;
}

void PrinterSink::write(std::string_view bytes) {
  throw_if_interrupted();
  if (bytes.empty()) return;
  if (file_ == nullptr) open();
  if (!is_stdout_) {
    // A report is hundreds of thousands of short pieces: they gather in the buffer and leave
    // a megabyte at a time.
    if (bytes.size() <= kPrinterBuffer - pending_) {
      std::memcpy(buffer_.get() + pending_, bytes.data(), bytes.size());
      pending_ += bytes.size();
      return;
    }
    if (!write_pending()) fail_write(errno, is_pipe_);
  }
  // The printer is written from one thread only: the stream's lock is not needed.
  if (::fwrite_unlocked(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    fail_write(errno, is_pipe_);
}

void PrinterSink::flush() {
  if (file_ == nullptr) return;
  if (!write_pending() || std::fflush(file_) != 0) fail_write(errno, is_pipe_);
}

void PrinterSink::close() {
  if (file_ == nullptr) return;
  int err = 0;
  if (!write_pending()) err = errno;
  FILE* const file = std::exchange(file_, nullptr);
  const bool was_pipe = is_pipe_;
  if (std::fflush(file) != 0 && err == 0) err = errno;
  if (is_stdout_) {
    is_stdout_ = false;
  } else if (std::fclose(file) != 0 && err == 0) {
    err = errno;
  }
  if (is_pipe_) {
    is_pipe_ = false;
    // A command that failed says more than the broken pipe it left behind.
    wait_for_command(pid_, target_.substr(1));
  }
  if (err != 0) fail_write(err, was_pipe);
}

void PrinterSink::fail_write(int err, bool to_command) {
  if (err == EPIPE && to_command) {
    throw HostError("the printer command \"" + target_.substr(1) + "\" stopped reading");
  }
  throw HostError("cannot write to the printer " + target_ + ": " + errno_text(err));
}

namespace {

// A file, standard output or a command as the run's printer: its bytes are out of the program's
// hands once written, so a failed run has nothing to take back.
class PlainPrinter final : public ByteSink {
 public:
  explicit PlainPrinter(std::string target) : sink_(std::move(target)) {}
  void write(std::string_view bytes) override { sink_.write(bytes); }
  void flush() override { sink_.flush(); }
  void finish() override { sink_.close(); }

 private:
  PrinterSink sink_;
};

}  // namespace

std::unique_ptr<ByteSink> make_printer(const HostSettings& settings) {
  const std::string& target = settings.printer;
  if (target.rfind(kPdfTargetPrefix, 0) == 0) {
    return std::make_unique<PdfSink>(target.substr(kPdfTargetPrefix.size()),
                                     PdfLook{settings.pdf_paper, settings.pdf_greenbar});
  }
  return std::make_unique<PlainPrinter>(target);
}

}  // namespace tv
