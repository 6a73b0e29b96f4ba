#ifndef TALLYVANE_DOCUMENTS_XLSX_SINK_H_
#define TALLYVANE_DOCUMENTS_XLSX_SINK_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documents/live_sums.h"
#include "documents/table_sink.h"
#include "documents/xlsx_look.h"
#include "documents/xlsx_temp_files.h"
#include "host/temp_file.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tv {

// The "xlsx:FILE" export: a workbook with one sheet a table. Each sheet starts with the
// columns' headings in bold (a number's right-aligned), frozen in place with the columns that
// say which row a row is, and under an autofilter that takes in every row; amounts are numbers
// shown with the table's decimals, counts whole numbers, months and days date cells (a month or
// day that is no date stays text), text is converted from the books' PC character set, and each
// column is as wide as its longest cell. Totals rows are bold under a rule (xlsx_look.h), and
// their amounts, like a variance's, are formulas with the printed amount as their value where
// the table's roles allow (live_sums.h). The rows are grouped as an outline by their level
// (summary rows below their detail), so that collapsing it leaves the center, company or grand
// totals alone. Each sheet prints landscape, one page wide, the header row on every page, the
// title, books, run date and page numbers in its page header and footer. A table longer than a
// sheet goes on in further sheets ("NAME (2)", ...), each with the header row. Every text is a
// string cell, never a formula.
// The rows are written out as they come (the library's constant-memory mode) to temporary files
// without names in FILE's folder whose every write is checked (xlsx_temp_files.h), and the
// workbook itself goes to a temporary file in FILE's folder, checked whole (zip_check.h) before
// it takes FILE's place at finish(). discard(), a failed write, a signal while the workbook is
// packed, or a sink destroyed without finish() leaves an earlier FILE as it was and nothing
// beside it. Every failure throws HostError naming FILE and the reason ("File too large").
class XlsxSink final : public TableSink {
 public:
  // The rows of one sheet, its header row included.
  static constexpr uint32_t kSheetRows = 1048576;

  // `sheet_rows` is lowered only by tests, to see a table go on in a further sheet.
  // The sheets print on `paper`.
  explicit XlsxSink(std::string path, uint32_t sheet_rows = kSheetRows,
                    FileSharing sharing = FileSharing::kUmask, PdfPaper paper = PdfPaper::kFanfold);
  ~XlsxSink() override;
  XlsxSink(const XlsxSink&) = delete;
  XlsxSink& operator=(const XlsxSink&) = delete;

  void describe(const DocumentInfo& info) override { info_ = info; }
  void begin_table(const TableShape& shape) override;
  void add_row(std::span<const std::string_view> cells, RowLevel level) override;
  std::vector<std::string> finish() override;
  void discard() noexcept override;
  // When an amount has more than 15 significant digits: how many, and that spreadsheet
  // programs round them.
  std::vector<std::string> notes() const override;

  // A sheet's name that a spreadsheet program takes: `name` without the characters a sheet's
  // name cannot hold, with " (PART)" for the PART-th sheet of a table from the second on, at
  // most 31 characters.
  static std::string sheet_name(std::string_view name, int part);

 private:
  void open();
  void start_sheet();
  void end_sheet();
  // The columns kept in view when scrolling right: those up to the row's kind, or else the
  // text columns before the first amount.
  uint16_t frozen_columns() const;
  void write_cells(std::span<const std::string_view> cells, RowLevel level);
  void write_amount(size_t col, std::string_view cell, lxw_format* format);
  void write_count(size_t col, std::string_view cell, lxw_format* format);
  // Calls the library with its temporary files this sink's and its own words unsaid.
  template <typename Call>
  auto in_library(Call call);
  // Packs the workbook into its temporary file: the library's one long call.
  void pack();
  // Throws HostError when the finished workbook is not a whole zip archive with every sheet.
  void check_whole() const;
  // Throws HostError when a temporary file failed, or a signal stopped them.
  void check_temp_files() const;
  void check(int error, std::string_view doing) const;
  [[noreturn]] void fail(std::string_view why) const;

  const std::string path_;
  const uint32_t sheet_rows_;
  const FileSharing sharing_;  // the mode of the workbook made
  const PdfPaper paper_;
  DocumentInfo info_;
  std::unique_ptr<TempFile> file_;
  std::unique_ptr<XlsxTempFiles> temp_files_;  // made with the workbook, dropped after it
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  std::unique_ptr<XlsxStyles> styles_;  // made with the workbook
  std::vector<lxw_worksheet*> sheets_;  // every sheet of the workbook, for discard()
  std::set<std::string> sheet_names_;   // in capitals: sheet names differ in more than case
  TableShape shape_;
  std::unique_ptr<LiveSums> live_;      // the current table's formulas
  std::vector<uint8_t> after_amount_;   // a text column with an amount column at its left
  std::optional<RowLevel> last_level_;  // of the row before, on the current sheet
  size_t rounded_ = 0;                  // amounts of more than 15 significant digits
  int part_ = 0;                        // the current sheet's number within its table
  uint32_t row_ = 0;                    // the next row of the current sheet
  std::vector<size_t> widths_;          // the widest cell of each column on the current sheet
  std::string text_;                    // a cell's text in UTF-8, reused from cell to cell
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_XLSX_SINK_H_
