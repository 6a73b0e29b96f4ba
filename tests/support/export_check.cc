#include "tests/support/export_check.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <sstream>

#include "base/number.h"

namespace tv::test {
namespace {

// A figure: digits with a sign and a point, or "%" and the plain number text of a value too
// wide for its field (its sign position a space when it is not negative).
#define TV_FIGURE R"((?:% ?)?-?\d[\d.]*)"
const std::regex kLabelledLine(R"((Plan|Encumbr?|Actual|Varian|YTD Var) *()" TV_FIGURE
                               R"((?: +)" TV_FIGURE R"()*) *$)");
const std::regex kNumbersLine(R"(^ +()" TV_FIGURE R"((?: +)" TV_FIGURE R"()*) *$)");
#undef TV_FIGURE

// The figures of a run of them; "% 12" is one figure.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) {
    if (!out.empty() && out.back() == "%") {
      out.back() += w;
    } else {
      out.push_back(w);
    }
  }
  return out;
}

Number value_of(const std::string& cell) {
  return Number::parse(cell);
}

constexpr std::array<std::string_view, 4> kLevelNames = {"Grand", "Company", "Center", "Account"};

}  // namespace

std::vector<std::string> printed_figures(const std::string& printer) {
  std::vector<std::string> figures;
  std::istringstream in(printer);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_search(line, m, kLabelledLine) || std::regex_search(line, m, kNumbersLine)) {
      for (std::string& w : words(m[m.size() - 1].str())) figures.push_back(std::move(w));
    }
  }
  return figures;
}

void expect_rounds_to_printed(const std::vector<std::string>& exported,
                              const std::vector<std::string>& printed, int decimals) {
  ASSERT_EQ(exported.size(), printed.size());
  for (size_t i = 0; i < exported.size(); ++i) {
    const std::string& shown = printed[i];
    // A value too wide for its field is printed whole after its "%".
    const bool too_wide = shown[0] == '%';
    const Number value = value_of(exported[i]);
    EXPECT_EQ(too_wide ? value : value.round_to(decimals),
              Number::parse(too_wide ? shown.substr(1) : shown))
        << "figure " << i << ": exported " << exported[i] << ", printed " << shown;
  }
}

void expect_totals_are_sums(const RecordingTableSink::Table& table) {
  const size_t columns = table.shape.columns.size();
  const size_t last_amount = columns - 1;  // the "Level" column follows the amounts
  // The sums so far of each level's rows, by row kind, not yet closed by a totals row.
  std::array<std::map<std::string, std::vector<Number>>, 4> open;
  for (const RecordingTableSink::Row& row : table.rows) {
    ASSERT_EQ(row.cells.size(), columns);
    const auto level = static_cast<size_t>(row.level);
    EXPECT_EQ(row.cells.back(), kLevelNames[level]);
    const std::string& kind = row.cells[kRowKindColumn];
    if (row.level != RowLevel::kDetail) {
      std::vector<Number>& below = open[level + 1][kind];
      below.resize(last_amount - kFirstPeriodColumn);
      for (size_t c = kFirstPeriodColumn; c < last_amount; ++c) {
        if (row.cells[c].empty()) continue;  // a row with no total
        EXPECT_EQ(value_of(row.cells[c]), below[c - kFirstPeriodColumn])
            << kLevelNames[level] << " " << kind << ", column " << table.shape.columns[c].heading;
      }
      below.clear();
    }
    std::vector<Number>& sums = open[level][kind];
    sums.resize(last_amount - kFirstPeriodColumn);
    for (size_t c = kFirstPeriodColumn; c < last_amount; ++c) {
      sums[c - kFirstPeriodColumn] += value_of(row.cells[c]);
    }
  }
  for (size_t level = 1; level < open.size(); ++level) {
    for (const auto& [kind, sums] : open[level]) {
      for (const Number& n : sums) {
        EXPECT_TRUE(n.is_zero()) << kLevelNames[level] << " " << kind << " rows left unclosed";
      }
    }
  }
}

}  // namespace tv::test
