/*
 * Builds the sink an export target names: an XlsxSink for the xlsx format, otherwise a CsvSink,
 * each given the target's path and sharing.
 */
#include "documents/export_sink.h"

#include "documents/csv_sink.h"
#include "documents/xlsx_sink.h"

namespace tv {

std::unique_ptr<TableSink> make_table_sink(const ExportTarget& target, FileSharing sharing) {
  if (target.format == TableFormat::kXlsx) {
    // Only this sink also takes the sheet row limit and the target's paper.
    return std::make_unique<XlsxSink>(target.path, XlsxSink::kSheetRows, sharing, target.paper);
  }
  return std::make_unique<CsvSink>(target.path, sharing);
}

}  // namespace tv
