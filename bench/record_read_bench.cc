// Reading Master file records field by field, as the reports do, against a plain scan of the same
// bytes.
//
// The reports read every record of the Master file twice (once in file order for the key
// table, once in key order for the report), 61 fields each. The counter
// "ratio_to_plain_scan" is the plain scan's time over the record read's time for the same
// records: 1 would mean reading fields costs no more than looking at every byte once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/number.h"
#include "bench/master_fields.h"
#include "host/file_system.h"
#include "records/record_file.h"
#include "tests/support/doubles.h"

namespace tv {
namespace {

using ledger::kMasterFileNumber;
constexpr int kMasterLength = ledger::kMasterRecordLength;
constexpr int kRecords = 20000;  // about 11.5 MB

const std::string& master_bytes() {
  static const std::string bytes = [] {
    std::string b;
    b.reserve(static_cast<size_t>(kRecords) * kMasterLength);
    for (int r = 1; r <= kRecords; ++r) b += generated_master_record(r);
    return b;
  }();
  return bytes;
}

// Processor seconds (the machine may be shared, so wall time would mislead).
double cpu_seconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Processor seconds per pass of the plain scan over the whole file: every byte looked at once,
// commas and carriage returns counted.
double plain_scan_seconds() {
  static const double seconds = [] {
    const std::string& bytes = master_bytes();
    constexpr int kPasses = 20;
    size_t count = 0;
    const double start = cpu_seconds();
    for (int pass = 0; pass < kPasses; ++pass) {
      for (const char c : bytes) count += static_cast<size_t>((c == ',') | (c == '\r'));
      benchmark::DoNotOptimize(count);
    }
    return (cpu_seconds() - start) / kPasses;
  }();
  return seconds;
}

void read_records(benchmark::State& state, const std::vector<int64_t>& order) {
  MemoryFileSystem fs;
  fs.put("GLMS86AB", master_bytes());
  RecordFiles files(fs);
  files.open(kMasterFileNumber, "GLMS86AB", kMasterLength);
  MasterFields m;
  plain_scan_seconds();  // measured before the timed loop
  double seconds = 0;
  for (auto _ : state) {
    const double start = cpu_seconds();
    for (const int64_t r : order)
      files.read(kMasterFileNumber, r, m.fields.data(), m.fields.size());
    seconds += cpu_seconds() - start;
    benchmark::DoNotOptimize(m.account.encumbrance[11]);
  }
  const double records =
      static_cast<double>(state.iterations()) * static_cast<double>(order.size());
  state.SetItemsProcessed(static_cast<int64_t>(records));
  state.SetBytesProcessed(static_cast<int64_t>(records) * kMasterLength);
  state.counters["records_per_s"] = benchmark::Counter(records, benchmark::Counter::kIsRate);
  state.counters["ratio_to_plain_scan"] =
      (plain_scan_seconds() * static_cast<double>(state.iterations())) / seconds;
}

void BM_ReadMasterInFileOrder(benchmark::State& state) {
  std::vector<int64_t> order(kRecords);
  std::iota(order.begin(), order.end(), 1);
  read_records(state, order);
}
BENCHMARK(BM_ReadMasterInFileOrder)->Unit(benchmark::kMillisecond);

// The report's second pass goes in key order, which jumps about the file.
void BM_ReadMasterInKeyOrder(benchmark::State& state) {
  std::vector<int64_t> order(kRecords);
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  read_records(state, order);
}
BENCHMARK(BM_ReadMasterInKeyOrder)->Unit(benchmark::kMillisecond);

void BM_PlainScan(benchmark::State& state) {
  const std::string& bytes = master_bytes();
  for (auto _ : state) {
    size_t count = 0;
    for (const char c : bytes) count += static_cast<size_t>((c == ',') | (c == '\r'));
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
  state.counters["records_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv

BENCHMARK_MAIN();
