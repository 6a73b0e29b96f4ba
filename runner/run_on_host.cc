#include "runner/run_on_host.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/error.h"
#include "framework/error_trap.h"
#include "framework/output.h"
#include "framework/version.h"
#include "host/console.h"
#include "host/screen.h"
#include "records/record_file.h"

namespace tv {
namespace {

constexpr std::string_view kOutOfMemoryCode = "OM";

// The trap report goes out on the current device; a host failure while printing it still
// ends the run as a host failure.
int trap(Run& run, std::string_view code, std::vector<std::string>& messages) {
  run.ending_note = trap_line(run, code);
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

// The main line with the error trap under it: its own status, the trap's for a run-time error
// or memory running out, or a host failure with its message in `messages`.
int run_under_trap(Run& run, MainLine main_line, std::vector<std::string>& messages) {
  try {
    return main_line(run);
  } catch (const RunError& e) {
    return trap(run, e.code(), messages);
  } catch (const std::bad_alloc&) {
    return trap(run, kOutOfMemoryCode, messages);
  } catch (const HostError& e) {
    messages.emplace_back(e.what());
  } catch (const std::exception& e) {
    messages.emplace_back(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    messages.emplace_back("unexpected failure");
  }
  return kExitHost;
}

// The printed document's subject: "Run Date: 12/31/86, system ID AB, year 86".
constexpr std::string_view kRunDateSubject = "Run Date: ";
constexpr std::string_view kSubjectSeparator = ", ";
constexpr std::string_view kSystemSubject = "system ID ";
constexpr std::string_view kYearSubject = ", year ";

// What the printed document is, as far as the run got: the books' report title, the run date
// and system ID, the program and its release.
DocumentInfo document_info(const ProgramProfile& profile, const Run& run) {
  DocumentInfo info;
  info.title = run.document_title.empty() ? run.control.report_title : run.document_title;
  if (!run.run_date.empty()) {
    info.run_date = std::string(kRunDateSubject) + run.run_date;
    info.books =
        std::string(kSystemSubject) + run.system_id + std::string(kYearSubject) + run.year_text;
    info.subject = info.run_date + std::string(kSubjectSeparator) + info.books;
  }
  info.creator = std::string(profile.name) + " (" + std::string(kVersionText) + ")";
  return info;
}

}  // namespace

void report_host_failure(std::string_view program, const std::string& message) {
  std::cerr << program << ": " << message << '\n';
  std::cerr.flush();
}

int run_program_on(const ProgramProfile& profile, HostParts host, MainLine main_line) {
  VirtualScreen screen;
  Console console(screen, host.terminal);
  Output output(console, host.printer);
  RecordFiles files(host.files);
  Run run(profile, output, console, files, host.settings,
          host.export_parts != nullptr ? &host.export_parts->sink : nullptr);

  // Messages for standard error wait until the terminal is given back.
  std::vector<std::string> messages;
  int status = run_under_trap(run, main_line, messages);

  // Where no one watches the screen, what ended the job is said where a script sees it; where a
  // file was looked for in vain, the folders are said to the operator too.
  if ((!host.terminal.watched() || run.ending_says_where) &&
      (status == kExitAbnormal || status == kExitTrap) && !run.ending_note.empty()) {
    messages.push_back(run.ending_note);
  }

  const DocumentInfo info = document_info(profile, run);
  host.printer.describe(info);
  run.export_rows.describe(info);
  if (host.export_parts != nullptr)
    host.export_parts->report_whole = run.export_rows.report_whole();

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

}  // namespace tv
