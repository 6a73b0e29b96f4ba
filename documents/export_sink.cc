#include "documents/export_sink.h"

#include "documents/csv_sink.h"
#include "documents/xlsx_sink.h"

namespace tv {

bool is_derived_export_name(const ExportTarget& target, std::string_view name) {
  return target.format == TableFormat::kCsv && CsvSink::is_table_file_name(target.path, name);
}

std::unique_ptr<TableSink> make_table_sink(const ExportTarget& target, FileSharing sharing) {
  if (target.format == TableFormat::kXlsx) {
    return std::make_unique<XlsxSink>(target.path, XlsxSink::kSheetRows, sharing, target.paper);
  }
  return std::make_unique<CsvSink>(target.path, sharing);
}

}  // namespace tv
