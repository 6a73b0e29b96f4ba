// One twelve-month report line (127 columns: an account number and thirteen amounts) laid out
// under its compiled edit mask, against snprintf laying out the same values as doubles in the
// same widths. snprintf is the plain cost of the job: it rounds in binary and knows nothing of
// the overflow rule, so it is only a yardstick, never a substitute.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/number.h"
#include "framework/edit_mask.h"

namespace {

const char* const kAmounts[] = {"1878.5", "1890.49", "1957",   "2552.25", "2077",
                                "1957",   "3187.75", "1690",   "2413",    "-1744.5",
                                "1977",   "2165",    "25488.4"};
constexpr size_t kAmountCount = std::size(kAmounts);

std::string actual_mask_text() {
  return std::string(" Account ") + "/..../" + " Actual " + "#######" +
         " ####### ####### ####### ####### ####### ####### #######" +
         " ####### ####### ####### ####### ########";
}

// Lays out the line of `items` (the account number, then the amounts) under the 127-column
// mask, once per iteration.
void lay_out_line(benchmark::State& state, const std::vector<tv::MaskItem>& amounts) {
  const tv::EditMask mask(actual_mask_text());
  std::vector<tv::MaskItem> items;
  items.emplace_back("4030");
  items.insert(items.end(), amounts.begin(), amounts.end());
  std::string line;
  for (auto _ : state) {
    line.clear();
    mask.format(items.data(), items.size(), line);
    benchmark::DoNotOptimize(line.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(line.size());
}

// The amounts of the books, in whole cents.
std::vector<tv::Number> amounts() {
  std::vector<tv::Number> numbers;
  for (const char* a : kAmounts) numbers.push_back(tv::Number::parse(a));
  return numbers;
}

void BM_EditMaskLine(benchmark::State& state) {
  const std::vector<tv::Number> numbers = amounts();
  lay_out_line(state, std::vector<tv::MaskItem>(numbers.begin(), numbers.end()));
}
BENCHMARK(BM_EditMaskLine);

// The same line from a report's tallies, which hand the mask counts of cents.
void BM_EditMaskLineOfCents(benchmark::State& state) {
  std::vector<tv::MaskItem> items;
  for (const tv::Number& n : amounts()) {
    const tv::Number cents = tv::Number::scaled(n.coefficient(), n.exponent() + 2);
    items.push_back(tv::MaskItem::cents(cents.to_whole()));
  }
  lay_out_line(state, items);
}
BENCHMARK(BM_EditMaskLineOfCents);

// Amounts finer than cents, which take the general layout through Number::fixed_digits.
void BM_EditMaskLineFinerThanCents(benchmark::State& state) {
  std::vector<tv::Number> numbers = amounts();
  for (tv::Number& n : numbers) n += tv::Number::parse("0.001");
  lay_out_line(state, std::vector<tv::MaskItem>(numbers.begin(), numbers.end()));
}
BENCHMARK(BM_EditMaskLineFinerThanCents);

void BM_SnprintfLine(benchmark::State& state) {
  std::array<double, kAmountCount> values{};
  for (size_t i = 0; i < kAmountCount; ++i) values[i] = std::stod(kAmounts[i]);
  std::array<char, 256> line{};
  int length = 0;
  for (auto _ : state) {
    length = std::snprintf(
        line.data(), line.size(),
        " Account %-6.6s Actual %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f "
        "%7.0f %7.0f %8.0f",
        "4030", values[0], values[1], values[2], values[3], values[4], values[5], values[6],
        values[7], values[8], values[9], values[10], values[11], values[12]);
    benchmark::DoNotOptimize(line.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_SnprintfLine);

// Prints the usual table, then the edit mask's time per line as a multiple of snprintf's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        ns_per_line_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }

  void print_ratio() const {
    const auto mask = ns_per_line_.find("BM_EditMaskLine");
    const auto printf = ns_per_line_.find("BM_SnprintfLine");
    if (mask == ns_per_line_.end() || printf == ns_per_line_.end() || printf->second <= 0) return;
    std::printf("edit mask / snprintf time per 127-column line: %.2f\n",
                mask->second / printf->second);
  }

 private:
  std::map<std::string, double> ns_per_line_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio();
  benchmark::Shutdown();
  return 0;
}
