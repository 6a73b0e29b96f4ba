// The export's writers: a twelve-month report's rows (six text columns and thirteen amounts)
// written through the workbook and the CSV sink into a file, finish included (the workbook's
// compression, the rename). The workbook is counted in cells a second, the CSV in bytes a
// second; the plain cost of the same job is the CSV's bytes written to a file with fwrite.
// The peak resident memory of the process so far is shown beside. The rates are of CPU time:
// the machines that run this are shared.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/export_sink.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTextColumns = 6;
constexpr int kAmountColumns = 13;
constexpr int kColumns = kTextColumns + kAmountColumns;

tv::TableShape spread_shape() {
  tv::TableShape shape{"Budget", {}, 0, {}};
  for (const char* heading : {"Company", "Name", "Center", "Account", "Description", "Kind"}) {
    shape.columns.push_back({heading, tv::ColumnKind::kText});
  }
  for (int m = 1; m <= kAmountColumns; ++m) {
    std::string heading(1, 'P');
    heading += std::to_string(m);
    shape.columns.push_back({heading, tv::ColumnKind::kAmount});
  }
  return shape;
}

// The cells of row `i`: an account's plan, encumbrance, actual or variance row.
std::array<std::string, kColumns> row_cells(int i) {
  std::array<std::string, kColumns> cells{"01",
                                          "Main company",
                                          std::to_string(100 + i / 500),
                                          std::to_string(4000 + i % 500),
                                          "Office supplies \x82",
                                          "Actual"};
  for (int m = 0; m < kAmountColumns; ++m) {
    cells[kTextColumns + m] = std::to_string((i * 37 + m * 1301) % 250000 - 20000) + "." +
                              std::to_string(10 + (i + m) % 90);
  }
  return cells;
}

double peak_rss_mb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (fs::temp_directory_path() / "tv-table-bench-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    path_ = name;
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A thousand different rows, made once and taken in turn, so that the sinks' own work is what is
// measured and the rows themselves add little to the peak memory.
constexpr int kPool = 1000;
const std::vector<std::array<std::string, kColumns>>& pool() {
  static const std::vector<std::array<std::string, kColumns>> made = [] {
    std::vector<std::array<std::string, kColumns>> rows;
    for (int i = 0; i < kPool; ++i) rows.push_back(row_cells(i));
    return rows;
  }();
  return made;
}

void export_rows(benchmark::State& state, tv::TableFormat format, const char* file) {
  const int count = static_cast<int>(state.range(0));
  const auto& table = pool();
  const tv::TableShape shape = spread_shape();
  ScratchFolder folder;
  const fs::path path = folder.path() / file;
  for (auto _ : state) {
    auto sink = tv::make_table_sink({format, path.string()});
    sink->begin_table(shape);
    std::array<std::string_view, kColumns> cells;
    for (int i = 0; i < count; ++i) {
      for (int c = 0; c < kColumns; ++c) cells[c] = table[i % kPool][c];
      sink->add_row(cells, i % 4 == 3 ? tv::RowLevel::kCenterTotal : tv::RowLevel::kDetail);
    }
    sink->finish();
  }
  const auto file_bytes = static_cast<double>(fs::file_size(path));
  state.SetItemsProcessed(state.iterations() * count * kColumns);
  if (format == tv::TableFormat::kCsv) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file_bytes));
  }
  state.counters["file_mb"] = file_bytes / 1e6;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

void BM_XlsxCells(benchmark::State& state) {
  export_rows(state, tv::TableFormat::kXlsx, "r.xlsx");
}
BENCHMARK(BM_XlsxCells)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CsvBytes(benchmark::State& state) {
  export_rows(state, tv::TableFormat::kCsv, "r.csv");
}
BENCHMARK(BM_CsvBytes)->Arg(100000)->Unit(benchmark::kMillisecond);

// The yardstick: the same CSV text, laid out beforehand, written with fwrite.
void BM_PlainWriteOfTheCsvBytes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < kColumns; ++c) {
      if (c > 0) text += ',';
      text += pool()[i % kPool][c];
    }
    text += "\r\n";
  }
  ScratchFolder folder;
  const std::string path = (folder.path() / "plain.csv").string();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainWriteOfTheCsvBytes)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
