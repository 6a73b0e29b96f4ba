#ifndef TALLYVANE_DOCUMENTS_CSV_SINK_H_
#define TALLYVANE_DOCUMENTS_CSV_SINK_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documents/table_sink.h"
#include "host/temp_file.h"

namespace tv {

// The "csv:FILE" export: comma separated values as a spreadsheet program reads them. Each line
// ends in CR LF; a field that holds a comma, a quote or a line break is put in quotes, its
// quotes doubled; text is UTF-8 without a byte-order mark, converted from the books' PC
// character set; a text that begins with '=', '+', '-', '@', a tab or a carriage return gets an
// apostrophe before it, so that a spreadsheet program takes it as text and never as a formula;
// an amount or a count is written as the exact decimal text the report gives, never changed; a
// month or a day as its ISO date ("1986-01-14"). The header row is the columns' headings. The
// run writes FILE and nothing else: several tables (the listings of a transaction report) come
// one after another under the first one's header row, their columns the same, each row begun
// with its table's name where the shape gives that column a heading. FILE is written
// to a temporary file in its folder and takes its place only at finish(); discard(), or a sink
// destroyed without finish(), leaves an earlier FILE as it was and nothing beside it.
class CsvSink final : public TableSink {
 public:
  explicit CsvSink(std::string path, FileSharing sharing = FileSharing::kUmask);
  ~CsvSink() override;
  CsvSink(const CsvSink&) = delete;
  CsvSink& operator=(const CsvSink&) = delete;

  void begin_table(const TableShape& shape) override;
  void add_row(std::span<const std::string_view> cells, RowLevel level) override;
  std::vector<std::string> finish() override;
  void discard() noexcept override;

 private:
  void write_line(std::span<const std::string_view> cells, bool header);
  void write_field(std::string_view cell, ColumnKind kind, bool header);

  const std::string path_;
  const FileSharing sharing_;  // the mode of the file made
  std::unique_ptr<TempFile> file_;
  std::vector<TableColumn> columns_;  // of the first table, which every table has
  std::string name_heading_;          // of the column of the tables' names, if any
  std::string table_name_;            // of the current table
  std::string line_;                  // the line being laid out, reused from row to row
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_CSV_SINK_H_
