#ifndef TALLYVANE_HOST_PRINTER_H_
#define TALLYVANE_HOST_PRINTER_H_

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/file_sharing.h"
#include "host/printer_device.h"
#include "host/printer_target.h"

namespace tv {

// Shown on the screen's status line while another report holds the printer file.
inline constexpr std::string_view kWaitingForPrinterFile =
    "Waiting for the printer file, in use by another report";
// The last line of a report cut off by a signal.
inline constexpr std::string_view kReportInterrupted = "*** Report interrupted ***";

// Shows a one-line notice to the operator while the printer waits; "" takes it away.
using PrinterNotice = std::function<void(std::string_view text)>;

// How a run waits for and makes its printer file.
struct PrinterFileRules {
  // The longest the report waits for a printer file another report holds; nothing: as long as
  // the other report holds it.
  std::optional<std::chrono::seconds> longest_wait;
  // Who else may write a printer file this run makes.
  FileSharing sharing = FileSharing::kUmask;
};

// The printer targets that take the report's bytes as they are.
using PlainPrinterTarget = std::variant<PrinterFile, StandardOutput, PrinterCommand>;

// The printer: opened at the run's first printer byte. Targets: a file (appended to, created if
// missing), standard output, a command the report is piped to (/bin/sh -c COMMAND). Bytes
// pass unchanged. A target that cannot be opened or written, or a command that fails, throws
// HostError with a clear message.
//
// A printer file is held under an exclusive flock from the report's first byte to its last, so
// two reports appended to one file never mix; a run that finds it held waits, showing
// kWaitingForPrinterFile through `notice`, for at most the rules' longest wait (then HostError
// names the file and the wait). A file made by the run gets the rules' sharing; a file that
// may not be opened is named with its owner and mode. A file renamed or deleted meanwhile gets none
// of the report: it goes to the file that bears the target's name when the lock is taken. Waits for
// the file and for a command that is slow to read end with HostError("interrupted by a signal")
// when a signal arrives.
class PrinterSink : public PrinterDevice {
 public:
  explicit PrinterSink(PlainPrinterTarget target, PrinterNotice notice = {},
                       PrinterFileRules rules = {});
  ~PrinterSink() override;
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;

  void write(std::string_view bytes) override;
  // Room in the buffer of an open printer file or command, when `size` bytes fit beside the
  // bytes it holds: the bytes then leave exactly as written ones would. Else nullptr: standard
  // output, a printer not open yet, a buffer too full.
  char* room(size_t size) override;
  void commit(size_t used) override;
  // Gives the buffered bytes to the target. After a signal it does nothing: the bytes are left
  // for the close, which never waits long for them.
  void flush() override;
  // A run cut short by a signal (not `whole`, and a signal has come): sends the buffered bytes
  // and, when a byte of the report reached a file or a command, the line kReportInterrupted;
  // closes; a command that has not ended by itself gets SIGTERM and, 2 s later, SIGKILL. Gives a
  // command half a second to take the bytes; never throws.
  // Any other run: flushes and closes; for a command, waits for it and throws HostError if it
  // failed (or stopped reading). A signal meanwhile ends the close as above, and HostError says
  // so. Standard output is flushed, not closed. A later write opens the target again
  // (appending).
  void close(bool whole) override;
  bool opened() const { return file_ != nullptr || fd_ >= 0; }
  // The descriptor the printer writes on while it is open, else -1.
  int descriptor() const override { return file_ != nullptr ? ::fileno(file_) : fd_; }

 private:
  // Flushes and closes, waiting for a command: the close of a whole run.
  void close_whole();
  // Sends what it can in half a second, the interrupted mark after it, and closes.
  void close_interrupted();
  void open();
  // Opens and locks the printer file; once the lock is held, the file must still bear the
  // target's name, or it is opened and locked again.
  int open_file();
  // Opens the printer file by its name, made when missing with the rules' sharing.
  int open_by_name(const std::string& path) const;
  void lock_file(int fd);
  // Waits for the lock another report holds on `fd`, for at most the rules' longest wait.
  void wait_for_lock(int fd);
  // True when the target's name leads to the file open on `fd`; false when it leads to another
  // file or to none.
  bool names_the_file(int fd) const;
  // Sends all of `bytes` to the file or the command; 0, or the errno of the failure.
  int send(std::string_view bytes);
  // Gives the buffered bytes to the target; 0, or the errno of the failure.
  int send_pending();
  // Closes the file or the command's pipe and, for a command, waits until it ends; returns its
  // wait status (0 for a file).
  int release();
  [[noreturn]] void fail_write(int err);

  const PlainPrinterTarget target_;
  const std::string target_text_;  // as the operator gave it, for messages
  const PrinterNotice notice_;
  const PrinterFileRules rules_;
  FILE* file_ = nullptr;            // standard output
  int fd_ = -1;                     // a printer file or the command's pipe
  std::unique_ptr<char[]> buffer_;  // bytes not yet given to the target
  size_t pending_ = 0;
  bool is_pipe_ = false;
  bool sent_any_ = false;  // a byte of the report was given to this target
  char last_byte_ = '\n';
  pid_t pid_ = -1;  // the printer command
};

}  // namespace tv

#endif  // TALLYVANE_HOST_PRINTER_H_
