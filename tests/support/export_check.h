#ifndef TALLYVANE_TESTS_SUPPORT_EXPORT_CHECK_H_
#define TALLYVANE_TESTS_SUPPORT_EXPORT_CHECK_H_

// Checks of a spreadsheet's export against its printed report: the figures the printer got, the
// sums of the totals rows, the levels.

#include <string>
#include <vector>

#include "tests/support/recording_table_sink.h"

namespace tv::test {

// The figures of the printed report's account and totals lines, in the order printed: the
// numbers at the end of every line that a row label (Plan, Encumb, Actual, Varian, YTD Var)
// leads, and of every line of numbers alone (the second line of a twelve-month totals row). A
// figure too wide for its field keeps its "%".
std::vector<std::string> printed_figures(const std::string& printer);

// Expects each exported amount, rounded to `decimals` places halves away from zero as the
// report rounds, to equal the printed figure in the same place (a figure too wide for its field
// is printed whole after a "%"), and as many of them.
void expect_rounds_to_printed(const std::vector<std::string>& exported,
                              const std::vector<std::string>& printed, int decimals);

// The columns of a spreadsheet's table ("Company", ..., "Row", the months, "Total", "Level").
inline constexpr size_t kRowKindColumn = 7;
inline constexpr size_t kFirstPeriodColumn = 8;

// Expects every totals row of a spreadsheet's table to hold, column by column, the exact sum of
// the rows of its kind one level down since the last totals row of its level and kind, and
// each row's "Level" cell to name its level.
void expect_totals_are_sums(const RecordingTableSink::Table& table);

}  // namespace tv::test

#endif  // TALLYVANE_TESTS_SUPPORT_EXPORT_CHECK_H_
