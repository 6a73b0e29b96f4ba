#ifndef TALLYVANE_DOCUMENTS_EXPORT_SINK_H_
#define TALLYVANE_DOCUMENTS_EXPORT_SINK_H_

// The sink an export target names: the one place that knows every table format.

#include <memory>

#include "documents/table_sink.h"
#include "host/export_target.h"
#include "host/file_sharing.h"

namespace tv {

// The sink that writes `target`, its files made with `sharing`. Nothing is made on disk before
// the first table begins.
std::unique_ptr<TableSink> make_table_sink(const ExportTarget& target,
                                           FileSharing sharing = FileSharing::kUmask);

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_EXPORT_SINK_H_
