// Whole runs of the programs, as processes, whose export meets a hostile host: an export onto
// the printer file, the PDF, the screen file or standard output (by name, through a link, by a
// name a listing's file would get); a file-size limit or a file system that fills while the
// workbook is written; a signal while the workbook is packed; an export folder the run may not
// write. Each ends as the case says, with the books and every other file of the run's folder
// (the printer file with its earlier report, an earlier export) byte for byte as they were.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "tests/support/process_run.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// spread12 on the demo books (and on generated ones): the twelve-month report of all balances.
constexpr std::string_view kSpread12Keys = "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r";
constexpr std::string_view kSpread3Keys = "\rAB\r86\r3\r7\r\r1\r1\rA\rY\r\r";
// transprt lists January twice: with a CSV export, a file for each listing.
constexpr std::string_view kTransprtKeys =
    "\r\rAB\r86\r3\r7\r\r1\r7\r1\rY\rN\r\r1\r7\r1\rY\rY\r\rE\r";
constexpr std::string_view kEarlierReport = "LAST MONTH'S REPORT\r\n\f";
constexpr std::string_view kEarlierExport = "last month's export";
constexpr int kPatienceSeconds = 300;
// A Master file whose workbook takes seconds to pack: a signal can be sent while it is.
constexpr int kPackingAccounts = 20000;

void write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string_view keys_of(const std::string& program) {
  if (program == "spread3") return kSpread3Keys;
  return program == "transprt" ? kTransprtKeys : kSpread12Keys;
}

// Every file of a folder and its subfolders as it stands: the bytes of a regular file, where a
// link leads, or that it is a folder.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name] = "<folder>";
    } else {
      files[name] = read_file(entry.path());
    }
  }
  return files;
}

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class ExportFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_scratch_dir("tv-export-faults");
    // Another user must reach the run's folder for the cases that run as one.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(run_dir());
    books::write_demo(run_dir().string());
    write(run_dir() / "PRINTER.PRN", kEarlierReport);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path run_dir() const { return root_ / "run"; }
  static std::string program_path(const std::string& program) {
    return std::string(TV_BINARY_DIR) + "/bin/" + program;
  }

  // The program started in `dir` with `args`, its keys from a file, its output into files
  // outside the folder.
  test::ProcessRun process(const std::string& program, std::vector<std::string> args,
                           const fs::path& dir) {
    write(root_ / "keys", keys_of(program));
    test::ProcessRun p;
    p.argv = {program_path(program)};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    p.dir = dir;
    p.keys = root_ / "keys";
    p.out = root_ / "stdout";
    p.err = root_ / "stderr";
    return p;
  }
  Ran finish(const test::ProcessRun& p, pid_t pid) {
    Ran ran;
    ran.status = test::wait_process(pid, kPatienceSeconds);
    ran.out = read_file(p.out);
    ran.err = read_file(p.err);
    return ran;
  }
  Ran run(const test::ProcessRun& p) { return finish(p, test::start_process(p)); }

  // What tests/read_table.py finds in a workbook's zip container: each entry and its size.
  static std::string zip_entries(const fs::path& file) {
    const test::ShellRun ran =
        test::run_shell(std::string(TV_PYTHON3) + " " TV_SOURCE_DIR "/tests/read_table.py zip '" +
                        file.string() + "'");
    EXPECT_EQ(ran.status, 0) << ran.out;
    return ran.out;
  }

  fs::path root_;
};

// ---- An export onto another output's file ----

struct OneFileCase {
  const char* about;
  std::string program;
  std::vector<std::string> args;
  std::function<void(const fs::path&)> arrange;
  std::string message;                  // after "PROGRAM: ", before ": give each its own file"
  std::string output_appended_to = {};  // a file of the run's folder that standard output joins
};

std::vector<OneFileCase> one_file_cases() {
  const auto nothing = [](const fs::path&) {};
  const auto earlier_export = [](const char* name) {
    return [name](const fs::path& dir) { write(dir / name, kEarlierExport); };
  };
  return {
      {"the printer file by its name",
       "spread12",
       {"--export", "csv:PRINTER.PRN"},
       nothing,
       "the export target csv:PRINTER.PRN is the same file as the printer target PRINTER.PRN"},
      {"the printer file spelled through a folder",
       "spread12",
       {"--printer", "out.prn", "--export", "xlsx:sub/../out.prn"},
       [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         write(dir / "out.prn", kEarlierReport);
       },
       "the export target xlsx:sub/../out.prn is the same file as the printer target out.prn"},
      {"a symbolic link to the printer file",
       "spread12",
       {"--export", "csv:link.csv"},
       [](const fs::path& dir) { fs::create_symlink("PRINTER.PRN", dir / "link.csv"); },
       "the export target csv:link.csv is the same file as the printer target PRINTER.PRN"},
      {"a hard link of the printer file",
       "spread3",
       {"--export", "xlsx:copy"},
       [](const fs::path& dir) { fs::create_hard_link(dir / "PRINTER.PRN", dir / "copy"); },
       "the export target xlsx:copy is the same file as the printer target PRINTER.PRN"},
      {"a printer file linked to the export's name, no file there yet",
       "spread12",
       {"--printer", "month.prn", "--export", "xlsx:r.xlsx"},
       [](const fs::path& dir) { fs::create_symlink("r.xlsx", dir / "month.prn"); },
       "the export target xlsx:r.xlsx is the same file as the printer target month.prn"},
      {"the PDF",
       "spread3",
       {"--printer", "pdf:r.pdf", "--export", "xlsx:r.pdf"},
       earlier_export("r.pdf"),
       "the export target xlsx:r.pdf is the same file as the printer target pdf:r.pdf"},
      {"the screen file",
       "spread12",
       {"--screen", "shots", "--export", "csv:shots"},
       nothing,
       "the export target csv:shots is the same file as the screen target shots"},
      {"standard output, the printer, appended to the export",
       "spread12",
       {"--printer", "-", "--screen", "none", "--export", "csv:r.csv"},
       earlier_export("r.csv"),
       "the export target csv:r.csv is the same file as standard output",
       "r.csv"},
  };
}

// transprt, whose listings all go into the export's one file.
std::vector<OneFileCase> listing_file_cases() {
  return {
      {"the listings' file as the printer file",
       "transprt",
       {"--printer", "jan.csv", "--export", "csv:jan.csv"},
       [](const fs::path&) {},
       "the export target csv:jan.csv is the same file as the printer target jan.csv"},
  };
}

// Refused before the first question: nothing shown, nothing printed, no file of the folder
// touched or made.
TEST_F(ExportFaultsTest, AnExportOntoAnotherOutputsFileIsRefusedAtOnce) {
  std::vector<OneFileCase> cases = one_file_cases();
  for (OneFileCase& c : listing_file_cases()) cases.push_back(std::move(c));
  for (const OneFileCase& c : cases) {
    SCOPED_TRACE(c.about);
    fs::remove_all(run_dir());
    fs::create_directory(run_dir());
    books::write_demo(run_dir().string());
    write(run_dir() / "PRINTER.PRN", kEarlierReport);
    c.arrange(run_dir());
    const auto before = files_in(run_dir());
    test::ProcessRun p = process(c.program, c.args, run_dir());
    if (!c.output_appended_to.empty()) {
      p.out = run_dir() / c.output_appended_to;
      p.append_out = true;
    }
    const Ran ran = run(p);
    EXPECT_EQ(ran.status, kExitHost);
    EXPECT_EQ(ran.err, c.program + ": " + c.message + ": give each its own file\n");
    if (c.output_appended_to.empty()) {
      EXPECT_EQ(ran.out, "");
    }
    EXPECT_TRUE(files_in(run_dir()) == before) << "a file of the run's folder changed";
  }
}

// ---- A file-size limit, a file system that fills ----

// The limit stops the library's temporary files (the sheet's rows take some hundred KiB) or the
// workbook itself (some 40 KiB): the run says so and keeps last month's workbook; with room
// for everything it writes the same workbook as without a limit.
TEST_F(ExportFaultsTest, AFileSizeLimitKeepsTheEarlierWorkbook) {
  const std::vector<std::string> args = {"--printer", "none",     "--screen",
                                         "none",      "--export", "xlsx:r.xlsx"};
  ASSERT_EQ(run(process("spread12", args, run_dir())).status, kExitNormal);
  const std::string whole = zip_entries(run_dir() / "r.xlsx");
  ASSERT_NE(whole.find("xl/worksheets/sheet1.xml "), std::string::npos) << whole;
  write(run_dir() / "r.xlsx", kEarlierExport);
  const auto before = files_in(run_dir());
  for (const long long kib : {8, 64, 256}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    test::ProcessRun p = process("spread12", args, run_dir());
    p.file_size_limit = kib * 1024;
    const Ran ran = run(p);
    EXPECT_EQ(ran.status, kExitHost);
    EXPECT_EQ(ran.err, "spread12: cannot write the workbook r.xlsx: File too large\n");
    EXPECT_TRUE(files_in(run_dir()) == before) << "a file of the run's folder changed";
  }
  test::ProcessRun roomy = process("spread12", args, run_dir());
  roomy.file_size_limit = 4 << 20;
  EXPECT_EQ(run(roomy).status, kExitNormal);
  EXPECT_EQ(zip_entries(run_dir() / "r.xlsx"), whole);
}

// The export's folder a small file system of its own (a tmpfs in a mount namespace of a child of
// the test's; skipped where this user may make none): full before the workbook is, the run says
// so and keeps last month's; with room enough it writes the workbook whole.
TEST_F(ExportFaultsTest, AFileSystemThatFillsKeepsTheEarlierWorkbook) {
  const fs::path small = run_dir() / "small";
  fs::create_directory(small);
  const std::vector<std::string> args = {"--printer", "none",     "--screen",
                                         "none",      "--export", "xlsx:small/r.xlsx"};
  for (const char* size : {"64k", "200k", "400k", "4m"}) {
    SCOPED_TRACE(size);
    const fs::path seen = root_ / "seen";
    fs::remove_all(seen);
    std::cout.flush();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", small.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
        ::_exit(77);
      }
      write(small / "r.xlsx", kEarlierExport);
      const test::ProcessRun p = process("spread12", args, run_dir());
      const Ran ran = run(p);
      // What the run left on the small file system, copied where the test can see it.
      fs::create_directory(seen);
      fs::copy(small, seen);
      write(root_ / "status", std::to_string(ran.status));
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
      GTEST_SKIP() << "no mount namespace for this user";
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string err = read_file(root_ / "stderr");
    if (std::string(size) == "4m") {
      EXPECT_EQ(read_file(root_ / "status"), "0") << err;
      EXPECT_EQ(zip_entries(seen / "r.xlsx").find("bad "), std::string::npos);
    } else {
      EXPECT_EQ(read_file(root_ / "status"), "3");
      // The library's own words never appear; the report's last word follows when the report
      // itself was whole (the workbook filled the disk only as it was packed).
      const std::string failed =
          "spread12: cannot write the workbook small/r.xlsx: No space left on device\n";
#if defined(__SANITIZE_THREAD__)
      // ThreadSanitizer's stream interceptors set errno as the library closes its files after
      // the failed write, so the reason named is theirs; the rest of the line still holds.
      EXPECT_EQ(err.rfind("spread12: cannot write the workbook small/r.xlsx: ", 0), 0u) << err;
#else
      EXPECT_TRUE(err == failed ||
                  err == failed + "spread12: report written to /dev/null (947 lines, 15 pages)\n")
          << err;
#endif
      EXPECT_EQ(files_in(seen),
                (std::map<std::string, std::string>{{"r.xlsx", std::string(kEarlierExport)}}));
    }
  }
}

// ---- A signal while the workbook is packed ----

// The number of files without names the run holds in `dir`: its workbook and the sheet's rows
// while the report runs; more once the library packs the workbook.
int unnamed_files_held(pid_t pid, const fs::path& dir) {
  int held = 0;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.starts_with(dir.string() + "/") && target.ends_with(" (deleted)")) ++held;
  }
  return held;
}

// SIGTERM or SIGINT while a large workbook is packed ends the run as any interrupted run: status
// 3, the earlier workbook kept, nothing left beside it.
TEST_F(ExportFaultsTest, ASignalWhileTheWorkbookIsPackedKeepsTheEarlierOne) {
  const fs::path big = root_ / "big";
  books::write_generated_master(kPackingAccounts, big.string());
  write(big / "r.xlsx", kEarlierExport);
  const auto before = files_in(big);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    test::ProcessRun p =
        process("spread12", {"--printer", "-", "--screen", "none", "--export", "xlsx:r.xlsx"}, big);
    p.out = "/dev/null";
    const pid_t pid = test::start_process(p);
    bool packing = false;
    for (siginfo_t ended{}; !packing && ended.si_pid == 0;) {
      packing = unnamed_files_held(pid, big) >= 3;
      if (!packing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
    }
    ASSERT_TRUE(packing) << "the run ended before its workbook was packed: " << read_file(p.err);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(pid, signal);
    const Ran ran = finish(p, pid);
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(ran.status, kExitHost);
    EXPECT_EQ(ran.err.rfind("spread12: interrupted by a signal\n", 0), 0u) << ran.err;
    EXPECT_TRUE(files_in(big) == before) << "a file of the books' folder changed";
    std::cout << "ended " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms after the signal\n";
  }
}

// ---- An export folder the run may not write ----

struct FolderCase {
  const char* about;
  std::string target;
  std::function<void(const fs::path&)> arrange;
  std::string message;
  bool needs_another_users_file = false;
};

// Found before the first question, as the printer target is: nothing printed to the printer
// file, which that user may write. Run as another user when the tests run as root.
TEST_F(ExportFaultsTest, AnExportFolderThatCannotTakeTheFileIsFoundAtOnce) {
  const bool as_other_user = ::geteuid() == 0;
  if (as_other_user && !test::other_user_can_run(program_path("spread12"))) {
    GTEST_SKIP() << "user " << test::kOtherUser << " cannot reach the programs";
  }
  const std::vector<FolderCase> cases = {
      {"a folder that may not be written", "csv:ro/r.csv",
       [](const fs::path& dir) {
         fs::create_directory(dir / "ro");
         fs::permissions(dir / "ro", fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
       },
       "cannot write the export ro/r.csv: no file may be made in its folder ro (Permission "
       "denied)"},
      {"a folder that is not there", "xlsx:gone/r.xlsx", [](const fs::path&) {},
       "cannot write the export gone/r.xlsx: its folder gone does not exist"},
      {"another user's file in a sticky folder", "xlsx:shared/r.xlsx",
       [](const fs::path& dir) {
         fs::create_directory(dir / "shared");
         fs::permissions(dir / "shared", fs::perms::all | fs::perms::sticky_bit);
         write(dir / "shared" / "r.xlsx", kEarlierExport);
       },
       "cannot write the export shared/r.xlsx: it belongs to user 0, and in the folder shared "
       "only its owner may replace it",
       true},
  };
  // The printer file is the other user's to append to.
  fs::permissions(run_dir() / "PRINTER.PRN", fs::perms::all & ~fs::perms::owner_exec &
                                                 ~fs::perms::group_exec & ~fs::perms::others_exec);
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.about);
    if (c.needs_another_users_file && !as_other_user) continue;
    c.arrange(run_dir());
    const auto before = files_in(run_dir());
    test::ProcessRun p = process("spread12", {"--export", c.target}, run_dir());
    p.as_other_user = as_other_user;
    const Ran ran = run(p);
    EXPECT_EQ(ran.status, kExitHost);
    EXPECT_EQ(ran.err, "spread12: " + c.message + "\n");
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(files_in(run_dir()) == before) << "a file of the run's folder changed";
  }
}

}  // namespace
}  // namespace tv
