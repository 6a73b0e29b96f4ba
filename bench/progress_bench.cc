// The cost of the reports' progress messages against the cost of reading the Master file.
//
// A report writes one progress message (about 40 characters, at a fixed screen position) for
// every Master record it reads. The counter "ratio_to_reading" is the time of a million such
// messages over the time of reading a million 576-byte Master records (61 fields each) with
// the record files from a real file; the aim is below 0.1. Two displays are measured: the
// script mode (snapshots to /dev/null; the screen is only drawn at waits for input) and the
// terminal mode (curses on a pseudo-terminal, redrawn at most every 30 ms).
//
// TV_BENCH_RECORDS sets the count (default 1000000; the Master file takes 576 bytes each).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/number.h"
#include "bench/master_fields.h"
#include "host/console.h"
#include "host/file_system.h"
#include "host/screen.h"
#include "host/terminal.h"
#include "records/record_file.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using ledger::kMasterFileNumber;
constexpr int kMasterLength = ledger::kMasterRecordLength;
constexpr int kVariants = 97;  // distinct records, repeated through the file

int64_t record_count() {
  const char* text = std::getenv("TV_BENCH_RECORDS");
  const long long n = text != nullptr ? std::atoll(text) : 0;
  return n > 0 ? n : 1000000;
}

// The Master file in a temporary directory, made once.
class MasterFileOnDisk {
 public:
  MasterFileOnDisk() {
    char tmpl[] = "/tmp/tv-progress-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
    std::string block;
    for (int v = 0; v < kVariants; ++v) block += generated_master_record(v);
    std::ofstream out(dir_ / "GLMS86AB", std::ios::binary);
    const int64_t n = record_count();
    for (int64_t done = 0; done < n; done += kVariants) {
      const int64_t take = std::min<int64_t>(kVariants, n - done);
      out.write(block.data(), static_cast<std::streamsize>(take * kMasterLength));
    }
  }
  ~MasterFileOnDisk() { fs::remove_all(dir_); }
  MasterFileOnDisk(const MasterFileOnDisk&) = delete;
  MasterFileOnDisk& operator=(const MasterFileOnDisk&) = delete;
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

// Seconds for one pass over every record, the file already in the page cache.
double read_pass_seconds(const MasterFileOnDisk& master) {
  std::array<std::string, 8> drives{};
  drives[2] = master.dir();
  HostFileSystem host(drives);
  RecordFiles files(host);
  if (!files.open_if_found(kMasterFileNumber, "C:GLMS86AB", kMasterLength)) std::abort();
  MasterFields m;
  const int64_t n = record_count();
  const auto start = Clock::now();
  for (int64_t r = 1; r <= n; ++r)
    files.read(kMasterFileNumber, r, m.fields.data(), m.fields.size());
  const std::chrono::duration<double> took = Clock::now() - start;
  benchmark::DoNotOptimize(m.account.encumbrance[11]);
  files.close_all();
  return took.count();
}

MasterFileOnDisk& master() {
  static MasterFileOnDisk file;
  return file;
}

double reading_seconds() {
  static const double seconds = [] {
    read_pass_seconds(master());  // warms the page cache
    return read_pass_seconds(master());
  }();
  return seconds;
}

// Writes the run's progress messages at row 22, column 10; returns the seconds taken.
double write_progress(Terminal& terminal) {
  VirtualScreen screen;
  Console console(screen, terminal);
  std::string message = "Reading account 0000000 of center 1234  ";
  const int64_t n = record_count();
  const auto start = Clock::now();
  for (int64_t r = 0; r < n; ++r) {
    message[16 + r % 7] = static_cast<char>('0' + r % 10);
    screen.locate(21, 9);
    console.write(message);
  }
  terminal.before_input(screen);
  terminal.finish(screen);
  const std::chrono::duration<double> took = Clock::now() - start;
  return took.count();
}

void report(benchmark::State& state, double seconds) {
  state.SetIterationTime(seconds);
  state.counters["messages_per_s"] = static_cast<double>(record_count()) / seconds;
  state.counters["reading_s"] = reading_seconds();
  state.counters["ratio_to_reading"] = seconds / reading_seconds();
}

void BM_ReadMasterRecords(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = read_pass_seconds(master());
    state.SetIterationTime(seconds);
    state.counters["records_per_s"] = static_cast<double>(record_count()) / seconds;
  }
}

void BM_ProgressMessagesScriptMode(benchmark::State& state) {
  reading_seconds();
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (auto _ : state) {
    ScriptTerminal terminal(-1, null_fd);
    report(state, write_progress(terminal));
  }
  ::close(null_fd);
}

// The curses terminal on a pseudo-terminal of 80x25 whose output is read and dropped.
void BM_ProgressMessagesTerminalMode(benchmark::State& state) {
  reading_seconds();
  ::setenv("TERM", "xterm", 0);
  int master_fd = -1;
  int slave_fd = -1;
  winsize size{};
  size.ws_row = VirtualScreen::kRows;
  size.ws_col = VirtualScreen::kCols;
  if (::openpty(&master_fd, &slave_fd, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::thread drain([master_fd] {
    char buf[65536];
    while (::read(master_fd, buf, sizeof buf) > 0) {
    }
  });
  std::fflush(stdout);
  const int saved_in = ::dup(STDIN_FILENO);
  const int saved_out = ::dup(STDOUT_FILENO);
  ::dup2(slave_fd, STDIN_FILENO);
  ::dup2(slave_fd, STDOUT_FILENO);
  double seconds = 0;
  std::string error;
  try {
    auto terminal = make_curses_terminal();
    seconds = write_progress(*terminal);
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::fflush(stdout);
  ::dup2(saved_in, STDIN_FILENO);
  ::dup2(saved_out, STDOUT_FILENO);
  ::close(saved_in);
  ::close(saved_out);
  ::close(slave_fd);
  drain.join();
  ::close(master_fd);
  for (auto _ : state) {
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    report(state, seconds);
  }
}

BENCHMARK(BM_ReadMasterRecords)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressMessagesScriptMode)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressMessagesTerminalMode)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv

BENCHMARK_MAIN();
