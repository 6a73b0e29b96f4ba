/*
 * A TableSink test double that records what an export receives. describe keeps the latest info,
 * begin_table opens a new table, and add_row copies its cells into the newest table, so add_row
 * needs a begin_table before it. finish and discard only count their calls, and finish returns the
 * table names as its file list. Tests read the recorded tables, the info and the two counters.
 */
#ifndef TALLYVANE_TESTS_SUPPORT_RECORDING_TABLE_SINK_H_
#define TALLYVANE_TESTS_SUPPORT_RECORDING_TABLE_SINK_H_

// The export's test double: keeps every table and row a report hands over, as the books' bytes,
// and how the export ended.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documents/table_sink.h"

namespace tv::test {

class RecordingTableSink : public TableSink {
 public:
  struct Row {
    std::vector<std::string> cells;
    RowLevel level = RowLevel::kDetail;
  };
  struct Table {
    TableShape shape;
    std::vector<Row> rows;
  };

  void describe(const DocumentInfo& info) override { info_ = info; }
  void begin_table(const TableShape& shape) override { tables_.push_back({shape, {}}); }
  void add_row(std::span<const std::string_view> cells, RowLevel level) override {
    Row row;
    // The cells are copied into owned strings, so recorded rows stay readable after the call
    // whatever the views pointed at.
    row.cells.assign(cells.begin(), cells.end());
    row.level = level;
    tables_.back().rows.push_back(std::move(row));
  }
  std::vector<std::string> finish() override {
    ++finished_;
    std::vector<std::string> files;
    // One entry per table, in the order the tables were begun; repeated names are kept.
    for (const Table& t : tables_) files.push_back(t.shape.name);
    return files;
  }
  void discard() noexcept override { ++discarded_; }

  const std::vector<Table>& tables() const { return tables_; }
  const DocumentInfo& info() const { return info_; }
  int finished() const { return finished_; }
  int discarded() const { return discarded_; }

 private:
  std::vector<Table> tables_;
  DocumentInfo info_;
  int finished_ = 0;
  int discarded_ = 0;
};

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_RECORDING_TABLE_SINK_H_
