#include "framework/report_writer.h"

#include <utility>

#include "framework/report_texts.h"
#include "framework/run_state.h"

namespace tv {

ReportWriter::ReportWriter(Session& session) : out_(session.out), rows_(session.export_rows) {}

void ReportWriter::end_of_report() {
  out_.line(kEndOfReport);
  rows_.end_table();
}

void ReportWriter::begin_table(TableShape shape) {
  if (rows_.on()) rows_.begin_table(std::move(shape));
}

}  // namespace tv
