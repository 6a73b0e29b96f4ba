// The ways the sorted pass could fetch the Master file's records in key order, on a real file in
// the page cache: one read per record (what the pass does), the next few thousand records of
// the key order read in record-number order, and a read-only mapping of the file with its pages
// released every few hundred records (so that the pass's memory stays bounded) or kept.
//
// The key order of generated books jumps about the whole file, so records that follow each
// other in the key order are far apart on the disk: batching cannot merge reads, and a mapping
// pays a page fault for nearly every record once its pages are released. The counter
// "peak_rss_MB" is the process's peak so far; the benchmarks run in the order listed, the
// mapping kept whole last.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/master_fields.h"

namespace tv {
namespace {

constexpr int64_t kRecords = 200000;  // about 115 MB
constexpr int64_t kLength = ledger::kMasterRecordLength;
// What a random record read takes: the record and a little more (as the record reader does).
constexpr size_t kReadBytes = static_cast<size_t>(kLength) + 64;
constexpr size_t kBatch = 4096;

// The scratch Master file, written once and removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr ? tmp : "/tmp") + "/tv_sorted_read_XXXXXX";
    fd_ = ::mkstemp(path_.data());
    if (fd_ < 0) throw std::runtime_error("cannot make " + path_);
    std::string chunk;
    for (int64_t r = 1; r <= kRecords; ++r) {
      chunk += generated_master_record(r);
      if (chunk.size() >= (size_t{1} << 20) || r == kRecords) {
        if (::write(fd_, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
          throw std::runtime_error("cannot write " + path_);
        chunk.clear();
      }
    }
  }
  ~ScratchFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  int fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

const ScratchFile& scratch() {
  static const ScratchFile file;
  return file;
}

// Record numbers (0-based) in a key order that jumps about the file, as generated books have.
const std::vector<int64_t>& key_order() {
  static const std::vector<int64_t> order = [] {
    std::vector<int64_t> o(kRecords);
    std::iota(o.begin(), o.end(), 0);
    std::shuffle(o.begin(), o.end(), std::mt19937(5));
    return o;
  }();
  return order;
}

size_t read_at(int fd, int64_t offset, char* out, size_t n) {
  const ssize_t got = ::pread(fd, out, n, offset);
  if (got < 0) throw std::runtime_error("pread failed");
  return static_cast<size_t>(got);
}

void report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kRecords);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_ReadPerRecord(benchmark::State& state) {
  const int fd = scratch().fd();
  char buffer[kReadBytes];
  for (auto _ : state) {
    for (const int64_t r : key_order()) {
      benchmark::DoNotOptimize(read_at(fd, r * kLength, buffer, kReadBytes));
      benchmark::DoNotOptimize(buffer[kLength - 1]);
    }
  }
  report(state);
}
BENCHMARK(BM_ReadPerRecord)->Unit(benchmark::kMillisecond);

// The next kBatch records of the key order, read in record-number order; neighbours closer
// than a page are read together.
void BM_ReadBatched(benchmark::State& state) {
  const int fd = scratch().fd();
  std::vector<int64_t> batch;
  std::vector<char> staged(kBatch * kReadBytes + 4096);
  for (auto _ : state) {
    const std::vector<int64_t>& order = key_order();
    for (size_t b = 0; b < order.size(); b += kBatch) {
      batch.assign(order.begin() + static_cast<ptrdiff_t>(b),
                   order.begin() + static_cast<ptrdiff_t>(std::min(order.size(), b + kBatch)));
      std::sort(batch.begin(), batch.end());
      size_t i = 0;
      while (i < batch.size()) {
        size_t j = i + 1;
        while (j < batch.size() && (batch[j] - batch[i]) * kLength < 4096) ++j;
        const size_t span = static_cast<size_t>((batch[j - 1] - batch[i]) * kLength) + kReadBytes;
        benchmark::DoNotOptimize(read_at(fd, batch[i] * kLength, staged.data(), span));
        i = j;
      }
      benchmark::DoNotOptimize(staged[0]);
    }
  }
  report(state);
}
BENCHMARK(BM_ReadBatched)->Unit(benchmark::kMillisecond);

// A read-only mapping; every `release_every` records (0: never) its pages are given back.
void mapped(benchmark::State& state, int64_t release_every) {
  const size_t size = static_cast<size_t>(kRecords * kLength);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, scratch().fd(), 0);
  if (map == MAP_FAILED) {
    state.SkipWithError("mmap failed");
    return;
  }
  const char* bytes = static_cast<const char*>(map);
  char record[kLength];
  for (auto _ : state) {
    int64_t count = 0;
    for (const int64_t r : key_order()) {
      std::memcpy(record, bytes + r * kLength, kLength);
      benchmark::DoNotOptimize(record[kLength - 1]);
      if (release_every > 0 && ++count % release_every == 0) ::madvise(map, size, MADV_DONTNEED);
    }
  }
  report(state);
  ::munmap(map, size);
}

// A fault maps up to 64 KiB of the file around the record (the kernel's fault-around), so 512
// records may bring in 32 MB: about the most the pass can hold mapped within its memory goal.
void BM_MappedReleasedEvery512(benchmark::State& state) {
  mapped(state, 512);
}
BENCHMARK(BM_MappedReleasedEvery512)->Unit(benchmark::kMillisecond);

void BM_MappedKeptWhole(benchmark::State& state) {
  mapped(state, 0);
}
BENCHMARK(BM_MappedKeptWhole)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv

BENCHMARK_MAIN();
