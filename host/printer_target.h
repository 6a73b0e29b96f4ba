#ifndef TALLYVANE_HOST_PRINTER_TARGET_H_
#define TALLYVANE_HOST_PRINTER_TARGET_H_

// Where the printer's bytes go, read once from the --printer option or the settings file's
// printer key and known by its kind from then on: nothing after the settings looks at the
// target's first characters again.

#include <string>
#include <string_view>
#include <variant>

namespace tv {

// The printer target that lays the report out as a PDF: "pdf:" followed by the file's path.
inline constexpr std::string_view kPdfTargetPrefix = "pdf:";
// The printer target that pipes the report to a command: "|" followed by the command.
inline constexpr std::string_view kCommandTargetPrefix = "|";
// The printer target that is standard output.
inline constexpr std::string_view kStandardOutputTarget = "-";
// The printer target that prints nothing: a run that only exports, or only shows the screen. A
// file of that name is "./none".
inline constexpr std::string_view kNoPrinterTarget = "none";

// The paper a "pdf:FILE" printer target lays its forms on: the continuous forms themselves, or
// a sheet the forms are scaled onto.
enum class PdfPaper { kFanfold, kLetter, kA4, kLegal };

// A file the report is appended to (created if missing).
struct PrinterFile {
  std::string path;
  bool operator==(const PrinterFile&) const = default;
};

// Standard output, "-".
struct StandardOutput {
  bool operator==(const StandardOutput&) const = default;
};

// "none": no printer at all: no file, no lock, no page count.
struct NoPrinter {
  bool operator==(const NoPrinter&) const = default;
};

// "|COMMAND": the report piped to /bin/sh -c COMMAND.
struct PrinterCommand {
  std::string command;
  bool operator==(const PrinterCommand&) const = default;
};

// "pdf:FILE": the report laid out as a PDF that replaces FILE, on `paper`, with the pale bands
// of computer paper behind the lines when `greenbar`.
struct PdfFile {
  std::string path;
  PdfPaper paper = PdfPaper::kFanfold;
  bool greenbar = false;
  bool operator==(const PdfFile&) const = default;
};

// The printer target. The export targets of the reports join here as kinds of their own, each
// read in parse_printer_target() and given its device by the runner's printer factory.
using PrinterTarget = std::variant<PrinterFile, StandardOutput, PrinterCommand, PdfFile, NoPrinter>;

// For std::visit over a target: one lambda a kind.
template <typename... Kind>
struct EachKind : Kind... {
  using Kind::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments (clang 14).
template <typename... Kind>
EachKind(Kind...) -> EachKind<Kind...>;

// The target `text` names: "-", "none", "|COMMAND", "pdf:FILE" with the PDF's `paper` and
// `greenbar`, else a file path. "|" and "pdf:" name a command and a file that are empty: the
// settings refuse them where they are read.
PrinterTarget parse_printer_target(std::string_view text, PdfPaper paper, bool greenbar);

// The target as the operator gave it, for messages: "-", "none", "|COMMAND", "pdf:FILE" or the
// path.
std::string printer_target_text(const PrinterTarget& target);

// The file a printer target writes into; empty when it writes none of its own (standard
// output, a printer command, none). For "pdf:FILE", FILE.
std::string printer_target_file(const PrinterTarget& target);

}  // namespace tv

#endif  // TALLYVANE_HOST_PRINTER_TARGET_H_
