#include "tests/support/export_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

// The little-endian number of `size` bytes at `at`.
uint32_t little_endian(std::string_view bytes, size_t at, size_t size) {
  uint32_t n = 0;
  for (size_t i = size; i-- > 0;) n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
  return n;
}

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

std::optional<WorkbookParts> workbook_parts(std::string_view zip) {
  constexpr size_t kEndRecord = 22;  // without a comment
  constexpr size_t kDirectoryEntry = 46;
  constexpr size_t kLocalHeader = 30;
  constexpr std::string_view kTimedPart = "docProps/core.xml";
  if (zip.size() < kEndRecord || !zip.substr(zip.size() - kEndRecord).starts_with("PK\5\6")) {
    return std::nullopt;
  }
  const size_t end = zip.size() - kEndRecord;
  const uint32_t entries = little_endian(zip, end + 10, 2);
  const size_t directory = little_endian(zip, end + 16, 4);
  if (directory > end) return std::nullopt;
  WorkbookParts parts;
  for (size_t i = 0, at = directory; i < entries; ++i) {
    if (at + kDirectoryEntry > end || !zip.substr(at).starts_with("PK\1\2")) return std::nullopt;
    const size_t name_size = little_endian(zip, at + 28, 2);
    const size_t local = little_endian(zip, at + 42, 4);
    if (at + kDirectoryEntry + name_size > end || local + kLocalHeader > directory ||
        !zip.substr(local).starts_with("PK\3\4")) {
      return std::nullopt;
    }
    // The part's own header and its compressed bytes, before the directory.
    const size_t data = local + kLocalHeader + little_endian(zip, local + 26, 2) +
                        little_endian(zip, local + 28, 2);
    if (data + little_endian(zip, at + 20, 4) > directory) return std::nullopt;
    const std::string name(zip.substr(at + kDirectoryEntry, name_size));
    parts[name] = {name == kTimedPart ? 0 : little_endian(zip, at + 16, 4),
                   little_endian(zip, at + 24, 4)};
    at += kDirectoryEntry + name_size + little_endian(zip, at + 30, 2) +
          little_endian(zip, at + 32, 2);
  }
  return parts;
}

}  // namespace tv::test
