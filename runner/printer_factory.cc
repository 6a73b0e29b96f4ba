#include "runner/printer_factory.h"

#include <string>
#include <variant>

#include "base/error.h"
#include "host/pdf_sink.h"
#include "runner/run_on_host.h"

namespace tv {
std::unique_ptr<PrinterDevice> make_printer(const PrinterTarget& target, PrinterNotice notice) {
  const auto plain = [&](const auto& kind) -> std::unique_ptr<PrinterDevice> {
    return std::make_unique<PrinterSink>(kind, std::move(notice));
  };
  return std::visit(
      EachKind{plain,
               [](const PdfFile& pdf) -> std::unique_ptr<PrinterDevice> {
                 return std::make_unique<PdfSink>(pdf.path, PdfLook{pdf.paper, pdf.greenbar});
               }},
      target);
}

int end_printing(PrinterDevice& printer, int status, std::string_view program) {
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
