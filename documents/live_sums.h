#ifndef TALLYVANE_DOCUMENTS_LIVE_SUMS_H_
#define TALLYVANE_DOCUMENTS_LIVE_SUMS_H_

// Which amounts of a report's table a workbook writes as formulas, so that a figure changed in
// the workbook moves the totals above it: a totals row's amounts add up the rows of its group,
// a variance row's the rows of its account. Learnt from the rows as they come, by their levels
// and kinds. A formula is given only where it gives, to the cent, the amount the report
// printed; everything else stays a value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documents/table_sink.h"

namespace tv {

// An amount held exactly in millionths of its unit.
using ExactAmount = __int128;

// The exact amount decimal text gives ("-1234.56", "0", "12"); nothing for a text that is no
// amount or is finer than a millionth or too large to hold.
std::optional<ExactAmount> parse_exact_amount(std::string_view text);

// The significant digits of an amount's decimal text: from its first digit other than 0 to its
// last ("12345678901233.99": 16, "1200": 2, "0.05": 1, "0": 0).
int significant_digits(std::string_view text);

// The name of a sheet's column, counted from 0: "A", ..., "Z", "AA".
std::string column_name(size_t column);

class LiveSums {
 public:
  // The rows of a table of `shape`. Without a kind column a totals row adds up every row of its
  // group, nested totals aside (SUBTOTAL); with one, the detail rows of its own kind (SUMIFS on
  // the kind and level columns), for the kinds lie interleaved account by account.
  explicit LiveSums(const TableShape& shape);

  // A sheet begins; its first row of data is `row` (counted from 0). A group that began on an
  // earlier sheet was cut by that sheet's end: its totals stay values.
  void start_sheet(uint32_t row);
  // Takes the row at `row` of the current sheet. formula(column) is then the formula (without
  // "=") of each amount of it that is live, empty for one written as a value.
  void take_row(uint32_t row, std::span<const std::string_view> cells, RowLevel level);
  const std::string& formula(size_t column) const { return formulas_[column]; }

 private:
  // The sums of one kind of rows within a group, an amount column each.
  struct KindSums {
    std::string kind;  // in capitals: the spreadsheet compares criteria without case
    std::vector<ExactAmount> sum;
    // Per column: an amount of a detail row went in; an amount that is not exact did.
    std::vector<uint8_t> counted;
    std::vector<uint8_t> inexact;
  };
  // The open group of a level of totals: the rows since that level's last totals block.
  struct Group {
    uint32_t first_row = 0;
    bool taken = false;  // a row went into it
    bool cut = false;    // it began on an earlier sheet
    std::vector<KindSums> kinds;
  };
  // A row of the account whose detail rows are coming.
  struct AccountRow {
    std::string kind;
    uint32_t row = 0;
    std::vector<std::optional<ExactAmount>> amounts;  // by amount column; none: not exact
  };

  void close_groups(int level, uint32_t row);
  KindSums& sums_of(Group& group, std::string_view kind);
  void add_into(Group& group, std::string_view kind, bool detail);
  void totals_formulas(int level, uint32_t row, std::string_view kind);
  void account_formulas(uint32_t row, std::string_view kind);
  void derived_formula(size_t column, const DerivedRow& rule,
                       std::span<const AccountRow* const> terms);
  void follow_account(std::span<const std::string_view> cells, std::string_view kind);
  void row_total_formula(uint32_t row);

  const TableSums roles_;  // as far as the columns named are there
  std::vector<size_t> amount_columns_;
  std::vector<std::string> names_;  // each column's name in a formula
  std::vector<std::string> formulas_;
  std::vector<std::optional<ExactAmount>> amounts_;  // of the row being taken, by column
  std::vector<uint8_t> inexact_;                     // its amounts not held exactly
  Group groups_[3];                                  // grand, company and center totals
  std::optional<RowLevel> last_level_;
  uint32_t block_row_ = 0;                // where the run of rows of last_level_ began
  std::vector<std::string> block_kinds_;  // the kinds that run has had
  std::string detail_word_;               // the level column's word on a detail row
  bool detail_word_known_ = false;
  std::string identity_;             // the cells before the kind column of the account
  std::vector<AccountRow> account_;  // its rows so far
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_LIVE_SUMS_H_
