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
// an amount is written as the exact decimal text the report gives, never changed. The header
// row is the columns' headings. One table is written to FILE; several tables (the listings of
// a transaction report) each to a file of their own, FILE with "-" and the table's name before
// its extension ("report.csv" and "JAN86 1" give "report-JAN86-1.csv"). Each file is written
// to a temporary file in FILE's folder and takes its place only at finish(); discard(), or a
// sink destroyed without finish(), leaves every earlier file as it was and nothing beside it.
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

  // The file a table named `name` is written to when the report has several tables: `path`
  // with "-" and the name, spelled safely for a file name, before its extension.
  static std::string table_file(const std::string& path, std::string_view name);
  // True when `name` (a file's name without its folder) is one table_file() may give for
  // `path`, whatever the table's name: "report-JAN86-1.csv" for "out/report.csv".
  static bool is_table_file_name(std::string_view path, std::string_view name);

 private:
  struct Table {
    std::string name;
    std::unique_ptr<TempFile> file;
  };

  void write_line(std::span<const std::string_view> cells, bool text_only);

  const std::string path_;
  const FileSharing sharing_;  // the mode of every file made
  std::vector<Table> tables_;
  std::vector<ColumnKind> kinds_;  // of the current table's columns
  std::string line_;               // the line being laid out, reused from row to row
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_CSV_SINK_H_
