#ifndef TALLYVANE_DOCUMENTS_EXPORT_SINK_H_
#define TALLYVANE_DOCUMENTS_EXPORT_SINK_H_

// The sink an export target names: the one place that knows every table format.

#include <memory>
#include <string_view>

#include "documents/table_sink.h"
#include "host/export_target.h"
#include "host/file_sharing.h"

namespace tv {

// True when `name` (a file's name without its folder) is one the export to `target` may give a
// further file of its own beside FILE: the CSV file of one of several listings
// ("FILE-JAN86-1.csv").
bool is_derived_export_name(const ExportTarget& target, std::string_view name);

// The sink that writes `target`, its files made with `sharing`. Nothing is made on disk before
// the first table begins.
std::unique_ptr<TableSink> make_table_sink(const ExportTarget& target,
                                           FileSharing sharing = FileSharing::kUmask);

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_EXPORT_SINK_H_
