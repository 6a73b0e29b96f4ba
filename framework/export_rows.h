#ifndef TALLYVANE_FRAMEWORK_EXPORT_ROWS_H_
#define TALLYVANE_FRAMEWORK_EXPORT_ROWS_H_

// The report's side of an export (--export): the rows a report pass hands over beside the lines
// it prints, cell by cell, to the run's table sink. Without an export every call returns at
// once, and a report asks on() before it makes any text for a row.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "documents/table_sink.h"
#include "framework/tally.h"
#include "host/byte_sink.h"

namespace tv {

// The exact decimal text of an amount as an export cell holds it: a "-" for a negative amount,
// the integer digits ("0" when there are none) and, when the amount has a fraction, "." and its
// digits without trailing zeros; never an exponent ("-1234.5", "0", "120000000000000").
void append_exact_text(const Number& amount, std::string& out);
void append_exact_text(const Tally& amount, std::string& out);

class ExportRows {
 public:
  // No export: nothing is written anywhere.
  ExportRows() = default;
  // The rows go to `sink` (nothing when null); `sink` must outlive this.
  explicit ExportRows(TableSink* sink) : sink_(sink) {}
  ExportRows(const ExportRows&) = delete;
  ExportRows& operator=(const ExportRows&) = delete;

  // Whether the run exports: a report makes its rows only then.
  bool on() const { return sink_ != nullptr; }

  // Starts a table of the report (its header row written at once). A name the run has given a
  // table before gets "-2", "-3", ... after it: the same listing twice is two tables.
  void begin_table(TableShape shape);
  // The table's report came to its end ("End of Report"): the table is whole.
  void end_table();

  // The cells of the row being made, in the columns' order.
  void text(std::string_view cell);
  void amount(const Tally& cell);
  void amount(const Number& cell);
  void count(int64_t cell);
  // A month's or a day's cell: the date, or else the books' own text.
  void date(const CalendarDate& cell);
  void blank();
  // The row made so far is handed over at `level`; the next cell starts a new row.
  void end_row(RowLevel level);

  // What the printed document is, for the export's document properties.
  void describe(const DocumentInfo& info);

  // Every table begun was ended, and there was at least one: the export holds a whole report
  // and may take its file's place.
  bool report_whole() const { return tables_ended_ > 0 && !table_open_; }

 private:
  // The cell just appended to line_ ends here.
  void end_cell() { cell_ends_.push_back(line_.size()); }

  TableSink* const sink_ = nullptr;
  bool table_open_ = false;
  int tables_ended_ = 0;
  std::vector<std::string> names_;  // of the tables begun
  // The row being made: its cells one after another, and where each ends.
  std::string line_;
  std::vector<size_t> cell_ends_;
  std::vector<std::string_view> cells_;
};

}  // namespace tv

#endif  // TALLYVANE_FRAMEWORK_EXPORT_ROWS_H_
