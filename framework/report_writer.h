#ifndef TALLYVANE_FRAMEWORK_REPORT_WRITER_H_
#define TALLYVANE_FRAMEWORK_REPORT_WRITER_H_

// What every report's writer shares. A report hands each of its blocks (an account's rows, a
// totals block, a transaction) to its writer once; the writer has the report's page layout
// print the block's lines and, when the run exports (--export), makes the block's rows from the
// same values. The report never sees the export: its table begins with the writer and is whole
// at the report's end.

#include <string>
#include <string_view>

#include "documents/table_sink.h"
#include "framework/export_rows.h"
#include "framework/output.h"

namespace tv {

struct Session;

class ReportWriter {
 public:
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // "End of Report" on the report's output; the export's table is whole.
  void end_of_report();

 protected:
  // Writes to the session's output and its export rows, which must outlive the writer.
  explicit ReportWriter(Session& session);
  ~ReportWriter() = default;

  // The words of the export's rows that every report shares: a totals row's ("Center totals")
  // and the level column's ("Center") of a totals `level`.
  static std::string_view totals_words(RowLevel level);
  static std::string_view level_word(RowLevel level);

  // Names the printed document and its export by `title` (the books' report title otherwise);
  // the reports of one run each add their own title once, "; " between them.
  void name_document(std::string_view title);

  // The export's rows: a writer makes a block's rows only when exporting().
  ExportRows& rows() { return rows_; }
  bool exporting() const { return rows_.on(); }
  // The report's table in the export, its header row written; nothing without an export.
  void begin_table(TableShape shape);

 private:
  Output& out_;
  ExportRows& rows_;
  std::string& document_title_;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_REPORT_WRITER_H_
