/*
 * Sets up the run's standard streams: it opens /dev/null on any of descriptors 0 to 2 left closed,
 * tells a terminal run from a script's, and opens the script-mode screen target. Before the screen
 * target is used, the regular file behind it is compared by identity with the printer target's
 * file, so snapshots never land in the printer file. A named screen file is opened without
 * truncation and emptied only after that comparison passes.
 */
#include "host/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

#include "base/error.h"
#include "host/books_guard.h"

namespace tv {
namespace {

// The regular file open on `fd`, or on the file `path` leads to: only a regular file holds
// earlier reports that another output could overwrite or mix into.
std::optional<FileIdentity> regular_file(int fd, const std::string& path) {
  struct stat st {};
  // A descriptor is examined with fstat, otherwise the path with stat; no descriptor and an empty
  // path give no file.
  const int got = fd >= 0 ? ::fstat(fd, &st) : path.empty() ? -1 : ::stat(path.c_str(), &st);
  if (got != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return identity_of(st);
}

// The snapshots would overwrite the earlier reports in the printer file, or stand among the
// report's lines.
void refuse_screen_on_printer(int screen_fd, const std::string& screen,
                              const PrinterTarget& printer) {
  // For a standard-output printer the file is whatever descriptor 1 is open on; otherwise a
  // printer file that does not yet exist yields nothing and cannot clash.
  const std::optional<FileIdentity> printer_file =
      std::holds_alternative<StandardOutput>(printer)
          ? regular_file(STDOUT_FILENO, "")
          : regular_file(-1, printer_target_file(printer));
  // A non-regular screen gives nullopt, which never equals a printer file, so only two regular
  // files with the same identity are refused.
  if (!printer_file || regular_file(screen_fd, "") != printer_file) return;
  throw HostError("the screen target " + screen + " is the same file as the printer target " +
                  printer_target_text(printer) +
                  ": the screen snapshots would overwrite the reports; give another " +
                  "screen target");
}

}  // namespace

std::optional<bool> open_missing_standard_descriptors() {
  bool output_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // Only EBADF means the descriptor is closed; any other failure leaves it untouched.
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) output_closed = true;
    // open takes the lowest free descriptor, and lower ones were already filled, so it normally
    // lands on fd itself; dup2 covers any other case.
    const int null_fd = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd < 0) return std::nullopt;
    if (null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
  return output_closed;
}

bool standard_streams_are_a_terminal() {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

int open_screen_target(const std::string& screen, const PrinterTarget& printer) {
  if (screen == "none") return -1;
  if (screen == "-") {
    refuse_screen_on_printer(STDOUT_FILENO, screen, printer);
    return STDOUT_FILENO;
  }
  const int fd = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw HostError("cannot open the screen file " + screen + ": " + std::strerror(errno));
  }
  try {
    refuse_screen_on_printer(fd, screen, printer);
  } catch (const HostError&) {
    ::close(fd);
    throw;
  }
  // Only a regular file is emptied; a terminal or pipe is written as it is.
  if (regular_file(fd, "") && ::ftruncate(fd, 0) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    throw HostError("cannot empty the screen file " + screen + ": " + why);
  }
  return fd;
}

void close_screen_target(int fd) {
  // This skips both -1 from "none" and standard output.
  if (fd > STDERR_FILENO) ::close(fd);
}

}  // namespace tv
