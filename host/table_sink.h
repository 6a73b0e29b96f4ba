#ifndef TALLYVANE_HOST_TABLE_SINK_H_
#define TALLYVANE_HOST_TABLE_SINK_H_

// A report exported as a table beside its printed bytes: a workbook ("xlsx:FILE") or comma
// separated values ("csv:FILE"). The report hands over its rows as text in the books' character
// set and its amounts as exact decimal text; the sink lays them out in its format and puts the
// file in FILE's place only when the report is whole.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_sink.h"
#include "host/file_sharing.h"

namespace tv {

// The export target that writes a workbook: "xlsx:" followed by the file's path.
inline constexpr std::string_view kXlsxExportPrefix = "xlsx:";
// The export target that writes comma separated values: "csv:" followed by the file's path.
inline constexpr std::string_view kCsvExportPrefix = "csv:";
// The endings of a file's name that give the format without a prefix, in any case.
inline constexpr std::string_view kXlsxExportEnding = ".xlsx";
inline constexpr std::string_view kCsvExportEnding = ".csv";
// The ways to give an export target, for messages that refuse one.
inline constexpr std::string_view kExportTargetForms = "FILE.xlsx, FILE.csv, xlsx:FILE or csv:FILE";

enum class TableFormat { kXlsx, kCsv };

// "xlsx:FILE" or "csv:FILE".
struct ExportTarget {
  TableFormat format = TableFormat::kXlsx;
  std::string path;
  bool operator==(const ExportTarget&) const = default;
};

// What a column holds: text in the books' character set, or an amount as exact decimal text.
enum class ColumnKind { kText, kAmount };

struct TableColumn {
  std::string heading;  // in the books' character set
  ColumnKind kind = ColumnKind::kText;
};

// One table of the export: the one table of a spreadsheet report, or one listing of the
// transaction report. A workbook gives each its own sheet (and further sheets, each with the
// header row, where one sheet's rows run out); comma separated values give each its own file.
struct TableShape {
  std::string name;  // the sheet's name, or what tells the listing's file apart; in ASCII
  std::vector<TableColumn> columns;
  int decimals = 2;  // the amounts are shown with this many decimals: 0 for whole units
};

// Where a row stands in the report's outline: the rows of a level are grouped under the totals
// row of the level above that follows them.
enum class RowLevel { kGrandTotal = 0, kCompanyTotal = 1, kCenterTotal = 2, kDetail = 3 };

class TableSink {
 public:
  virtual ~TableSink() = default;
  // The document's properties (title, creator), where the format keeps them.
  virtual void describe(const DocumentInfo& info) { static_cast<void>(info); }
  // Starts a table; its header row is written at once.
  virtual void begin_table(const TableShape& shape) = 0;
  // One row of the current table: one cell a column, in the columns' order. An amount cell is
  // exact decimal text ("-1234.56", "0", "12") or empty for a blank cell.
  virtual void add_row(std::span<const std::string_view> cells, RowLevel level) = 0;
  // The report is whole: every table's file takes its place. Returns the files written.
  virtual std::vector<std::string> finish() = 0;
  // The report was cut short: everything written is dropped and an earlier FILE stays as it
  // was. A sink destroyed without finish() discards.
  virtual void discard() noexcept = 0;
};

// The export target `text` names: "xlsx:FILE" or "csv:FILE" with a FILE (the prefix in any
// case), or a FILE whose name ends in ".xlsx" or ".csv" (in any case), the format taken from
// the ending; nothing for any other text, a name without one of those endings included.
std::optional<ExportTarget> parse_export_target(std::string_view text);

// The ending of the last name of `path` from its last dot (".csv"); empty when it has none, a
// dot that starts the name (".csv", a hidden file) being no ending.
std::string_view name_ending(std::string_view path);

// True when `name` (a file's name without its folder) is one the export to `target` may give a
// further file of its own beside FILE: the CSV file of one of several listings
// ("FILE-JAN86-1.csv").
bool is_derived_export_name(const ExportTarget& target, std::string_view name);

// The target as the operator gave it, for messages.
std::string export_target_text(const ExportTarget& target);

// Throws HostError when FILE exists and is not a regular file or a symbolic link to one (the
// export takes FILE's place, as a PDF does), or when it could not take FILE's place: its folder
// missing or not writable, or FILE another user's in a sticky folder. Called before the first
// question and again where the export's file takes its place.
void refuse_export_target(const std::string& path);

// The sink that writes `target`, its files made with `sharing`. Nothing is made on disk before
// the first table begins.
std::unique_ptr<TableSink> make_table_sink(const ExportTarget& target,
                                           FileSharing sharing = FileSharing::kUmask);

}  // namespace tv

#endif  // TALLYVANE_HOST_TABLE_SINK_H_
