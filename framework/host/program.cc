#include "framework/host/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "framework/error.h"
#include "framework/error_trap.h"
#include "framework/host/console.h"
#include "framework/host/file_system.h"
#include "framework/host/interrupt.h"
#include "framework/host/pdf_sink.h"
#include "framework/host/printer.h"
#include "framework/host/screen.h"
#include "framework/output.h"
#include "framework/record_file.h"
#include "framework/version.h"

namespace tv {
namespace {

constexpr std::string_view kOutOfMemoryCode = "OM";
constexpr const char* kOutOfMemory = "out of memory";

void report_host_failure(std::string_view program, const std::string& message) {
  std::cerr << program << ": " << message << '\n';
  std::cerr.flush();
}

// The trap report goes out on the current device; a host failure while printing it still
// ends the run as a host failure.
int trap(Run& run, std::string_view code, std::vector<std::string>& messages) {
  try {
    print_trap_report(run, code);
  } catch (const HostError& e) {
    messages.emplace_back(e.what());
    return kExitHost;
  } catch (const RunError& e) {
    messages.emplace_back("error " + e.code() + " while reporting error " + std::string(code));
  } catch (const std::bad_alloc&) {
    messages.emplace_back("out of memory while reporting error " + std::string(code));
  }
  return kExitTrap;
}

// A descriptor 0, 1 or 2 left closed by whoever started the program would be taken by the
// first file the run opens: the password file would be read as the keyboard, the printer file
// written as the screen. /dev/null stands in for each, so input that is not there has ended.
// Returns whether standard output was closed; nothing when even /dev/null cannot be opened.
std::optional<bool> open_missing_standard_descriptors() {
  bool output_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) output_closed = true;
    const int null_fd = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd < 0) return std::nullopt;
    if (null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
  return output_closed;
}

// The printer as the run sees it: once an output target has turned out to be a file of the
// books, not one more byte is handed on, not even the trap report or the last flush.
class GuardedPrinter : public ByteSink {
 public:
  GuardedPrinter(ByteSink& printer, const HostFileSystem& files)
      : printer_(printer), files_(files) {}
  void write(std::string_view bytes) override {
    if (!files_.tripped()) printer_.write(bytes);
  }
  void flush() override {
    if (!files_.tripped()) printer_.flush();
  }
  void describe(const DocumentInfo& info) override { printer_.describe(info); }

 private:
  ByteSink& printer_;
  const HostFileSystem& files_;
};

// The regular file open on `fd`, or on the file `path` leads to: only a regular file holds
// earlier reports that another output could overwrite or mix into.
std::optional<FileIdentity> regular_file(int fd, const std::string& path) {
  struct stat st {};
  const int got = fd >= 0 ? ::fstat(fd, &st) : path.empty() ? -1 : ::stat(path.c_str(), &st);
  if (got != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The snapshots would overwrite the earlier reports in the printer file, or stand among the
// report's lines.
void refuse_screen_on_printer(int screen_fd, const std::string& screen,
                              const std::string& printer) {
  const std::optional<FileIdentity> printer_file =
      printer == "-" ? regular_file(STDOUT_FILENO, "")
                     : regular_file(-1, printer_target_file(printer));
  if (!printer_file || regular_file(screen_fd, "") != printer_file) return;
  throw HostError("the screen target " + screen + " is the same file as the printer target " +
                  printer + ": the screen snapshots would overwrite the reports; give another " +
                  "screen target");
}

// Opens the script-mode snapshot target: -1 for "none". A file is emptied only once it is
// known not to be the printer's.
int open_screen_target(const std::string& target, const std::string& printer) {
  if (target == "none") return -1;
  if (target == "-") {
    refuse_screen_on_printer(STDOUT_FILENO, target, printer);
    return STDOUT_FILENO;
  }
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw HostError("cannot open the screen file " + target + ": " + std::strerror(errno));
  }
  try {
    refuse_screen_on_printer(fd, target, printer);
  } catch (const HostError&) {
    ::close(fd);
    throw;
  }
  if (regular_file(fd, "") && ::ftruncate(fd, 0) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    throw HostError("cannot empty the screen file " + target + ": " + why);
  }
  return fd;
}

// The printer closes last. A run cut by a signal closes it at once, with the interrupted mark;
// otherwise the printer takes every byte first, and a signal meanwhile cuts it there.
int close_printer(PrinterSink& printer, int status, std::string_view program) {
  if (status != kExitHost || !interrupted()) {
    try {
      printer.close();
      return status;
    } catch (const HostError& e) {
      // One message is enough when the run already failed.
      if (status != kExitHost) report_host_failure(program, e.what());
    }
    if (!interrupted()) return kExitHost;
  }
  printer.close_interrupted();
  return kExitHost;
}

// A PDF is put in its file's place only when the run's report is whole: a run cut short by the
// host (a signal, a failed device) leaves the earlier file as it was.
int close_pdf_printer(PdfSink& printer, int status, std::string_view program) {
  try {
    if (status == kExitHost) printer.discard();
    printer.finish();
  } catch (const HostError& e) {
    // One message is enough when the printer already failed during the run.
    if (status != kExitHost) report_host_failure(program, e.what());
    status = kExitHost;
  }
  return status;
}

// The printed document's subject: "Run Date: 12/31/86, system ID AB, year 86".
constexpr std::string_view kRunDateSubject = "Run Date: ";
constexpr std::string_view kSystemSubject = ", system ID ";
constexpr std::string_view kYearSubject = ", year ";

// What the printed document is, as far as the run got: the books' report title, the run date
// and system ID, the program and its release.
DocumentInfo document_info(const ProgramProfile& profile, const Run& run) {
  DocumentInfo info;
  info.title = run.control.report_title;
  if (!run.run_date.empty()) {
    info.subject = std::string(kRunDateSubject) + run.run_date + std::string(kSystemSubject) +
                   run.system_id + std::string(kYearSubject) + run.year_text;
  }
  info.creator = std::string(profile.name) + " (" + std::string(kVersionText) + ")";
  return info;
}

}  // namespace

int run_program_on(const ProgramProfile& profile, HostParts host, MainLine main_line) {
  VirtualScreen screen;
  Console console(screen, host.terminal);
  Output output(console, host.printer);
  RecordFiles files(host.files);
  Run run(profile, output, console, files, host.settings);

  // Messages for standard error wait until the terminal is given back.
  std::vector<std::string> messages;
  int status = kExitNormal;
  try {
    status = main_line(run);
  } catch (const RunError& e) {
    status = trap(run, e.code(), messages);
  } catch (const std::bad_alloc&) {
    status = trap(run, kOutOfMemoryCode, messages);
  } catch (const HostError& e) {
    messages.emplace_back(e.what());
    status = kExitHost;
  } catch (const std::exception& e) {
    messages.emplace_back(std::string("unexpected failure: ") + e.what());
    status = kExitHost;
  } catch (...) {
    messages.emplace_back("unexpected failure");
    status = kExitHost;
  }

  host.printer.describe(document_info(profile, run));

  // Every way out: files closed, output flushed, the terminal given back.
  files.close_all();
  const auto finish_step = [&](const auto& step) {
    try {
      step();
    } catch (const HostError& e) {
      messages.emplace_back(e.what());
      status = kExitHost;
    } catch (const std::bad_alloc&) {
      messages.emplace_back(kOutOfMemory);
      status = kExitHost;
    }
  };
  finish_step([&] {
    output.flush();
    host.printer.flush();
  });
  finish_step([&] { host.terminal.finish(screen); });
  for (const std::string& m : messages) report_host_failure(profile.name, m);
  return status;
}

namespace {

// The output targets that may write into a file, for the guard of the books.
std::vector<OutputTarget> output_targets(const HostSettings& settings, const PrinterSink* printer,
                                         const int* screen_fd) {
  std::vector<OutputTarget> targets;
  targets.push_back({"the printer target " + settings.printer,
                     printer_target_file(settings.printer),
                     [printer] { return printer == nullptr ? -1 : printer->descriptor(); }});
  targets.push_back({"the screen target " + settings.screen, screen_target_file(settings.screen),
                     [screen_fd] { return screen_fd == nullptr ? -1 : *screen_fd; }});
  if (settings.printer == "-" || settings.screen == "-") {
    targets.push_back({"standard output", "", [] { return STDOUT_FILENO; }});
  }
  return targets;
}

int run_with_options(const ProgramProfile& profile, int argc, char** argv, MainLine main_line,
                     bool output_closed) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::string name(profile.name);
  HostSettings settings;
  try {
    settings = parse_settings(args);
  } catch (const HostError& e) {
    report_host_failure(name, e.what());
    std::cerr << "Try \"" << name << " --help\".\n";
    return kExitHost;
  }
  if (settings.show_help) {
    std::cout << usage_text(name);
    return kExitNormal;
  }
  if (settings.show_version) {
    std::cout << name << " (" << kVersionText << ")\n";
    return kExitNormal;
  }

  // Before the first byte is written anywhere.
  try {
    // Standard output left closed is /dev/null now: a report printed there would be lost.
    // The screen snapshots may go there, as with --screen none.
    if (output_closed && settings.printer == "-") {
      throw HostError("the printer target - is standard output, and standard output is closed");
    }
    refuse_books_targets(output_targets(settings, nullptr, nullptr), settings.drives);
    if (settings.printer.starts_with(kPdfTargetPrefix)) {
      refuse_pdf_target(settings.printer.substr(kPdfTargetPrefix.size()));
      check_pdf_font();
    }
  } catch (const HostError& e) {
    report_host_failure(name, e.what());
    return kExitHost;
  }

  // Before the terminal starts, so that its library leaves these signals to us.
  install_interrupt_handlers();
  const bool terminal_mode = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  std::unique_ptr<Terminal> terminal;
  int screen_fd = -1;
  try {
    if (terminal_mode) {
      if (settings.printer == "-") {
        throw HostError(
            "--printer - would print over the screen on this terminal; give a file "
            "or |COMMAND");
      }
      terminal = make_curses_terminal();
    } else {
      screen_fd = open_screen_target(settings.screen, settings.printer);
      terminal = std::make_unique<ScriptTerminal>(STDIN_FILENO, screen_fd);
    }
  } catch (const HostError& e) {
    report_host_failure(name, e.what());
    return kExitHost;
  }

  // Script mode has no status line: a notice goes where the host's messages go.
  const auto notice = [&](std::string_view text) {
    if (terminal_mode) {
      terminal->show_notice(text);
    } else if (!text.empty()) {
      report_host_failure(name, std::string(text));
    }
  };
  std::unique_ptr<PdfSink> pdf_printer;
  std::unique_ptr<PrinterSink> plain_printer;
  if (settings.printer.starts_with(kPdfTargetPrefix)) {
    pdf_printer = std::make_unique<PdfSink>(settings.printer.substr(kPdfTargetPrefix.size()),
                                            PdfLook{settings.pdf_paper, settings.pdf_greenbar});
  } else {
    plain_printer = std::make_unique<PrinterSink>(settings.printer, notice);
  }
  ByteSink& printer = pdf_printer ? static_cast<ByteSink&>(*pdf_printer) : *plain_printer;
  HostFileSystem files(settings.drives);
  files.guard_outputs(output_targets(settings, plain_printer.get(), &screen_fd));
  GuardedPrinter guarded_printer(printer, files);
  int status =
      run_program_on(profile, HostParts{*terminal, files, guarded_printer, settings}, main_line);
  status = pdf_printer ? close_pdf_printer(*pdf_printer, status, name)
                       : close_printer(*plain_printer, status, name);
  terminal.reset();
  if (screen_fd > STDERR_FILENO) ::close(screen_fd);
  std::fflush(stdout);
  return status;
}

}  // namespace

int run_program(const ProgramProfile& profile, int argc, char** argv, MainLine main_line) {
  const std::optional<bool> output_closed = open_missing_standard_descriptors();
  if (!output_closed) return kExitHost;
  try {
    return run_with_options(profile, argc, argv, main_line, *output_closed);
  } catch (const std::bad_alloc&) {
    // Whatever was open has been closed and the terminal given back on the way out here.
    report_host_failure(profile.name, kOutOfMemory);
    return kExitHost;
  }
}

}  // namespace tv
