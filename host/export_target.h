#ifndef TALLYVANE_HOST_EXPORT_TARGET_H_
#define TALLYVANE_HOST_EXPORT_TARGET_H_

// The export target as the operator gives it (--export, the settings file's export line): a
// workbook ("xlsx:FILE") or comma separated values ("csv:FILE"), or a FILE whose name's ending
// gives the format. Read once, where the settings are read; the sinks that write it are the
// documents' (documents/export_sink.h).

#include <optional>
#include <string>
#include <string_view>

#include "host/printer_target.h"

namespace tv {

// The export target that writes a workbook: "xlsx:" followed by the file's path.
inline constexpr std::string_view kXlsxExportPrefix = "xlsx:";
// The export target that writes comma separated values: "csv:" followed by the file's path.
inline constexpr std::string_view kCsvExportPrefix = "csv:";
// The endings of a file's name that give the format without a prefix, in any case.
inline constexpr std::string_view kXlsxExportEnding = ".xlsx";
inline constexpr std::string_view kCsvExportEnding = ".csv";
// The ways to give an export target, for messages that refuse one.
inline constexpr std::string_view kExportTargetForms = "FILE.xlsx, FILE.csv, xlsx:FILE or csv:FILE";

enum class TableFormat { kXlsx, kCsv };

// "xlsx:FILE" or "csv:FILE".
struct ExportTarget {
  TableFormat format = TableFormat::kXlsx;
  std::string path;
  // The paper the settings name (pdf_paper, --pdf-paper), on which a workbook's sheets print.
  PdfPaper paper = PdfPaper::kFanfold;
  bool operator==(const ExportTarget&) const = default;
};

// The export target `text` names: "xlsx:FILE" or "csv:FILE" with a FILE (the prefix in any
// case), or a FILE whose name ends in ".xlsx" or ".csv" (in any case), the format taken from
// the ending; nothing for any other text, a name without one of those endings included.
std::optional<ExportTarget> parse_export_target(std::string_view text);

// The ending of the last name of `path` from its last dot (".csv"); empty when it has none, a
// dot that starts the name (".csv", a hidden file) being no ending.
std::string_view name_ending(std::string_view path);

// The target as the operator gave it, for messages.
std::string export_target_text(const ExportTarget& target);

}  // namespace tv

#endif  // TALLYVANE_HOST_EXPORT_TARGET_H_
