// Host failures as a sweep: whole runs of the programs' test copies on a host that fails its Nth
// call to the file system, the printer or the terminal (tests/support/fault_injection.h), for
// every N up to a bound and then a spread sample of the rest, and for each kind of failure
// (EIO, ENOSPC, EINTR, a short count). One clean run of each scenario first counts the calls and
// keeps what a good run leaves. Every failing run must still end as the programs promise: exit
// status 0 to 3, a host failure with its one-line message, the trap with its report, the books
// byte for byte as they were (the password file with its old or its new record whole), the
// earlier report or PDF kept, no temporary file left, nothing reported by the sanitizers; and
// an EINTR with no signal behind it changes nothing at all.
//
// TV_FAULT_SWEEP_LIMIT lifts the number of runs per scenario and kind (0: every call);
// TV_FAULT_SWEEP_SHOW=1 prints each run: the kind, N, the call failed, the status, the message.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "tests/support/fault_injection.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/workbook_parts.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Runs per scenario and kind when TV_FAULT_SWEEP_LIMIT does not say: the first calls one by one
// (start-up, the books opening, the printer opening), then a sample spread over the rest.
constexpr long kDefaultRunsPerKind = 48;
constexpr int kPollMs = 2;
constexpr int kPollLimit = 30000;  // 60 s: a hung run is killed and fails the sweep

const std::vector<std::string> kBooksNames = {"SOFFSET",  "TLYPASS",  "GCTL86AB",
                                              "GLMS86AB", "JAN86AB1", "FEB86AB1"};
constexpr const char* kPrinterFile = "out.prn";
constexpr const char* kPdfFile = "out.pdf";
constexpr const char* kCommandOutput = "piped.prn";
constexpr const char* kCsvFile = "out.csv";
constexpr const char* kWorkbookFile = "out.xlsx";
constexpr const char* kAnswersFile = "month-end.answers";
constexpr std::string_view kEarlierReport = "LAST WEEK'S REPORT\r\n\f";
// What the export file held before the run: it is kept, or replaced by a whole export.
constexpr std::string_view kEarlierExport = "LAST MONTH'S EXPORT\r\n";
constexpr std::string_view kTrapReportText = " has occurred in line no. ";
const std::vector<std::string> kSanitizerWords = {"Sanitizer", "runtime error"};

constexpr std::string_view kSpread12Report = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";
constexpr std::string_view kSpread3Report = "\rAB\r86\r3\r7\r\r1\r1\rA\rY\r\r";
constexpr std::string_view kTransprtReport = "\r\rAB\r86\r3\r7\r\r1\r7\r1\rY\rN\r\rE\r";
// Gate on: RENEW with ALICE's password, the new password BLUE7, then the report.
constexpr std::string_view kRenewAndReport = "RENEWOPEN1BLUE7AB\r\r86\r3\r7\r\r1\rA\rY\r\r";
// Gate on: the month-end job's answers, ALICE's password among them (a file only its owner
// may read).
constexpr std::string_view kMonthEndAnswers =
    "# spread12, the twelve-month report\npassword = OPEN1\nsystem = AB\nyear = 86\n"
    "date = 03/07/86\nreport = all\nbalances = all\ntype = full\n";

enum class Printer { kFile, kStandardOutput, kCommand, kPdf };
enum class Export { kNone, kCsv, kWorkbook };

struct Scenario {
  const char* name;
  const char* program;
  Printer printer;
  std::string keys;
  bool password_gate = false;
  Export export_to = Export::kNone;
  std::string answers{};  // not empty: an unattended run, these the answers file's lines
};

void PrintTo(const Scenario& s, std::ostream* os) {
  *os << s.name;
}

std::vector<Scenario> scenarios() {
  return {
      {"Spread12ToAPrinterFileHoldingAnEarlierReport", "spread12", Printer::kFile,
       std::string(kSpread12Report)},
      {"Spread3ToAPrinterFile", "spread3", Printer::kFile, std::string(kSpread3Report)},
      {"TransprtToAPrinterFile", "transprt", Printer::kFile, std::string(kTransprtReport)},
      {"PasswordChangeThenSpread12", "spread12", Printer::kFile, std::string(kRenewAndReport),
       true},
      {"Spread3AsAPdfOverAnEarlierPdf", "spread3", Printer::kPdf, std::string(kSpread3Report)},
      {"Spread12ToStandardOutput", "spread12", Printer::kStandardOutput,
       std::string(kSpread12Report)},
      {"TransprtToAPrinterCommand", "transprt", Printer::kCommand, std::string(kTransprtReport)},
      {"Spread12WithACsvExportOverAnEarlierOne", "spread12", Printer::kFile,
       std::string(kSpread12Report), false, Export::kCsv},
      {"Spread3WithAWorkbookExportOverAnEarlierOne", "spread3", Printer::kFile,
       std::string(kSpread3Report), false, Export::kWorkbook},
      {"Spread12UnattendedWithAnAnswersFile", "spread12", Printer::kFile, "", true, Export::kNone,
       std::string(kMonthEndAnswers)},
  };
}

using test::read_file;

void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::string export_file(const Scenario& s) {
  return s.export_to == Export::kCsv ? kCsvFile : kWorkbookFile;
}

// What one run left behind.
struct Outcome {
  int status = -1;      // 1000 + the signal when one ended it
  std::string screen;   // standard output
  std::string errors;   // standard error
  std::string printed;  // the printer's bytes (after the earlier report, for a printer file)
  std::string pdf;
  std::string exported;  // the export file
  std::map<std::string, std::string> books;
  std::set<std::string> names;         // the run folder's files
  std::map<std::string, long> counts;  // calls that could fail, by kind
  std::string struck;                  // the call that failed
};

class FaultSweep : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override { root_ = test::make_scratch_dir("tv-fault-sweep"); }
  void TearDown() override { fs::remove_all(root_); }

  fs::path run_dir() const { return root_ / "run"; }

  // A fresh folder with the demo books and the earlier report or PDF.
  void arrange(const Scenario& s, std::string_view earlier_pdf) {
    fs::remove_all(run_dir());
    fs::create_directory(run_dir());
    books::write_demo(run_dir().string());
    if (s.password_gate) {
      books::Parameters p;
      p.highest_drive = "C";
      books::write_file(run_dir().string(), books::kParameterFileName, books::parameter_file(p));
    }
    if (s.printer == Printer::kFile) write_file(run_dir() / kPrinterFile, kEarlierReport);
    if (s.printer == Printer::kPdf && !earlier_pdf.empty()) {
      write_file(run_dir() / kPdfFile, earlier_pdf);
    }
    if (s.export_to != Export::kNone) write_file(run_dir() / export_file(s), kEarlierExport);
    if (!s.answers.empty()) {
      write_file(run_dir() / kAnswersFile, s.answers);
      fs::permissions(run_dir() / kAnswersFile, fs::perms::owner_read | fs::perms::owner_write);
    }
  }

  // The export and the answers, after the printer.
  static std::vector<std::string> more_arguments(const Scenario& s) {
    std::vector<std::string> more;
    if (s.export_to == Export::kCsv) more = {"--export", std::string("csv:") + kCsvFile};
    if (s.export_to == Export::kWorkbook) {
      more = {"--export", std::string("xlsx:") + kWorkbookFile};
    }
    if (!s.answers.empty())
      more.insert(more.end(), {"--answers", kAnswersFile, "--screen", "none"});
    return more;
  }

  std::vector<std::string> arguments(const Scenario& s) const {
    const std::string program = std::string(TV_BINARY_DIR) + "/faulty/" + s.program + "_faulty";
    switch (s.printer) {
      case Printer::kFile:
        return {program, "--printer", kPrinterFile};
      case Printer::kStandardOutput:
        return {program, "--printer", "-", "--screen", "none"};
      case Printer::kCommand:
        return {program, "--printer", std::string("|cat > ") + kCommandOutput};
      case Printer::kPdf:
        return {program, "--printer", std::string("pdf:") + kPdfFile};
    }
    return {};
  }

  std::map<std::string, std::string> books() const {
    std::map<std::string, std::string> found;
    for (const std::string& name : kBooksNames) found[name] = read_file(run_dir() / name);
    return found;
  }

  // Runs the scenario with the given fault (kind empty: none) and reads what it left.
  Outcome run(const Scenario& s, std::string_view kind, long at) {
    const fs::path keys = root_ / "keys";
    const fs::path out = root_ / "stdout";
    const fs::path err = root_ / "stderr";
    const fs::path counts = root_ / "counts";
    write_file(keys, s.keys);
    fs::remove(counts);
    std::vector<std::string> argv_text = arguments(s);
    for (std::string& more : more_arguments(s)) argv_text.push_back(std::move(more));
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string kind_text(kind);
    const std::string at_text = std::to_string(at);

    // Nothing of this process waits in a buffer for the child to write out again.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!std::freopen(keys.c_str(), "r", stdin) || !std::freopen(out.c_str(), "w", stdout) ||
          !std::freopen(err.c_str(), "w", stderr) || ::chdir(run_dir().c_str()) != 0) {
        ::_exit(126);
      }
      // Under the sanitizers, the kept fontconfig allocations are not listed on standard error.
      if (const char* leaks = std::getenv("LSAN_OPTIONS")) {
        ::setenv("LSAN_OPTIONS", (std::string(leaks) + ":print_suppressions=0").c_str(), 1);
      }
      ::setenv(test::kFaultCountFileVariable, counts.c_str(), 1);
      if (!kind_text.empty()) {
        ::setenv(test::kFaultKindVariable, kind_text.c_str(), 1);
        ::setenv(test::kFaultAtVariable, at_text.c_str(), 1);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Outcome o;
    o.status = wait_status(pid);
    o.screen = read_file(out);
    o.errors = read_file(err);
    if (s.printer == Printer::kFile) o.printed = read_file(run_dir() / kPrinterFile);
    if (s.printer == Printer::kStandardOutput) o.printed = o.screen;
    if (s.printer == Printer::kCommand) o.printed = read_file(run_dir() / kCommandOutput);
    if (s.printer == Printer::kPdf) o.pdf = read_file(run_dir() / kPdfFile);
    if (s.export_to != Export::kNone) o.exported = read_file(run_dir() / export_file(s));
    o.books = books();
    o.names = names_in(run_dir());
    std::istringstream lines(read_file(counts));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.starts_with(test::kStruckLine)) {
        o.struck = line.substr(test::kStruckLine.size());
      } else if (const auto space = line.find(' '); space != std::string::npos) {
        o.counts[line.substr(0, space)] = std::atol(line.c_str() + space + 1);
      }
    }
    return o;
  }

  static int wait_status(pid_t pid) {
    int status = 0;
    for (int i = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
      if (i == kPollLimit) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return 1000 + SIGKILL;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
  }

  fs::path root_;
};

bool whole_pdf(const std::string& bytes) {
  return bytes.starts_with("%PDF-") && bytes.find("%%EOF", bytes.size() - 8) != std::string::npos;
}

// The export of the clean run: byte for byte, but for a workbook, which carries the time it was
// made: whole, with the same parts.
bool as_clean_export(Export format, const std::string& bytes, const std::string& clean) {
  if (format == Export::kWorkbook) {
    const std::optional<test::WorkbookParts> parts = test::workbook_parts(bytes);
    return parts && !parts->empty() && parts == test::workbook_parts(clean);
  }
  return bytes == clean;
}

// The clean run's export is whole and its last words say where it went; `*last_words` keeps
// the report's own.
void check_clean_export(const Scenario& s, const Outcome& clean, std::string* last_words) {
  if (s.export_to == Export::kNone) return;
  const std::string exported =
      std::string(s.program) + ": export written to " + export_file(s) + "\n";
  ASSERT_TRUE(last_words->ends_with(exported)) << clean.errors;
  last_words->resize(last_words->size() - exported.size());
  ASSERT_GT(clean.exported.size(), 1000u) << "the clean run exported no report";
  if (s.export_to == Export::kWorkbook) {
    ASSERT_TRUE(test::workbook_parts(clean.exported)) << "the clean run's workbook is not whole";
  }
}

// The earlier export is kept, or replaced by the clean run's; with status 0 by the clean run's.
void expect_export_kept_or_whole(const Scenario& s, const Outcome& o, const Outcome& clean) {
  if (s.export_to == Export::kNone) return;
  const bool as_clean = as_clean_export(s.export_to, o.exported, clean.exported);
  EXPECT_TRUE(o.exported == kEarlierExport || as_clean)
      << "the earlier export was lost, or the new one is torn";
  if (o.status == kExitNormal) {
    EXPECT_TRUE(as_clean) << "a different export with status 0";
  }
}

// The lines of `text` that are not lines of `known`.
std::string lines_not_in(const std::string& text, const std::string& known) {
  std::set<std::string> known_lines;
  std::istringstream in(known);
  for (std::string line; std::getline(in, line);) known_lines.insert(line);
  std::string rest;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!known_lines.contains(line)) rest += line + "\n";
  }
  return rest;
}

// The calls to fail out of `count`: all of them up to `limit`, else the first half of the limit
// one by one and the other half spread evenly over the rest, the last call among them.
std::vector<long> calls_to_fail(long count, long limit) {
  std::vector<long> at;
  if (limit <= 0 || count <= limit) {
    for (long n = 1; n <= count; ++n) at.push_back(n);
    return at;
  }
  const long first = limit / 2;
  for (long n = 1; n <= first; ++n) at.push_back(n);
  const long spread = limit - first;
  for (long i = 1; i <= spread; ++i) at.push_back(first + (count - first) * i / spread);
  return at;
}

long runs_per_kind() {
  const char* limit = std::getenv("TV_FAULT_SWEEP_LIMIT");
  return limit != nullptr ? std::atol(limit) : kDefaultRunsPerKind;
}

TEST_P(FaultSweep, EveryFailedCallEndsCleanlyAndKeepsTheBooksAndEarlierOutput) {
  const Scenario& s = GetParam();
  arrange(s, "");
  const auto books_before = books();
  Outcome clean = run(s, "", 0);
  ASSERT_EQ(clean.status, kExitNormal) << clean.errors;
  // Only the report's last word: where it went and how much of it (then where its export went).
  std::string last_words = clean.errors;
  ASSERT_NO_FATAL_FAILURE(check_clean_export(s, clean, &last_words));
  ASSERT_TRUE(last_words.find(": report ") != std::string::npos &&
              last_words.find('\n') == last_words.size() - 1)
      << clean.errors;
  ASSERT_FALSE(clean.counts.empty()) << "the fault-injecting host wrote no counts";
  if (s.printer == Printer::kPdf) {
    ASSERT_TRUE(whole_pdf(clean.pdf));
  } else {
    ASSERT_GT(clean.printed.size(), 1000u);
  }
  const std::string earlier_pdf = clean.pdf;
  const std::string password_after = clean.books.at("TLYPASS");
  // An unattended run never changes a password: RENEW is never an answer.
  if (s.password_gate && s.answers.empty()) {
    ASSERT_NE(password_after, books_before.at("TLYPASS")) << "the clean run changed no password";
  }

  const bool show_runs = std::getenv("TV_FAULT_SWEEP_SHOW") != nullptr;
  std::map<int, int> by_status;
  long failed = 0;
  for (const std::string_view kind : test::kFaultKinds) {
    for (const long at : calls_to_fail(clean.counts[std::string(kind)], runs_per_kind())) {
      arrange(s, earlier_pdf);
      const std::set<std::string> names_before = names_in(run_dir());
      const Outcome o = run(s, kind, at);
      ++failed;
      ++by_status[o.status];
      if (show_runs) {
        std::cout << s.name << " " << kind << " " << at << " " << o.struck << " -> " << o.status
                  << " " << o.errors.substr(0, o.errors.find('\n')) << "\n";
      }
      SCOPED_TRACE(std::string(s.name) + ": " + std::string(kind) + " at call " +
                   std::to_string(at) + " (" + o.struck + ")\nstandard error: " + o.errors);

      ASSERT_TRUE(o.status >= kExitNormal && o.status <= kExitHost) << o.status;
      for (const std::string& word : kSanitizerWords) {
        EXPECT_EQ(o.errors.find(word), std::string::npos) << "a sanitizer report";
      }
      for (const std::string& name : kBooksNames) {
        if (name == "TLYPASS" && s.password_gate) {
          EXPECT_TRUE(o.books.at(name) == books_before.at(name) ||
                      o.books.at(name) == password_after)
              << "the password file is neither the old one nor the new one";
        } else {
          EXPECT_TRUE(o.books.at(name) == books_before.at(name)) << name << " changed";
        }
      }
      for (const std::string& name : o.names) {
        EXPECT_TRUE(names_before.contains(name) || clean.names.contains(name))
            << "left behind: " << name;
      }
      if (s.printer == Printer::kFile) {
        EXPECT_TRUE(o.printed.starts_with(kEarlierReport)) << "the earlier report was lost";
      }
      if (s.printer == Printer::kPdf) {
        EXPECT_TRUE(o.pdf == earlier_pdf || whole_pdf(o.pdf)) << "a torn PDF";
      }
      expect_export_kept_or_whole(s, o, clean);

      if (o.status == kExitNormal) {
        EXPECT_EQ(o.errors, clean.errors);
        EXPECT_TRUE(o.printed == clean.printed) << "a different report with status 0";
        // A PDF carries the time it was made: the same report has the same length.
        if (s.printer == Printer::kPdf) {
          EXPECT_TRUE(whole_pdf(o.pdf) && o.pdf.size() == clean.pdf.size());
        }
      }
      if (o.status == kExitHost) {
        // A failure met while the settings are read also points to --help.
        const std::string hint = "Try \"" + std::string(s.program) + " --help\".\n";
        std::string message = o.errors;
        if (message.ends_with(hint)) message.resize(message.size() - hint.size());
        // An export that fails after a whole report: the report's own last word stands too.
        if (s.export_to != Export::kNone) message = lines_not_in(message, clean.errors);
        EXPECT_TRUE(message.starts_with(std::string(s.program) + ": ") &&
                    message.find('\n') == message.size() - 1)
            << "not one line of message";
      }
      if (o.status == kExitTrap) {
        EXPECT_TRUE(o.screen.find(kTrapReportText) != std::string::npos ||
                    o.printed.find(kTrapReportText) != std::string::npos)
            << "no trap report";
      }
      // No signal stands behind these: the call is simply made again.
      if (kind == "eintr") {
        EXPECT_EQ(o.status, clean.status);
        EXPECT_TRUE(o.printed == clean.printed) << "a retried call changed the report";
      }
    }
  }
  std::ostringstream summary;
  summary << s.name << ": calls";
  for (const std::string_view kind : test::kFaultKinds) {
    summary << " " << kind << " " << clean.counts[std::string(kind)];
  }
  summary << "; runs " << failed << "; by status";
  for (const auto& [status, n] : by_status) summary << " " << status << ":" << n;
  std::cout << summary.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultSweep, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

// ---- The spreadsheet library's own writes, under file-size limits ----

// The limits of the sweep: every 4 KiB up to 64 KiB (the workbook and the library's smaller
// files), then every 16 KiB up past `largest`.
std::vector<long long> file_size_limits(long long largest) {
  std::vector<long long> limits;
  for (long long kib = 4; kib * 1024 <= largest + (32 << 10); kib += kib < 64 ? 4 : 16) {
    limits.push_back(kib * 1024);
  }
  return limits;
}

// A workbook's zip entries and their sizes, each entry's data checked against its CRC
// (tests/read_table.py): the same for every whole workbook of one report.
std::string zip_entries(const fs::path& file) {
  return test::run_shell(std::string(TV_PYTHON3) + " " TV_SOURCE_DIR "/tests/read_table.py zip '" +
                         file.string() + "'")
      .out;
}

// The largest file a run that wrote `workbook` wrote: the workbook, or the largest of its
// entries (`entries` as zip_entries gives them), which the library wrote out before packing.
long long largest_file(const fs::path& workbook, const std::string& entries) {
  long long largest = static_cast<long long>(fs::file_size(workbook));
  std::istringstream lines(entries);
  for (std::string name; lines >> name;) {
    long long size = 0;
    lines >> size;
    largest = std::max(largest, size);
  }
  return largest;
}

// The library writes its temporary files (a sheet's rows, each part of the workbook) and the
// workbook through calls of its own, which the failing host above does not reach; a file-size
// limit does. spread12 exports the demo books as a workbook under every limit from 4 KiB up
// past the largest file the run writes: each run ends 0 with the workbook a run without a limit
// writes, or 3 with one line saying why (and the report's last word when the report itself was
// whole) and last month's workbook kept, nothing beside it, the books byte for byte.
TEST(FaultSweepFileSizeLimit, EveryLimitEndsWithAWholeWorkbookOrTheEarlierOne) {
  const fs::path root = test::make_scratch_dir("tv-fault-sweep-fsize");
  const fs::path dir = root / "run";
  fs::create_directory(dir);
  books::write_demo(dir.string());
  std::map<std::string, std::string> books_before;
  for (const std::string& name : kBooksNames) books_before[name] = read_file(dir / name);
  write_file(root / "keys", kSpread12Report);
  const std::vector<std::string> args = {"--printer", "none",     "--screen",
                                         "none",      "--export", "xlsx:r.xlsx"};
  test::ProcessRun p{{std::string(TV_BINARY_DIR) + "/bin/spread12"},
                     dir,
                     root / "keys",
                     root / "stdout",
                     root / "stderr"};
  p.argv.insert(p.argv.end(), args.begin(), args.end());
  ASSERT_EQ(test::wait_process(test::start_process(p), 60), kExitNormal) << read_file(p.err);
  const std::string clean_errors = read_file(p.err);
  const std::string whole = zip_entries(dir / "r.xlsx");
  const long long largest = largest_file(dir / "r.xlsx", whole);
  ASSERT_GT(largest, 64 << 10) << whole;

  constexpr std::string_view kEarlier = "LAST MONTH'S WORKBOOK";
  const std::string too_large = "spread12: cannot write the workbook r.xlsx: File too large\n";
  std::map<int, int> by_status;
  for (const long long limit : file_size_limits(largest)) {
    SCOPED_TRACE("a file-size limit of " + std::to_string(limit) + " bytes");
    write_file(dir / "r.xlsx", kEarlier);
    const std::set<std::string> names_before = names_in(dir);
    p.file_size_limit = limit;
    const int status = test::wait_process(test::start_process(p), 60);
    const std::string errors = read_file(p.err);
    ++by_status[status];
    if (status == kExitNormal) {
      EXPECT_EQ(errors, clean_errors);
      EXPECT_EQ(zip_entries(dir / "r.xlsx"), whole) << "a workbook not whole with status 0";
    } else {
      EXPECT_EQ(status, kExitHost) << errors;
      EXPECT_TRUE(errors == too_large ||
                  errors == too_large + clean_errors.substr(0, clean_errors.find('\n') + 1))
          << errors;
      EXPECT_EQ(read_file(dir / "r.xlsx"), kEarlier) << "last month's workbook was lost";
    }
    EXPECT_EQ(names_in(dir), names_before) << "a file left behind";
    for (const auto& [name, bytes] : books_before) {
      EXPECT_TRUE(read_file(dir / name) == bytes) << name << " changed";
    }
  }
  EXPECT_GT(by_status[kExitNormal], 0);
  EXPECT_GT(by_status[kExitHost], 0);
  std::cout << "file-size limits: " << file_size_limits(largest).size()
            << " runs; status 0: " << by_status[kExitNormal]
            << ", status 3: " << by_status[kExitHost] << "\n";
  fs::remove_all(root);
}

}  // namespace
}  // namespace tv
