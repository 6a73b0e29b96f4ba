// The export's fuzz target: the books' texts and amounts handed, row by row through the report's
// own export rows, to the CSV and the workbook sinks, which write real files in a scratch folder.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/code_page_437.h"
#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "documents/csv_sink.h"
#include "documents/table_sink.h"
#include "documents/xlsx_sink.h"
#include "framework/export_rows.h"
#include "fuzz/target_checks.h"
#include "fuzz/targets.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/workbook_parts.h"

namespace tv::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMostColumns = 16;
constexpr size_t kLayoutBytes = 6;
constexpr std::string_view kSheetPart = "xl/worksheets/sheet";

// The folder the exports of one fuzzing process go to, removed when the process ends. It is on
// the memory file system where there is one: the export flushes each file to its disk, and on a
// real disk the fuzzer would wait for that on every input.
class ExportFolder {
 public:
  ExportFolder() : path_(make_folder()) {}
  ~ExportFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ExportFolder(const ExportFolder&) = delete;
  ExportFolder& operator=(const ExportFolder&) = delete;

  const fs::path& path() const { return path_; }
  // What the folder holds, by name.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path_)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  void empty() const {
    for (const std::string& name : names()) fs::remove_all(name);
  }

 private:
  static fs::path make_folder() {
    constexpr const char* kMemory = "/dev/shm";
    std::error_code error;
    if (!fs::is_directory(kMemory, error)) return test::make_scratch_dir("tv-fuzz-export");
    std::string name = std::string(kMemory) + "/tv-fuzz-export-XXXXXX";
    require(::mkdtemp(name.data()) != nullptr, "no folder for the export");
    return name;
  }

  const fs::path path_;
};

// One table as the report hands it over, and the cells a reader of the export must find.
struct Table {
  TableShape shape;
  std::vector<std::vector<std::string>> cells;  // the header row first; as the export holds them
  std::vector<RowLevel> levels;                 // of the rows after the header row
};

// How an input lays its tables out (see targets.h).
struct Layout {
  explicit Layout(std::string_view data) : Layout(data, static_cast<uint8_t>(data[0])) {}
  Layout(std::string_view data, uint8_t flags)
      : workbook((flags & 1) != 0),
        decimals((flags >> 1) & 3),
        sheet_rows(((flags >> 3) & 7) == 0 ? XlsxSink::kSheetRows : 1 + ((flags >> 3) & 7)),
        columns((static_cast<uint8_t>(data[1]) & (kMostColumns - 1)) + 1),
        amounts(static_cast<uint8_t>(data[2])),
        cell_end(data.substr(3, 1)),
        row_end(data.substr(4, 1)),
        table_start(data[5]) {}

  const bool workbook;
  const int decimals;
  const uint32_t sheet_rows;
  const size_t columns;
  const uint8_t amounts;  // a bit a column, of the first eight
  const std::string_view cell_end;
  const std::string_view row_end;
  const char table_start;
};

std::string as_utf8(std::string_view books_text) {
  std::string utf8;
  append_cp437_as_utf8(utf8, books_text);
  return utf8;
}

// The records of an RFC 4180 text: fields separated by commas, each record ended by CR LF; a
// field holding a comma, a quote or a line break quoted, its quotes doubled. Throws
// BrokenInvariant where the text is not such.
std::vector<std::vector<std::string>> parse_csv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string>& record = records.emplace_back();
    for (;;) {
      std::string& field = record.emplace_back();
      if (i < text.size() && text[i] == '"') {
        for (++i;; ++i) {
          require(i < text.size(), "a quoted CSV field without its closing quote");
          if (text[i] == '"' && (i + 1 == text.size() || text[i + 1] != '"')) break;
          if (text[i] == '"') ++i;  // a doubled quote stands for one
          field += text[i];
        }
        ++i;
      } else {
        for (; i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n'; ++i) {
          require(text[i] != '"', "a quote in a CSV field that is not quoted");
          field += text[i];
        }
      }
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      require(text.substr(i).starts_with("\r\n"), "a CSV record not ended by CR LF");
      i += 2;
      break;
    }
  }
  return records;
}

// A text cell is the books' text in UTF-8, perhaps after an apostrophe that keeps a
// spreadsheet from reading it as a formula; an amount cell is its exact text.
bool cell_reads_back(std::string_view field, std::string_view expected, bool text) {
  return field == expected || (text && field.starts_with('\'') && field.substr(1) == expected);
}

void check_csv(const Table& table, const std::string& file) {
  const std::vector<std::vector<std::string>> records = parse_csv(test::read_file(file));
  require(records.size() == table.cells.size(), "the CSV file holds another count of rows");
  for (size_t r = 0; r < records.size(); ++r) {
    require(records[r].size() == table.shape.columns.size(),
            "CSV row " + std::to_string(r) + " has another count of fields");
    for (size_t c = 0; c < records[r].size(); ++c) {
      const bool text = r == 0 || table.shape.columns[c].kind == ColumnKind::kText;
      require(
          cell_reads_back(records[r][c], table.cells[r][c], text),
          "CSV row " + std::to_string(r) + ", field " + std::to_string(c) + " does not read back");
    }
  }
}

void check_workbook(const std::vector<Table>& tables, uint32_t sheet_rows,
                    const std::string& file) {
  const std::optional<test::WorkbookParts> parts = test::workbook_parts(test::read_file(file));
  require(parts.has_value(), "the workbook is not whole");
  size_t sheets = 0;
  for (const Table& table : tables) {
    const size_t rows = table.cells.size() - 1;
    sheets += std::max<size_t>(1, (rows + sheet_rows - 2) / (sheet_rows - 1));
  }
  const auto found = std::count_if(parts->begin(), parts->end(), [](const auto& part) {
    return part.first.starts_with(kSheetPart);
  });
  require(static_cast<size_t>(found) == sheets,
          "the workbook holds " + std::to_string(found) + " sheets, not " + std::to_string(sheets));
}

// Hands `tables` over through the report's export rows, the amounts as the numbers they read as.
void hand_over(TableSink& sink, std::vector<Table>& tables) {
  ExportRows rows(&sink);
  for (Table& table : tables) {
    rows.begin_table(table.shape);
    for (size_t r = 1; r < table.cells.size(); ++r) {
      std::vector<std::string>& cells = table.cells[r];
      for (size_t c = 0; c < cells.size(); ++c) {
        if (table.shape.columns[c].kind == ColumnKind::kText) {
          rows.text(cells[c]);
          cells[c] = as_utf8(cells[c]);
        } else if (cells[c].empty()) {
          rows.blank();
        } else {
          const Number amount = Number::parse(cells[c]);
          rows.amount(amount);
          cells[c].clear();
          append_exact_text(amount, cells[c]);
          require(Number::parse(cells[c]) == amount,
                  "the amount " + cells[c] + " does not read back as itself");
        }
      }
      rows.end_row(table.levels[r - 1]);
    }
    rows.end_table();
  }
}

// The tables of an input's rows, the headings in UTF-8.
std::vector<Table> read_tables(std::string_view text, const Layout& layout) {
  std::vector<Table> tables;
  for (std::string_view row : split(text, layout.row_end)) {
    if (tables.empty() || row.starts_with(layout.table_start)) {
      if (!tables.empty()) row.remove_prefix(1);
      Table& table = tables.emplace_back();
      table.shape.name = std::string(row);
      table.shape.decimals = layout.decimals;
      continue;
    }
    Table& table = tables.back();
    std::vector<std::string_view> cells = split(row, layout.cell_end);
    cells.resize(layout.columns);
    if (table.shape.columns.empty()) {
      for (size_t c = 0; c < layout.columns; ++c) {
        const bool amount = c < 8 && ((layout.amounts >> c) & 1) != 0;
        table.shape.columns.push_back(
            {std::string(cells[c]), amount ? ColumnKind::kAmount : ColumnKind::kText});
      }
      table.cells.emplace_back();
      for (const std::string_view heading : cells) table.cells.back().push_back(as_utf8(heading));
      continue;
    }
    table.cells.emplace_back(cells.begin(), cells.end());
    table.levels.push_back(static_cast<RowLevel>(row.size() % 4));
  }
  // A table without its headings is no table of a report.
  std::erase_if(tables, [](const Table& t) { return t.shape.columns.empty(); });
  return tables;
}

}  // namespace

void export_cells(std::string_view data) {
  if (data.size() < kLayoutBytes) return;
  const Layout layout(data);
  std::vector<Table> tables = read_tables(data.substr(kLayoutBytes), layout);
  if (tables.empty()) return;

  static const ExportFolder folder;
  folder.empty();
  const std::string path = (folder.path() / (layout.workbook ? "out.xlsx" : "out.csv")).string();
  // Comma separated values hold every table under the first one's header row: the tables of a
  // report share their columns.
  if (!layout.workbook) {
    for (Table& table : tables) {
      table.shape.columns = tables.front().shape.columns;
      table.cells.front() = tables.front().cells.front();
    }
  }
  std::unique_ptr<TableSink> sink;
  if (layout.workbook) {
    sink = std::make_unique<XlsxSink>(path, layout.sheet_rows);
  } else {
    sink = std::make_unique<CsvSink>(path);
  }
  std::vector<std::string> files;
  try {
    hand_over(*sink, tables);
    files = sink->finish();
  } catch (const HostError& e) {
    require(false, std::string("the export failed: ") + e.what());
  }
  std::vector<std::string> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  require(folder.names() == sorted, "the folder holds other files than the export's");
  if (layout.workbook) {
    require(files.size() == 1, "a workbook in more than one file");
    check_workbook(tables, layout.sheet_rows, files.front());
    return;
  }
  require(files.size() == 1, "the tables in more than one CSV file");
  Table all = tables.front();
  for (size_t t = 1; t < tables.size(); ++t) {
    all.cells.insert(all.cells.end(), tables[t].cells.begin() + 1, tables[t].cells.end());
  }
  check_csv(all, files.front());
}

}  // namespace tv::fuzz
