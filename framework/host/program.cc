#include "framework/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/error.h"
#include "framework/error_trap.h"
#include "framework/host/console.h"
#include "framework/host/file_system.h"
#include "framework/host/interrupt.h"
#include "framework/host/printer.h"
#include "framework/host/screen.h"
#include "framework/output.h"
#include "framework/record_file.h"

namespace tv {
namespace {

constexpr std::string_view kOutOfMemoryCode = "OM";
constexpr std::string_view kVersionText = "Tallyvane G/L reports, release 1.21";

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

// Opens the script-mode snapshot target: -1 for "none".
int open_screen_target(const std::string& target) {
  if (target == "none") return -1;
  if (target == "-") return STDOUT_FILENO;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw HostError("cannot open the screen file " + target + ": " + std::strerror(errno));
  }
  return fd;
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
    main_line(run);
  } catch (const JobEnd& end) {
    status = end.status;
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

  // Every way out: files closed, output flushed, the terminal given back.
  files.close_all();
  try {
    output.flush();
    host.printer.flush();
  } catch (const HostError& e) {
    messages.emplace_back(e.what());
    status = kExitHost;
  }
  try {
    host.terminal.finish(screen);
  } catch (const HostError& e) {
    messages.emplace_back(e.what());
    status = kExitHost;
  }
  for (const std::string& m : messages) report_host_failure(profile.name, m);
  return status;
}

int run_program(const ProgramProfile& profile, int argc, char** argv, MainLine main_line) {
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
      screen_fd = open_screen_target(settings.screen);
      terminal = std::make_unique<ScriptTerminal>(STDIN_FILENO, screen_fd);
    }
  } catch (const HostError& e) {
    report_host_failure(name, e.what());
    return kExitHost;
  }

  const std::unique_ptr<ByteSink> printer = make_printer(settings);
  HostFileSystem files(settings.drives);
  int status = run_program_on(profile, HostParts{*terminal, files, *printer, settings}, main_line);
  try {
    // A run cut short by the host (a signal, a failed device) does not replace a PDF with half
    // a report.
    if (status == kExitHost) printer->discard();
    printer->finish();
  } catch (const HostError& e) {
    // One message is enough when the printer already failed during the run.
    if (status != kExitHost) report_host_failure(name, e.what());
    status = kExitHost;
  }
  terminal.reset();
  if (screen_fd > STDERR_FILENO) ::close(screen_fd);
  std::fflush(stdout);
  return status;
}

}  // namespace tv
