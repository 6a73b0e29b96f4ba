#ifndef TALLYVANE_FRAMEWORK_HOST_PRINTER_H_
#define TALLYVANE_FRAMEWORK_HOST_PRINTER_H_

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "framework/host/byte_sink.h"
#include "framework/host/settings.h"

namespace tv {

// The printer: opened at the run's first printer byte. Targets: a file path (appended to,
// created if missing), "-" for standard output, "|COMMAND" piped to /bin/sh -c COMMAND. Bytes
// pass unchanged. A target that cannot be opened or written, or a command that fails, throws
// HostError with a clear message.
class PrinterSink : public ByteSink {
 public:
  explicit PrinterSink(std::string target) : target_(std::move(target)) {}
  ~PrinterSink() override;
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;

  void write(std::string_view bytes) override;
  void flush() override;
  // Flushes and closes; for a command, waits for it and throws HostError if it failed (or
  // stopped reading). Standard output is flushed, not closed. A later write opens the target
  // again (appending). Safe to call when nothing was printed.
  void close();
  bool opened() const { return file_ != nullptr; }

 private:
  void open();
  // Gives the buffered bytes to the stream; false (errno set) when it refused them.
  bool write_pending();
  [[noreturn]] void fail_write(int err, bool to_command);

  std::string target_;
  FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // bytes not yet given to the stream (not for stdout)
  size_t pending_ = 0;
  bool is_pipe_ = false;
  bool is_stdout_ = false;
  pid_t pid_ = -1;  // the printer command, for a "|COMMAND" target
};

// The printer the settings name: a "pdf:FILE" target is a PdfSink (pdf_sink.h) with the
// settings' paper, any other target a PrinterSink.
std::unique_ptr<ByteSink> make_printer(const HostSettings& settings);

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_HOST_PRINTER_H_
