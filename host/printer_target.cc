/*
 * Turns the operator's printer text into a target kind and back. parse_printer_target() compares
 * the whole words first, then the command and PDF prefixes, and takes any other text as a file
 * path. printer_target_text() puts the same prefixes back, so "pdf:out.pdf" parses to
 * PdfFile{"out.pdf"} and prints as "pdf:out.pdf" again.
 */
#include "host/printer_target.h"

namespace tv {
// "-" and "none" must match the whole text, so "./none" or "-x" fall through to a file. "|lpr"
// gives PrinterCommand{"lpr"}.
PrinterTarget parse_printer_target(std::string_view text, PdfPaper paper, bool greenbar) {
  if (text == kStandardOutputTarget) return StandardOutput{};
  if (text == kNoPrinterTarget) return NoPrinter{};
  if (text.starts_with(kCommandTargetPrefix)) {
    return PrinterCommand{std::string(text.substr(kCommandTargetPrefix.size()))};
  }
  if (text.starts_with(kPdfTargetPrefix)) {
    return PdfFile{std::string(text.substr(kPdfTargetPrefix.size())), paper, greenbar};
  }
  return PrinterFile{std::string(text)};
}

std::string printer_target_text(const PrinterTarget& target) {
  return std::visit(
      EachKind{
          [](const PrinterFile& t) { return t.path; },
          [](const StandardOutput&) { return std::string(kStandardOutputTarget); },
          [](const PrinterCommand& t) { return std::string(kCommandTargetPrefix) + t.command; },
          [](const PdfFile& t) { return std::string(kPdfTargetPrefix) + t.path; },
          [](const NoPrinter&) { return std::string(kNoPrinterTarget); }},
      target);
}

// Only the two kinds with a path of their own answer; the others give an empty string.
std::string printer_target_file(const PrinterTarget& target) {
  if (const auto* file = std::get_if<PrinterFile>(&target)) return file->path;
  if (const auto* pdf = std::get_if<PdfFile>(&target)) return pdf->path;
  return {};
}

}  // namespace tv
