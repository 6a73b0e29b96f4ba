#include "documents/table_sink.h"

#include "host/temp_file.h"

namespace tv {

void refuse_export_target(const std::string& path) {
  refuse_replaced_target(path, "the export");
  refuse_unreplaceable_target(path, "the export");
}

}  // namespace tv
