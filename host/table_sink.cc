/*
 * Converts between an export option's text and an ExportTarget, and builds the sink that writes
 * the exported table. The leading prefix picks the format and the rest is the path.
 * make_table_sink turns a target into an XLSX or CSV sink.
 */
#include "host/table_sink.h"

#include "host/csv_sink.h"
#include "host/temp_file.h"
#include "host/xlsx_sink.h"

namespace tv {

std::optional<ExportTarget> parse_export_target(std::string_view text) {
  for (const auto& [prefix, format] : {std::pair{kXlsxExportPrefix, TableFormat::kXlsx},
                                       std::pair{kCsvExportPrefix, TableFormat::kCsv}}) {
    // Text that is only a prefix, with no path after it, matches neither format and yields
    // nothing.
    if (text.starts_with(prefix) && text.size() > prefix.size()) {
      return ExportTarget{format, std::string(text.substr(prefix.size()))};
    }
  }
  return std::nullopt;
}

std::string export_target_text(const ExportTarget& target) {
  const std::string_view prefix =
      target.format == TableFormat::kXlsx ? kXlsxExportPrefix : kCsvExportPrefix;
  return std::string(prefix) + target.path;
}

void refuse_export_target(const std::string& path) {
  refuse_replaced_target(path, "the export");
}

std::unique_ptr<TableSink> make_table_sink(const ExportTarget& target, FileSharing sharing) {
  // Every format other than XLSX gets the CSV sink.
  if (target.format == TableFormat::kXlsx) {
    return std::make_unique<XlsxSink>(target.path, XlsxSink::kSheetRows, sharing);
  }
  return std::make_unique<CsvSink>(target.path, sharing);
}

}  // namespace tv
