/*
 * Builds the report's printer device and ends printing. make_printer picks a device by the
 * target's kind: a PDF file gets a PdfSink, "none" gets a device that drops everything, and every
 * other kind gets a PrinterSink with the notice and file rules. CountedPrinter passes every byte
 * on to its printer and stages a copy for the page and line count, which report_written finishes
 * to word the run's last line. end_printing closes the printer as whole unless the run ended as a
 * host failure.
 */
#include "runner/printer_factory.h"

#include <cstring>
#include <string>
#include <variant>

#include "base/error.h"
#include "documents/pdf_sink.h"
#include "runner/run_on_host.h"

namespace tv {
namespace {

// The printer of "none": every byte of the report is dropped, nothing is opened or locked.
class NoPrinterDevice : public PrinterDevice {
 public:
  void write(std::string_view) override {}
  void close(bool) override {}
};

}  // namespace

std::unique_ptr<PrinterDevice> make_printer(const PrinterTarget& target, PrinterNotice notice,
                                            PrinterFileRules rules) {
  // Generic, so every target kind without its own overload below takes a PrinterSink.
  const auto plain = [&](const auto& kind) -> std::unique_ptr<PrinterDevice> {
    return std::make_unique<PrinterSink>(kind, std::move(notice), rules);
  };
  return std::visit(EachKind{plain,
                             [&rules](const PdfFile& pdf) -> std::unique_ptr<PrinterDevice> {
                               return std::make_unique<PdfSink>(
                                   pdf.path, PdfLook{pdf.paper, pdf.greenbar}, rules.sharing);
                             },
                             [](const NoPrinter&) -> std::unique_ptr<PrinterDevice> {
                               return std::make_unique<NoPrinterDevice>();
                             }},
                    target);
}

PrinterFileRules printer_file_rules(const HostSettings& settings, bool terminal_mode) {
  PrinterFileRules rules;
  // An explicit wait always wins; without one, only an unattended run gets kUnattendedPrinterWait,
  // and a terminal run keeps the rules' default.
  if (settings.wait) {
    rules.longest_wait = *settings.wait;
  } else if (!terminal_mode) {
    rules.longest_wait = kUnattendedPrinterWait;
  }
  rules.sharing = settings.share;
  return rules;
}

void CountedPrinter::write(std::string_view bytes) {
  printer_.write(bytes);
  stage(bytes);
}

void CountedPrinter::commit(size_t used) {
  printer_.commit(used);
  stage(std::string_view(room_, used));
}

void CountedPrinter::stage(std::string_view bytes) {
  if (bytes.empty()) return;
  printed_ = true;
  // Flushes the stage first when the bytes exceed its free room, so the count sees the bytes in
  // written order; a piece at least as big as the stage then goes straight to the count.
  if (bytes.size() > kStageBytes - staged_) count_staged();
  if (bytes.size() >= kStageBytes) {
    count_.feed(bytes);
    return;
  }
  std::memcpy(stage_.get() + staged_, bytes.data(), bytes.size());
  staged_ += bytes.size();
}

void CountedPrinter::count_staged() {
  count_.feed(std::string_view(stage_.get(), staged_));
  staged_ = 0;
}

std::string CountedPrinter::report_written(const PrinterTarget& target) {
  // Bytes still staged must reach the count before it finishes.
  count_staged();
  const int64_t page_count = count_.finish();
  const int64_t line_count = count_.lines();
  const std::string pages = std::to_string(page_count) + (page_count == 1 ? " page" : " pages");
  const std::string lines = std::to_string(line_count) + (line_count == 1 ? " line, " : " lines, ");
  if (const auto* pdf = std::get_if<PdfFile>(&target)) {
    return "report written to " + pdf->path + " (" + pages + ")";
  }
  if (std::holds_alternative<StandardOutput>(target)) {
    return "report written to standard output (" + lines + pages + ")";
  }
  if (const auto* command = std::get_if<PrinterCommand>(&target)) {
    return "report sent to the printer command " + command->command + " (" + lines + pages + ")";
  }
  return "report written to " + printer_target_text(target) + " (" + lines + pages + ")";
}

int end_printing(PrinterDevice& printer, int status, std::string_view program) {
  // After a host failure the printer closes as not whole, and a failing close then goes
  // unreported, since the run already ends as a host failure.
  const bool whole = status != kExitHost;
  try {
    printer.close(whole);
    return status;
  } catch (const HostError& e) {
    if (whole) report_host_failure(program, e.what());
  }
  return kExitHost;
}

}  // namespace tv
