#ifndef TALLYVANE_DOCUMENTS_TABLE_SINK_H_
#define TALLYVANE_DOCUMENTS_TABLE_SINK_H_

// A report exported as a table beside its printed bytes: a workbook ("xlsx:FILE") or comma
// separated values ("csv:FILE"). The report hands over its rows as text in the books' character
// set and its amounts as exact decimal text; the sink lays them out in its format and puts the
// file in FILE's place only when the report is whole.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/byte_sink.h"

namespace tv {

// What a column holds: text in the books' character set; an amount as exact decimal text; a
// count (a record's number) as whole digits; a month or a day as an ISO date ("1986-01-01"),
// shown as the month ("Jan 1986") or the day ("1/14/1986"). A month's or day's cell that is no
// ISO date is the books' own text, kept as text.
enum class ColumnKind { kText, kAmount, kCount, kMonth, kDate };

// A day of the calendar, as a month or day column holds it.
struct CalendarDate {
  int year = 0;   // 1 to 9999
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last
  bool operator==(const CalendarDate&) const = default;
};

// Whether year, month and day name a day of the (proleptic Gregorian) calendar.
bool is_calendar_date(const CalendarDate& date);
// "YYYY-MM-DD".
void append_iso_date(const CalendarDate& date, std::string& out);
// The day an ISO date names ("1986-01-14"); nothing for any other text.
std::optional<CalendarDate> parse_iso_date(std::string_view text);

struct TableColumn {
  std::string heading;  // in the books' character set
  ColumnKind kind = ColumnKind::kText;
};

// One table of the export: the one table of a spreadsheet report, or one listing of the
// transaction report. A workbook gives each its own sheet (and further sheets, each with the
// header row, where one sheet's rows run out); comma separated values give each its own file.
// A detail row whose amounts are the sum of other rows of its account, each added or taken
// away: the variance is the encumbrance and the actual less the plan.
struct DerivedRow {
  struct Term {
    std::string kind;  // the row of the same account, by the kind its kind column names
    int sign = 1;      // +1 added, -1 taken away
  };
  std::string kind;
  std::vector<Term> terms;
};

// What the columns of a table mean beyond text and amounts, for a format that keeps the
// report's sums live (a workbook's formulas). Left unset, every amount is written as a value.
struct TableSums {
  // The column naming each row's kind ("Plan", "Actual"): a totals row adds up the detail rows
  // of its own kind, one account's rows share everything before it, and the columns up to it
  // say which row a row is. -1: no kinds, a totals row adds up every row of its group.
  int kind_column = -1;
  // The column naming each row's level in words ("Account", "Center").
  int level_column = -1;
  // The column of each row's total across the amount columns before it. -1: none.
  int total_column = -1;
  std::vector<DerivedRow> derived;
};

struct TableShape {
  std::string name;  // the sheet's name, or what tells the listing's rows apart; in ASCII
  std::vector<TableColumn> columns;
  int decimals = 2;  // the amounts are shown with this many decimals: 0 for whole units
  TableSums sums;
  // The columns that say which row a row is, kept in view when scrolling right; -1: those up to
  // the sums' kind column, or else the text columns before the first amount.
  int identity_columns = -1;
  // Where several tables share one file (comma separated values), each row begins with its
  // table's name in a column of this heading ("Listing"); empty: no such column. A workbook
  // tells its tables apart by their sheets.
  std::string name_heading = {};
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
  // What the export's reader must be told once finish() has written it (an amount a
  // spreadsheet program cannot hold to the cent), said on standard error; none by default.
  virtual std::vector<std::string> notes() const { return {}; }
  // The report was cut short: everything written is dropped and an earlier FILE stays as it
  // was. A sink destroyed without finish() discards.
  virtual void discard() noexcept = 0;
};

// Throws HostError when FILE exists and is not a regular file or a symbolic link to one (the
// export takes FILE's place, as a PDF does), or when it could not take FILE's place: its folder
// missing or not writable, or FILE another user's in a sticky folder. Called before the first
// question and again where the export's file takes its place.
void refuse_export_target(const std::string& path);

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_TABLE_SINK_H_
