/*
 * Finishes a run's export after the printer has ended. A run with a status other than normal or
 * abnormal, or without a whole report, has its sink's files discarded. A sink that fails to
 * finish, whether from a host error or lack of memory, is discarded and turns the run into a host
 * failure.
 */
#include "runner/export_end.h"

#include <new>
#include <string>
#include <vector>

#include "base/error.h"

namespace tv {

int end_export(ExportParts& parts, int status, std::string_view program, std::string* written) {
  const bool whole = parts.report_whole && (status == kExitNormal || status == kExitAbnormal);
  if (!whole) {
    parts.sink.discard();
    return status;
  }
  std::vector<std::string> files;
  try {
    files = parts.sink.finish();
  } catch (const HostError& e) {
    parts.sink.discard();
    report_host_failure(program, e.what());
    return kExitHost;
  } catch (const std::bad_alloc&) {
    parts.sink.discard();
    report_host_failure(program, kOutOfMemory);
    return kExitHost;
  }
  // No finished files leave `*written` untouched.
  if (written != nullptr && !files.empty()) {
    *written = kExportWritten;
    for (size_t i = 0; i < files.size(); ++i) {
      if (i > 0) *written += ", ";
      *written += files[i];
    }
  }
  return status;
}

}  // namespace tv
