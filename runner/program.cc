#include "runner/program.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "documents/export_sink.h"
#include "documents/pdf_sink.h"
#include "documents/table_sink.h"
#include "framework/answers.h"
#include "framework/version.h"
#include "host/books_guard.h"
#include "host/command_line.h"
#include "host/core_dumps.h"
#include "host/file_system.h"
#include "host/interrupt.h"
#include "host/one_file_outputs.h"
#include "host/standard_streams.h"
#include "records/books_names.h"
#include "runner/export_end.h"
#include "runner/printer_factory.h"

namespace tv {
namespace {

// The keyboard of a run that no operator attends: none, so that input has ended at once.
constexpr int kNoKeyboard = -1;

// The printer as the run sees it: once an output target has turned out to be a file of the
// books, not one more byte is handed on, not even the trap report or the last flush.
class GuardedPrinter : public ByteSink {
 public:
  GuardedPrinter(ByteSink& printer, const HostFileSystem& files)
      : printer_(printer), files_(files) {}
  void write(std::string_view bytes) override {
    if (!files_.tripped()) printer_.write(bytes);
  }
  // A guard that has tripped gives no room: the bytes are then written, and dropped.
  char* room(size_t size) override { return files_.tripped() ? nullptr : printer_.room(size); }
  void commit(size_t used) override { printer_.commit(used); }
  void flush() override {
    if (!files_.tripped()) printer_.flush();
  }
  void describe(const DocumentInfo& info) override { printer_.describe(info); }

 private:
  ByteSink& printer_;
  const HostFileSystem& files_;
};

// The screen side of a run: the terminal, and in script mode the snapshots' descriptor.
struct ScreenSide {
  bool terminal_mode = false;
  int screen_fd = -1;
  std::unique_ptr<Terminal> terminal;
};

// The outputs of the printed report that may write into a file: the printer and the screen
// snapshots, and standard output when either goes there.
std::vector<OutputTarget> printed_outputs(const HostSettings& settings,
                                          const PrinterDevice* printer, const int* screen_fd) {
  std::vector<OutputTarget> targets;
  targets.push_back({"the printer target " + printer_target_text(settings.printer),
                     printer_target_file(settings.printer),
                     [printer] { return printer == nullptr ? -1 : printer->descriptor(); }});
  targets.push_back({"the screen target " + settings.screen, screen_target_file(settings.screen),
                     [screen_fd] { return screen_fd == nullptr ? -1 : *screen_fd; }});
  if (std::holds_alternative<StandardOutput>(settings.printer) || settings.screen == "-") {
    targets.push_back({"standard output", "", [] { return kStandardOutputDescriptor; }});
  }
  return targets;
}

// The export as an output: it writes no descriptor of its own while the run goes on (its file
// takes its place at the end).
OutputTarget export_output(const ExportTarget& target) {
  return {"the export target " + export_target_text(target), target.path, [] { return -1; }};
}

// The output targets that may write into a file, for the guard of the books.
std::vector<OutputTarget> output_targets(const HostSettings& settings, const PrinterDevice* printer,
                                         const int* screen_fd) {
  std::vector<OutputTarget> targets = printed_outputs(settings, printer, screen_fd);
  if (settings.export_target) targets.push_back(export_output(*settings.export_target));
  return targets;
}

// The settings of the options and the settings file; nothing, with `*status` set, when the run
// ends here: --help, --version, or settings that are wrong.
std::optional<HostSettings> read_settings(const std::string& name, int argc, char** argv,
                                          int* status) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  HostSettings settings;
  try {
    settings = parse_settings(args);
  } catch (const UsageError& e) {
    report_host_failure(name, e.what());
    std::cerr << "Try \"" << name << " --help\".\n";
    *status = kExitHost;
    return std::nullopt;
  } catch (const HostError& e) {
    // A settings file, an answers file or a drive refused says its own fix.
    report_host_failure(name, e.what());
    *status = kExitHost;
    return std::nullopt;
  }
  *status = kExitNormal;
  if (settings.show_help) {
    std::cout << usage_text(name);
    return std::nullopt;
  }
  if (settings.show_version) {
    std::cout << name << " (" << kVersionText << ")\n";
    return std::nullopt;
  }
  return settings;
}

// Before the first byte is written anywhere: the targets that must not be written.
void refuse_targets(const HostSettings& settings, bool output_closed) {
  // Standard output left closed is /dev/null now: a report printed there would be lost.
  // The screen snapshots may go there, as with --screen none.
  if (output_closed && std::holds_alternative<StandardOutput>(settings.printer)) {
    throw HostError("the printer target - is standard output, and standard output is closed");
  }
  refuse_books_targets(output_targets(settings, nullptr, nullptr), settings.drives,
                       is_books_file_name);
  if (const auto* pdf = std::get_if<PdfFile>(&settings.printer)) {
    refuse_pdf_target(pdf->path);
    check_pdf_font();
  }
  if (const std::optional<ExportTarget>& target = settings.export_target) {
    // The export replaces its files whole: never one the printer, the PDF or the screen writes.
    refuse_one_file_outputs(export_output(*target), printed_outputs(settings, nullptr, nullptr));
    // Its folder is checked now, not when the report is done.
    refuse_export_target(target->path);
  }
}

// The terminal when an operator sits at it, else the script terminal and its snapshots. A run
// given answers is no operator's: it never reads the keyboard and shows its screens as a
// script's.
ScreenSide start_screen(const HostSettings& settings) {
  ScreenSide side;
  const bool unattended = settings.answers.any();
  side.terminal_mode = !unattended && standard_streams_are_a_terminal();
  if (side.terminal_mode) {
    if (std::holds_alternative<StandardOutput>(settings.printer)) {
      throw HostError(
          "--printer - would print over the screen on this terminal; give a file "
          "or |COMMAND");
    }
    side.terminal = make_curses_terminal();
  } else {
    side.screen_fd = open_screen_target(settings.screen, settings.printer);
    side.terminal = std::make_unique<ScriptTerminal>(
        unattended ? kNoKeyboard : kStandardInputDescriptor, side.screen_fd);
  }
  return side;
}

// Script mode has no status line: a notice goes where the host's messages go, unless the run
// is to say nothing but a failure.
PrinterNotice notice_on(const ScreenSide& side, const std::string& name, bool quiet) {
  return [&side, name, quiet](std::string_view text) {
    if (side.terminal_mode) {
      side.terminal->show_notice(text);
    } else if (!text.empty() && !quiet) {
      report_host_failure(name, std::string(text));
    }
  };
}

// The run on the real host, the printer guarded against the books and ended last, then the
// export (when there is one) ended after it. `*last_words` gets what the run says at its end:
// where the report went, and the export's files; `*warnings` what the export's reader must be
// told of its files.
int run_guarded(const ProgramProfile& profile, const HostSettings& settings, ScreenSide& side,
                PrinterDevice& printer, MainLine main_line, std::vector<std::string>* last_words,
                std::vector<std::string>* warnings) {
  HostFileSystem files(settings.drives);
  files.guard_outputs(output_targets(settings, &printer, &side.screen_fd));
  // The lines and pages are counted only for the last word that says them: with no printer
  // the report's bytes go nowhere and nothing is said of them, and a quiet run says nothing.
  // Either way the bytes go straight to the printer, with no count on the way.
  std::optional<CountedPrinter> counted;
  if (!settings.quiet && !std::holds_alternative<NoPrinter>(settings.printer)) {
    counted.emplace(printer);
  }
  GuardedPrinter guarded_printer(counted ? static_cast<ByteSink&>(*counted) : printer, files);
  const std::unique_ptr<TableSink> table_sink =
      settings.export_target ? make_table_sink(*settings.export_target, settings.share) : nullptr;
  std::optional<ExportParts> export_parts;
  if (table_sink) export_parts.emplace(ExportParts{*table_sink});
  const int status = run_program_on(profile,
                                    HostParts{*side.terminal, files, guarded_printer, settings,
                                              export_parts ? &*export_parts : nullptr},
                                    main_line);
  const int ended = end_printing(printer, status, profile.name);
  if (ended != kExitHost && counted && counted->printed()) {
    last_words->push_back(counted->report_written(settings.printer));
  }
  if (!export_parts) return ended;
  std::string exported;
  const int exported_status = end_export(*export_parts, ended, profile.name, &exported);
  if (!exported.empty()) {
    last_words->push_back(exported);
    for (std::string& note : table_sink->notes()) warnings->push_back(std::move(note));
  }
  return exported_status;
}

int run_with_options(const ProgramProfile& profile, int argc, char** argv, MainLine main_line,
                     bool output_closed) {
  const std::string name(profile.name);
  int status = kExitNormal;
  const std::optional<HostSettings> settings = read_settings(name, argc, argv, &status);
  if (!settings) return status;
  // Answers the program cannot take are refused before anything is opened.
  if (const std::string why = refused_answers(profile, settings->answers); !why.empty()) {
    report_host_failure(name, why);
    return kExitHost;
  }
  ScreenSide side;
  try {
    refuse_targets(*settings, output_closed);
    // Before the terminal starts, so that its library leaves these signals to us.
    install_interrupt_handlers();
    side = start_screen(*settings);
  } catch (const HostError& e) {
    report_host_failure(name, e.what());
    return kExitHost;
  }
  const std::unique_ptr<PrinterDevice> printer =
      make_printer(settings->printer, notice_on(side, name, settings->quiet),
                   printer_file_rules(*settings, side.terminal_mode));
  std::vector<std::string> last_words;
  std::vector<std::string> warnings;
  status = run_guarded(profile, *settings, side, *printer, main_line, &last_words, &warnings);
  side.terminal.reset();
  close_screen_target(side.screen_fd);
  std::fflush(stdout);
  // The last word, once the terminal is given back: where the report went and how much of it,
  // and where its export went. A quiet run keeps it to itself.
  if (!settings->quiet) {
    for (const std::string& words : last_words) report_host_failure(name, words);
  }
  // An export that spreadsheet programs would change is said even in a quiet run.
  for (const std::string& warning : warnings) report_host_failure(name, warning);
  return status;
}

}  // namespace

int run_program(const ProgramProfile& profile, int argc, char** argv, MainLine main_line) {
  // Before a byte of the books, the password file among them, is read.
  forbid_core_dumps();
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
