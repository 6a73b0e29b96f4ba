// The "pdf:FILE" printer. The sink's file handling on its own; then whole runs of the programs
// on the demo books, their PDFs read back as a person would with poppler-utils (pdftotext,
// pdfinfo, pdffonts, pdftoppm) against the printer bytes a plain file target receives.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "books_builder/books.h"
#include "documents/pdf_renderer.h"
#include "documents/pdf_sink.h"
#include "framework/version.h"
#include "host/font_files.h"
#include "records/books_format.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::read_file;

void write_text(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Names in `dir` other than `keep`: what a run left behind (temporary files and the like).
std::vector<std::string> other_files(const fs::path& dir, const std::vector<std::string>& keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) names.push_back(name);
  }
  return names;
}

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::make_scratch_dir("tv-pdf"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

struct Output {
  int status = -1;
  std::string text;
  std::string errors;  // standard error
};

// This process's environment with `changes` made: "NAME=VALUE" sets NAME, a bare "NAME" takes
// it away.
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// Starts `argv` in `dir` with `input` on standard input, standard output and standard error in
// dir/.stdout and dir/.stderr, and the environment changed by `env` (see environment_with).
pid_t start_in(const fs::path& dir, std::vector<std::string> argv, const std::string& input,
               const std::vector<std::string>& env = {}) {
  const fs::path in = dir / ".stdin";
  write_text(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / ".stdout").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / ".stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = environment_with(env);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for a run started by start_in; takes its output and removes its files.
Output finish_in(const fs::path& dir, pid_t pid) {
  Output result;
  if (pid > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  result.text = read_file(dir / ".stdout");
  result.errors = read_file(dir / ".stderr");
  for (const char* name : {".stdin", ".stdout", ".stderr"}) fs::remove(dir / name);
  return result;
}

// Runs `argv` in `dir` with `input` on standard input; standard output comes back.
Output run_in(const fs::path& dir, std::vector<std::string> argv, const std::string& input,
              const std::vector<std::string>& env = {}) {
  return finish_in(dir, start_in(dir, std::move(argv), input, env));
}

// ---- the sink's file: replaced only by a whole PDF --------------------------------------------

using PdfSinkTest = TempDirTest;

TEST_F(PdfSinkTest, AClosedPdfReplacesTheFileAndLeavesNothingElse) {
  write_text(dir_ / "r.pdf", "earlier");
  PdfSink sink((dir_ / "r.pdf").string(), PdfLook{});
  sink.write("Hello\r\n");
  EXPECT_EQ(read_file(dir_ / "r.pdf"), "earlier");  // not yet: the report is not whole
  sink.finish();
  EXPECT_EQ(read_file(dir_ / "r.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(other_files(dir_, {"r.pdf"}), std::vector<std::string>{});
}

TEST_F(PdfSinkTest, AFailedOrAbandonedRunKeepsTheEarlierFile) {
  write_text(dir_ / "r.pdf", "earlier");
  {
    PdfSink sink((dir_ / "r.pdf").string(), PdfLook{});
    sink.write("half a report\r\n");
    sink.discard();
    sink.finish();
  }
  {
    PdfSink dropped((dir_ / "r.pdf").string(), PdfLook{});
    dropped.write("half a report\r\n");
  }
  EXPECT_EQ(read_file(dir_ / "r.pdf"), "earlier");
  EXPECT_EQ(other_files(dir_, {"r.pdf"}), std::vector<std::string>{});
}

TEST_F(PdfSinkTest, NothingPrintedWritesNoPdf) {
  PdfSink sink((dir_ / "r.pdf").string(), PdfLook{});
  sink.write("");
  sink.finish();
  EXPECT_EQ(other_files(dir_, {}), std::vector<std::string>{});
}

TEST_F(PdfSinkTest, ATargetThatCannotBeWrittenSaysWhy) {
  struct Case {
    std::string path;
    const char* message_part;
  } const cases[] = {
      {"", "the printer target \"pdf:\" names no file"},
      {(dir_ / "no" / "r.pdf").string(), "cannot write the PDF"},
      {dir_.string(), "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PdfSink sink(c.path, PdfLook{});
    try {
      sink.write("x\r\n");
      sink.finish();
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

// ---- targets that are not regular files -------------------------------------------------------

// What the name is, without following a link: a link to a FIFO stays a link.
std::string kind_of(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISCHR(st.st_mode)) return "device";
  if (S_ISDIR(st.st_mode)) return "folder";
  return S_ISREG(st.st_mode) ? "file" : "other";
}

// A FIFO, a folder, links to a device and to the FIFO, and the names a PDF may replace.
void make_targets(const fs::path& dir) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/null", dir / "null-link");
  fs::create_symlink(dir / "fifo", dir / "fifo-link");
  write_text(dir / "file", "earlier");
  fs::create_symlink(dir / "file", dir / "file-link");
  fs::create_symlink(dir / "nothing-yet", dir / "dangling-link");
}

TEST_F(PdfSinkTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
  make_targets(dir_);
  const std::vector<std::string> names = {"fifo", "folder",    "null-link",    "fifo-link",
                                          "file", "file-link", "dangling-link"};
  struct Case {
    std::string name;
    const char* message_part;  // nullptr: a name the PDF may take
  } const cases[] = {
      {"fifo", "it is not a regular file"},
      {"null-link", "it is not a regular file"},
      {"fifo-link", "it is not a regular file"},
      {"folder", "it is a folder"},
      {"file", nullptr},
      {"file-link", nullptr},
      {"dangling-link", nullptr},
      {"new.pdf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / c.name).string();
    if (c.message_part == nullptr) {
      EXPECT_NO_THROW(refuse_pdf_target(path));
      continue;
    }
    const std::string kind = kind_of(path);
    try {
      refuse_pdf_target(path);
      ADD_FAILURE() << "not refused";
    } catch (const HostError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write the PDF " + path + ": " + c.message_part);
    }
    // The sink refuses it too, when it opens.
    PdfSink sink(path, PdfLook{});
    EXPECT_THROW(
        {
          sink.write("x\r\n");
          sink.finish();
        },
        HostError);
    EXPECT_EQ(kind_of(path), kind);
  }
  EXPECT_EQ(other_files(dir_, names), std::vector<std::string>{});
  EXPECT_EQ(read_file(dir_ / "file"), "earlier");
  // The machine's own /dev/null, checked without a sink: a sink that took it would replace it.
  EXPECT_THROW(refuse_pdf_target("/dev/null"), HostError);
}

// A name that turns into a FIFO while the report is printed is not replaced either.
TEST_F(PdfSinkTest, ATargetThatBecomesAFifoMeanwhileIsLeftAsItIs) {
  const fs::path target = dir_ / "r.pdf";
  PdfSink sink(target.string(), PdfLook{});
  sink.write("Hello\r\n");
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  EXPECT_THROW(sink.finish(), HostError);
  EXPECT_EQ(kind_of(target), "fifo");
  EXPECT_EQ(other_files(dir_, {"r.pdf"}), std::vector<std::string>{});
}

// ---- the temporary file ------------------------------------------------------------------------

// Without /proc (a mount namespace of a child of its own, with an empty folder over /proc) the
// unnamed file cannot be named later: a named temporary file stands in, and goes away as before.
// Needs the right to make mount namespaces (root); skipped otherwise.
TEST_F(PdfSinkTest, WhereUnnamedFilesCannotBeNamedANamedOneStandsIn) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
      ::_exit(77);
    }
    int step = 1;
    try {
      const fs::path target = dir_ / "r.pdf";
      write_text(target, "earlier");
      {
        PdfSink sink(target.string(), PdfLook{});
        sink.write("Hello\r\n");
        const std::vector<std::string> temp = other_files(dir_, {"r.pdf"});
        if (temp.size() != 1 || temp[0].rfind(".r.pdf.", 0) != 0) ::_exit(step);
        ++step;
        sink.discard();
        if (read_file(target) != "earlier" || !other_files(dir_, {"r.pdf"}).empty()) ::_exit(step);
        ++step;
        sink.write("Hello\r\n");
        sink.finish();
      }
      if (read_file(target).rfind("%PDF-", 0) != 0 || !other_files(dir_, {"r.pdf"}).empty()) {
        ::_exit(step);
      }
    } catch (...) {
      ::_exit(10 + step);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for this user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed at step " << WEXITSTATUS(status);
}

// ---- the font -----------------------------------------------------------------------------------

using PdfFontTest = TempDirTest;

// The operator learns whether the font is missing or there but unusable, and which file.
TEST_F(PdfFontTest, AMissingOrBrokenFontSaysWhichItIs) {
  fs::create_directories(dir_ / "empty");
  fs::create_directories(dir_ / "broken" / "truetype" / "dejavu");
  const fs::path broken = dir_ / "broken" / "truetype" / "dejavu" / "DejaVuSansMono.ttf";
  write_text(broken, "not a font at all");
  struct Case {
    fs::path folder;
    std::string message_part;
  } const cases[] = {
      {dir_ / "empty", "install DejaVu Sans Mono (Debian package fonts-dejavu-core)"},
      {dir_ / "no such folder", "install DejaVu Sans Mono"},
      {dir_ / "broken",
       "the font DejaVu Sans Mono could not be loaded from " + broken.string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    BufferSink out;
    try {
      PdfRenderer renderer(out, PdfLook{}, {c.folder.string()});
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("install") == std::string::npos,
                c.message_part.find("install") == std::string::npos)
          << e.what();
    }
    EXPECT_EQ(out.bytes(), "");
  }
}

// ---- whole runs: the target, a killed run, the font ---------------------------------------------

// Start-up answers of the demo books: the two pauses, system AB, year 86, date 12/31/86.
constexpr const char* kStartup = "\r\rAB\r86\r12\r31\r\r";
// The twelve-month report of all balances, full size, after start-up.
constexpr const char* kReportKeys = "1\rA\rY\r\r";

class PdfRunTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    books::write_demo(dir_.string());
    books_ = files_here();
  }

  std::string bin(const char* program) const {
    return std::string(TV_BINARY_DIR) + "/bin/" + program;
  }

  // The folder's names (not following links) and the books' bytes.
  std::map<std::string, std::string> files_here() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      files[entry.path().filename().string()] =
          entry.is_regular_file() && !entry.is_symlink() ? read_file(entry.path()) : "";
    }
    return files;
  }

  std::map<std::string, std::string> books_;
};

// Refused before the first question: the screen shows nothing, the name stays what it was.
TEST_F(PdfRunTest, ANonRegularTargetIsRefusedBeforeTheFirstQuestion) {
  make_targets(dir_);
  const auto before = files_here();
  for (const std::string name : {"fifo", "null-link", "fifo-link", "folder"}) {
    SCOPED_TRACE(name);
    const std::string kind = kind_of(dir_ / name);
    const Output out = run_in(dir_, {bin("spread12"), "--screen", "-", "--printer", "pdf:" + name},
                              std::string(kStartup) + kReportKeys);
    EXPECT_EQ(out.status, kExitHost);
    EXPECT_TRUE(out.text.empty()) << "the screen showed: " << out.text.substr(0, 200);
    EXPECT_NE(out.errors.find("cannot write the PDF " + name + ": it is"), std::string::npos)
        << out.errors;
    EXPECT_EQ(kind_of(dir_ / name), kind);
  }
  EXPECT_EQ(files_here(), before);
}

// However the run ends, even by SIGKILL in the middle of the PDF, no temporary file stays in
// the PDF's folder, and the earlier PDF stays as it was.
TEST_F(PdfRunTest, ARunKilledMidPdfLeavesNoTemporaryFile) {
  const fs::path books = dir_ / "big";
  const fs::path out = dir_ / "out";
  fs::create_directories(books);
  fs::create_directories(out);
  // A report of megabytes: the PDF goes to the disk a megabyte at a time, long before its end.
  books::write_generated_master(6000, books.string());
  write_text(out / "report.pdf", "earlier");
  const pid_t pid = start_in(
      books,
      {bin("spread12"), "--screen", "none", "--printer", "pdf:" + (out / "report.pdf").string()},
      "\r\rAB\r86\r3\r7\r\r1\rA\rY\r\r");
  ASSERT_GT(pid, 0);
  // The run's open file in `out` that holds bytes: the PDF being written.
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  const auto writing_pdf = [&] {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(fds, error)) {
      std::error_code gone;
      const std::string target = fs::read_symlink(fd.path(), gone).string();
      struct stat st {};
      if (!gone && target.rfind(out.string() + "/", 0) == 0 &&
          ::stat(fd.path().c_str(), &st) == 0 && st.st_size > 0) {
        return true;
      }
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!writing_pdf() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  const Output result = finish_in(books, pid);
  ASSERT_EQ(result.status, 1000 + SIGKILL) << "the run ended before the kill: " << result.errors;
  EXPECT_EQ(other_files(out, {"report.pdf"}), std::vector<std::string>{});
  EXPECT_EQ(read_file(out / "report.pdf"), "earlier");
}

// The PDF run reads the font file itself: no font cache is written anywhere, not even where the
// machine's font configuration asks for one (here a configuration of the test's own).
TEST_F(PdfRunTest, APdfRunWritesNoFontCache) {
  fs::create_directories(dir_ / "home");
  fs::create_directories(dir_ / "cache");
  write_text(dir_ / "fonts.conf",
             "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>/usr/share/fonts</dir>\n"
             "<cachedir>" +
                 (dir_ / "fc").string() + "</cachedir>\n</fontconfig>\n");
  const std::vector<std::string> env = {"HOME=" + (dir_ / "home").string(),
                                        "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
                                        "XDG_CONFIG_HOME=" + (dir_ / "home" / ".config").string(),
                                        "XDG_DATA_HOME",
                                        "FONTCONFIG_FILE=" + (dir_ / "fonts.conf").string(),
                                        "FONTCONFIG_PATH"};
  const Output out =
      run_in(dir_, {bin("spread12"), "--screen", "none", "--printer", "pdf:report.pdf"},
             std::string(kStartup) + kReportKeys, env);
  EXPECT_EQ(out.status, kExitNormal) << out.errors;
  EXPECT_EQ(read_file(dir_ / "report.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(fs::exists(dir_ / "fc"));
  EXPECT_TRUE(fs::is_empty(dir_ / "home"));
  EXPECT_TRUE(fs::is_empty(dir_ / "cache"));
}

// A font file of the user's own that cannot be loaded ends the run with the reason and the file,
// not with advice to install the font; the earlier PDF stays.
TEST_F(PdfRunTest, ABrokenFontEndsTheRunSayingSo) {
  fs::create_directories(dir_ / "home" / ".fonts");
  write_text(dir_ / "home" / ".fonts" / "DejaVuSansMono.ttf", "not a font at all");
  write_text(dir_ / "report.pdf", "earlier");
  const Output out = run_in(
      dir_, {bin("spread12"), "--screen", "none", "--printer", "pdf:report.pdf"},
      std::string(kStartup) + kReportKeys, {"HOME=" + (dir_ / "home").string(), "XDG_DATA_HOME"});
  EXPECT_EQ(out.status, kExitHost);
  EXPECT_NE(out.errors.find("the font DejaVu Sans Mono could not be loaded from " +
                            (dir_ / "home" / ".fonts" / "DejaVuSansMono.ttf").string()),
            std::string::npos)
      << out.errors;
  EXPECT_EQ(out.errors.find("install"), std::string::npos) << out.errors;
  EXPECT_EQ(read_file(dir_ / "report.pdf"), "earlier");
  for (const std::string& name : other_files(dir_, {})) {
    EXPECT_NE(name.rfind(".report.pdf", 0), 0u) << "left behind: " << name;
  }
}

// Without the font anywhere the run says so before the first question: the screen stays empty
// and no PDF is written. The machine's font folders are hidden from the run by a mount
// namespace of a child of the test's own, an empty folder over each; the user's are empty
// folders of the test. Needs the right to make mount namespaces (root); skipped otherwise.
TEST_F(PdfRunTest, AMissingFontIsReportedBeforeTheFirstQuestion) {
  fs::create_directories(dir_ / "home");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(77);
    }
    for (const std::string& folder : font_search_folders()) {
      if (fs::is_directory(folder) && ::mount("none", folder.c_str(), "tmpfs", 0, nullptr) != 0) {
        ::_exit(77);
      }
    }
    const pid_t run = start_in(
        dir_, {bin("spread12"), "--screen", "-", "--printer", "pdf:report.pdf"},
        std::string(kStartup) + kReportKeys, {"HOME=" + (dir_ / "home").string(), "XDG_DATA_HOME"});
    int status = 0;
    if (run < 0 || ::waitpid(run, &status, 0) != run || !WIFEXITED(status)) ::_exit(100);
    ::_exit(WEXITSTATUS(status));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for this user";
  const Output out = finish_in(dir_, -1);
  EXPECT_EQ(WEXITSTATUS(status), kExitHost) << out.errors;
  EXPECT_TRUE(out.text.empty()) << "the screen showed: " << out.text.substr(0, 200);
  EXPECT_NE(out.errors.find("install DejaVu Sans Mono (Debian package fonts-dejavu-core)"),
            std::string::npos)
      << out.errors;
  EXPECT_FALSE(fs::exists(dir_ / "report.pdf"));
  EXPECT_TRUE(fs::is_empty(dir_ / "home"));
}

// ---- whole runs, read back with poppler-utils -------------------------------------------------

// True when poppler-utils answer; `dir` holds the scratch files of the check.
bool have_poppler(const fs::path& dir) {
  for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm", "pdffonts"}) {
    if (run_in(dir, {tool, "-v"}, "").status != 0) return false;
  }
  return true;
}

// A line as a reader takes it in: the words in order, one space between them.
std::string words_of(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  std::string words;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

// The report's lines as the printer file holds them, the control bytes gone (ESC with the byte
// after it, and every other byte below 32 but the line end).
std::vector<std::string> printable_lines(const std::string& printer) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < printer.size(); ++i) {
    const auto c = static_cast<unsigned char>(printer[i]);
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == 27) {
      ++i;
    } else if (c >= 32 && c != 127) {
      lines.back() += static_cast<char>(c);
    }
  }
  return lines;
}

using Page = std::vector<std::string>;  // the lines with words, in words_of form

Page non_blank(const std::vector<std::string>& lines) {
  Page page;
  for (const std::string& line : lines) {
    if (!words_of(line).empty()) page.push_back(words_of(line));
  }
  return page;
}

// Pages that begin where the report begins each page: at a line starting with `first`.
std::vector<Page> pages_starting_at(const std::vector<std::string>& lines,
                                    const std::string& first) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : lines) {
    if (words_of(line).rfind(first, 0) == 0 && !non_blank(pages.back()).empty()) {
      pages.emplace_back();
    }
    pages.back().push_back(line);
  }
  std::vector<Page> result;
  for (const auto& p : pages) result.push_back(non_blank(p));
  return result;
}

// The forms of a printer at six lines an inch: 66 lines each, empty forms at the end dropped.
std::vector<Page> forms_of_66_lines(const std::vector<std::string>& lines) {
  std::vector<Page> forms;
  for (size_t at = 0; at < lines.size(); at += 66) {
    const size_t end = std::min(lines.size(), at + 66);
    forms.push_back(
        non_blank({lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(end)}));
  }
  while (!forms.empty() && forms.back().empty()) forms.pop_back();
  return forms;
}

class PdfReportTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!have_poppler(dir_)) {
      GTEST_SKIP() << "poppler-utils is not installed (tools/install-deps.sh)";
    }
    books::write_demo(dir_.string());
  }

  // The program's run on the demo books twice, with the same keys: to a plain printer file and
  // to a PDF. Returns the plain file's bytes.
  std::string run_both(const std::string& program, const std::string& keys,
                       const std::vector<std::string>& more = {}) {
    const std::string bin = std::string(TV_BINARY_DIR) + "/bin/" + program;
    std::vector<std::string> plain = {bin, "--screen", "none", "--printer", "plain.prn"};
    std::vector<std::string> pdf = {bin, "--screen", "none", "--printer", "pdf:report.pdf"};
    plain.insert(plain.end(), more.begin(), more.end());
    pdf.insert(pdf.end(), more.begin(), more.end());
    EXPECT_EQ(run_in(dir_, plain, keys).status, kExitNormal);
    EXPECT_EQ(run_in(dir_, pdf, keys).status, kExitNormal);
    const std::string bytes = read_file(dir_ / "plain.prn");
    fs::remove(dir_ / "plain.prn");
    return bytes;
  }

  std::string tool(const std::vector<std::string>& argv) {
    const Output out = run_in(dir_, argv, "");
    EXPECT_EQ(out.status, 0) << argv[0];
    return out.text;
  }

  int page_count() {
    const std::string info = tool({"pdfinfo", "report.pdf"});
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }

  std::string page_size() {
    const std::string info = tool({"pdfinfo", "report.pdf"});
    const auto at = info.find("Page size:");
    if (at == std::string::npos) return "";
    return words_of(info.substr(at + 10, info.find('\n', at) - at - 10));
  }

  // What a reader finds on each page of the PDF.
  std::vector<Page> pdf_pages() {
    std::vector<Page> pages;
    const int count = page_count();
    for (int p = 1; p <= count; ++p) {
      const std::string n = std::to_string(p);
      std::istringstream text(tool({"pdftotext", "-layout", "-f", n, "-l", n, "report.pdf", "-"}));
      std::vector<std::string> lines;
      for (std::string line; std::getline(text, line);) lines.push_back(line);
      pages.push_back(non_blank(lines));
    }
    return pages;
  }

  // The font is in the file, and pdftoppm draws every page.
  void expect_font_embedded_and_every_page_drawn() {
    const std::string fonts = tool({"pdffonts", "report.pdf"});
    std::istringstream rows(fonts);
    bool embedded = false;
    for (std::string row; std::getline(rows, row);) {
      std::istringstream fields(row);
      std::string name, type, encoding, emb;
      fields >> name >> type >> encoding >> emb;
      embedded = embedded || (name.find("DejaVuSansMono") != std::string::npos && emb == "yes");
    }
    EXPECT_TRUE(embedded) << fonts;
    fs::create_directory(dir_ / "png");
    tool({"pdftoppm", "-r", "50", "-png", "report.pdf", "png/page"});
    int drawn = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "png")) drawn += entry.is_regular_file();
    EXPECT_EQ(drawn, page_count());
  }

  void expect_pages(const std::vector<Page>& expected) {
    const std::vector<Page> got = pdf_pages();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t p = 0; p < got.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      EXPECT_EQ(got[p], expected[p]);
    }
  }
};

constexpr const char* kSummaryTitle = "Summary of all";

// Full size on the 14 7/8 x 11 inch wide-carriage form; condensed type, with the demo books'
// codes for 1/8-inch lines, on the 8 1/2 x 11 inch form. Either way one report page a form.
TEST_F(PdfReportTest, Spread12IsOneFormAPageInBothTypeSizes) {
  struct Case {
    const char* type_answer;
    const char* size;
  } const cases[] = {{"Y", "1071 x 792 pts"}, {"N", "612 x 792 pts (letter)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_answer);
    const std::string printer =
        run_both("spread12", std::string(kStartup) + "1\rA\r" + c.type_answer + "\r\r");
    const std::vector<Page> pages = pages_starting_at(printable_lines(printer), kSummaryTitle);
    ASSERT_GT(pages.size(), 2u);
    expect_pages(pages);
    EXPECT_EQ(page_size(), c.size);
    expect_font_embedded_and_every_page_drawn();
    fs::remove_all(dir_ / "png");
  }
}

TEST_F(PdfReportTest, Spread3AndTransprtComeOutFormByForm) {
  struct Case {
    const char* program;
    std::string keys;
  } const cases[] = {
      {"spread3", std::string(kStartup) + "1\r1\rA\rY\r\r"},
      {"transprt", std::string(kStartup) + "1\r7\r1\rY\rN\r\rE\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string printer = run_both(c.program, c.keys);
    expect_pages(forms_of_66_lines(printable_lines(printer)));
    expect_font_embedded_and_every_page_drawn();
    fs::remove_all(dir_ / "png");
  }
}

// A printer file written earlier, rendered afterwards by the books tool.
TEST_F(PdfReportTest, TheBooksToolRendersAPrinterFile) {
  const std::string bin = std::string(TV_BINARY_DIR) + "/bin/";
  EXPECT_EQ(
      run_in(dir_, {bin + "spread12", "--screen", "none"}, std::string(kStartup) + "1\rA\rN\r\r")
          .status,
      kExitNormal);
  EXPECT_EQ(
      run_in(dir_, {bin + "tvbooks", "pdf", "PRINTER.PRN", "report.pdf", "--paper=a4"}, "").status,
      0);
  expect_pages(pages_starting_at(printable_lines(read_file(dir_ / "PRINTER.PRN")), kSummaryTitle));
  EXPECT_EQ(page_size(), "595.276 x 841.89 pts (A4)");
  EXPECT_NE(
      run_in(dir_, {bin + "tvbooks", "pdf", "PRINTER.PRN", "report.pdf", "--paper=a5"}, "").status,
      0);
}

// A full-size form is wider than it is long: on office paper it goes on the sheet turned
// sideways.
TEST_F(PdfReportTest, PaperSettingsPutAFullSizeFormOnASidewaysSheet) {
  struct Case {
    const char* settings;
    const char* size;
  } const cases[] = {
      {"pdf_paper = letter\n", "792 x 612 pts (letter)"},
      {"pdf_paper = a4\n", "841.89 x 595.276 pts (A4)"},
      {"pdf_paper = legal\npdf_greenbar = yes\n", "1008 x 612 pts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    write_text(dir_ / "pdf.cfg", c.settings);
    const std::string printer =
        run_both("spread12", std::string(kStartup) + "1\rA\rY\r\r", {"--settings", "pdf.cfg"});
    EXPECT_EQ(page_size(), c.size);
    expect_pages(pages_starting_at(printable_lines(printer), kSummaryTitle));
  }
}

// Where a word stands on its page, in points from the top left corner, as pdftotext reads it.
struct WordBox {
  std::string text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

struct PageBoxes {
  double width = 0, height = 0;
  std::vector<WordBox> words;
};

// The value of `name`="..." in `line`.
double attribute(const std::string& line, const std::string& name) {
  const auto at = line.find(name + "=\"");
  return at == std::string::npos ? -1 : std::stod(line.substr(at + name.size() + 2));
}

// Every page's size and word boxes, from pdftotext -bbox's XHTML.
std::vector<PageBoxes> boxes_of(const std::string& xhtml) {
  std::vector<PageBoxes> pages;
  std::istringstream in(xhtml);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) {
      pages.push_back({attribute(line, "width"), attribute(line, "height"), {}});
    } else if (const auto open = line.find("<word "); open != std::string::npos && !pages.empty()) {
      const auto text = line.find('>', open) + 1;
      pages.back().words.push_back({line.substr(text, line.find("</word>") - text),
                                    attribute(line, "xMin"), attribute(line, "yMin"),
                                    attribute(line, "xMax"), attribute(line, "yMax")});
    }
  }
  return pages;
}

// The pixels of a binary PPM ("P6"), as rows of RGB triples.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
  bool white(int x, int y) const {
    const size_t at = 3 * (static_cast<size_t>(y) * width + x);
    return rgb.compare(at, 3, "\xff\xff\xff") == 0;
  }
};

Picture read_ppm(const fs::path& p) {
  const std::string ppm = read_file(p);
  std::istringstream header(ppm);
  std::string magic;
  int max = 0;
  Picture picture;
  header >> magic >> picture.width >> picture.height >> max;
  if (magic != "P6") return {};
  picture.rgb = ppm.substr(static_cast<size_t>(header.tellg()) + 1);
  return picture;
}

// On fanfold paper the form keeps its own geometry: the print line is centred on the form
// (0.6375 inch in on the 14 7/8-inch form, a quarter inch on the 8 1/2-inch one) and a page's
// first line is the form's second, 1/6 inch down. On office paper the form is scaled to fit
// inside the margin and centred; the table gives the scale and where the print line's start
// and the form's top land, in points. Read from the first word of the first page.
TEST_F(PdfReportTest, TheFirstWordStandsWhereThePaperPutsTheForm) {
  const std::string bin = std::string(TV_BINARY_DIR) + "/bin/";
  ASSERT_EQ(run_in(dir_, {bin + "spread12", "--screen", "none", "--printer", "wide.prn"},
                   std::string(kStartup) + "1\rA\rY\r\r")
                .status,
            kExitNormal);
  ASSERT_EQ(run_in(dir_, {bin + "transprt", "--screen", "none", "--printer", "narrow.prn"},
                   std::string(kStartup) + "1\r7\r1\rY\rN\r\rE\r")
                .status,
            kExitNormal);
  struct Form {
    const char* printer_file;
    const char* first_word;
    double left;         // the print line's start on fanfold paper
    double word_offset;  // the word's start from there: its column, in points
  } const forms[] = {
      {"wide.prn", "Summary", 0.6375 * 72, 12 * 7.2},  // column 13, ten characters an inch
      {"narrow.prn", "Run", 0.25 * 72, 0},
  };
  struct Case {
    const char* paper;
    const char* printer_file;
    double scale;
    double x;  // the print line's start
    double y;  // the form's top
  } const cases[] = {
      {"letter", "wide.prn", 0.725455, 40.8175, 18.72},
      {"a4", "wide.prn", 0.704338, 76.1011, 18.72},
      {"legal", "wide.prn", 0.725455, 148.8175, 18.72},
      {"letter", "narrow.prn", 0.952727, 31.6145, 18.72},
      {"a4", "narrow.prn", 0.968465, 18.72, 37.4329},
      {"legal", "narrow.prn", 0.9975, 18.72, 108.99},
  };
  const auto first_word = [&](const std::string& printer_file, const std::string& paper) {
    EXPECT_EQ(
        run_in(dir_, {bin + "tvbooks", "pdf", printer_file, "report.pdf", "--paper=" + paper}, "")
            .status,
        0);
    const std::vector<PageBoxes> pages =
        boxes_of(tool({"pdftotext", "-bbox", "-f", "1", "-l", "1", "report.pdf", "-"}));
    return pages.empty() || pages[0].words.empty() ? WordBox{} : pages[0].words[0];
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.printer_file);
    const WordBox fanfold = first_word(form.printer_file, "fanfold");
    EXPECT_EQ(fanfold.text, form.first_word);
    EXPECT_NEAR(fanfold.x_min, form.left + form.word_offset, 0.01);
    // Within the form's second line (12 to 24 points down), reaching a little above it.
    EXPECT_GT(fanfold.y_min, 9);
    EXPECT_GT(fanfold.y_max, 12);
    EXPECT_LE(fanfold.y_max, 24);
    for (const Case& c : cases) {
      if (std::string(c.printer_file) != form.printer_file) continue;
      SCOPED_TRACE(c.paper);
      const WordBox office = first_word(form.printer_file, c.paper);
      EXPECT_EQ(office.text, form.first_word);
      EXPECT_NEAR(office.x_min, c.x + form.word_offset * c.scale, 0.05);
      EXPECT_NEAR(office.y_min, c.y + fanfold.y_min * c.scale, 0.05);
      EXPECT_NEAR(office.y_max - office.y_min, (fanfold.y_max - fanfold.y_min) * c.scale, 0.05);
    }
  }
}

// An office printer cannot print the outer quarter inch of a sheet: no word of any page of the
// three reports, full size and condensed, stands in it, nor does a greenbar band reach it. The
// printer file holds all four reports one after the other, so that one of its forms starts part
// way down the form grid of the report before and its last line runs past the form's foot.
TEST_F(PdfReportTest, OfficePagesKeepTheirPrintInsideTheMargin) {
  const std::string bin = std::string(TV_BINARY_DIR) + "/bin/";
  struct Run {
    const char* program;
    std::string keys;
  } const runs[] = {
      {"spread12", std::string(kStartup) + "1\rA\rY\r\r"},
      {"spread12", std::string(kStartup) + "1\rA\rN\r\r"},
      {"spread3", std::string(kStartup) + "1\r1\rA\rY\r\r"},
      {"transprt", std::string(kStartup) + "1\r7\r1\rY\rN\r\rE\r"},
  };
  for (const Run& r : runs) {
    ASSERT_EQ(
        run_in(dir_, {bin + r.program, "--screen", "none", "--printer", "all.prn"}, r.keys).status,
        kExitNormal);
  }
  constexpr double kMargin = 0.25 * 72;
  constexpr int kDotsPerInch = 20;
  constexpr int kMarginDots = kDotsPerInch / 4;
  for (const char* paper : {"letter", "a4", "legal"}) {
    SCOPED_TRACE(paper);
    ASSERT_EQ(run_in(dir_,
                     {bin + "tvbooks", "pdf", "all.prn", "report.pdf",
                      std::string("--paper=") + paper, "--greenbar"},
                     "")
                  .status,
              0);
    const std::vector<PageBoxes> pages = boxes_of(tool({"pdftotext", "-bbox", "report.pdf", "-"}));
    ASSERT_EQ(static_cast<int>(pages.size()), page_count());
    int words = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      for (const WordBox& w : pages[p].words) {
        ++words;
        if (w.x_min < kMargin || w.y_min < kMargin || w.x_max > pages[p].width - kMargin ||
            w.y_max > pages[p].height - kMargin) {
          ADD_FAILURE() << "page " << p + 1 << ": \"" << w.text << "\" at " << w.x_min << ", "
                        << w.y_min << " to " << w.x_max << ", " << w.y_max;
        }
      }
    }
    EXPECT_GT(words, 1000);
    fs::create_directory(dir_ / "ppm");
    tool({"pdftoppm", "-r", std::to_string(kDotsPerInch), "report.pdf", "ppm/page"});
    int drawn = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "ppm")) {
      ++drawn;
      const Picture page = read_ppm(entry.path());
      ASSERT_GT(page.width, 2 * kMarginDots) << entry.path();
      int inked = 0;
      for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
          const bool in_margin = x < kMarginDots || y < kMarginDots ||
                                 x >= page.width - kMarginDots || y >= page.height - kMarginDots;
          if (in_margin && !page.white(x, y)) ++inked;
        }
      }
      EXPECT_EQ(inked, 0) << entry.path().filename();
    }
    EXPECT_EQ(drawn, page_count());
    fs::remove_all(dir_ / "ppm");
  }
}

// The PDF says what it is: the books' report title, the run date and the books, the program
// and its release. The books' text is in the PC character set, as the printer prints it.
TEST_F(PdfReportTest, ThePdfCarriesTitleSubjectAndCreator) {
  const std::string bin = std::string(TV_BINARY_DIR) + "/bin/";
  const std::string release(kVersionText);
  const auto info = [&](const std::string& field) {
    std::istringstream lines(tool({"pdfinfo", "report.pdf"}));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(field + ":", 0) == 0) return words_of(line.substr(field.size() + 1));
    }
    return std::string();
  };
  EXPECT_EQ(run_in(dir_, {bin + "spread12", "--screen", "none", "--printer", "pdf:report.pdf"},
                   std::string(kStartup) + "1\rA\rY\r\r")
                .status,
            kExitNormal);
  EXPECT_EQ(info("Title"), "Departmental Budget - FY 1986-87");
  EXPECT_EQ(info("Subject"), "Run Date: 12/31/86, system ID AB, year 86");
  EXPECT_EQ(info("Creator"), "spread12 (" + release + ")");

  books::ControlFile control = books::demo_control();
  control.report_title = "Budget \x9C 1986-87, M\x81nchen";  // a pound sign, a u with umlaut
  books::write_file(dir_.string(), ledger::control_file_name("86", "AB"),
                    books::control_file(control));
  EXPECT_EQ(run_in(dir_, {bin + "spread12", "--screen", "none", "--printer", "pdf:report.pdf"},
                   std::string(kStartup) + "1\rA\rY\r\r")
                .status,
            kExitNormal);
  EXPECT_EQ(info("Title"), "Budget \u00A3 1986-87, M\u00FCnchen");
  // A transaction listing is titled by its own heading, every listing of the run once.
  EXPECT_EQ(run_in(dir_, {bin + "transprt", "--screen", "none", "--printer", "pdf:report.pdf"},
                   std::string(kStartup) + "1\r7\r1\rY\rN\r\r1\r8\r1\rY\rN\r\r1\r7\r1\rY\rN\r\rE\r")
                .status,
            kExitNormal);
  EXPECT_EQ(info("Title"),
            "Trans. for Mon. of JAN, 86, AB, file #1; Trans. for Mon. of FEB, 86, AB, file #1");
  EXPECT_EQ(info("Creator"), "transprt (" + release + ")");

  // A printer file may hold many reports: the PDF is named after it.
  EXPECT_EQ(
      run_in(dir_, {bin + "spread12", "--screen", "none"}, std::string(kStartup) + "1\rA\rN\r\r")
          .status,
      kExitNormal);
  EXPECT_EQ(run_in(dir_, {bin + "tvbooks", "pdf", "PRINTER.PRN", "report.pdf"}, "").status, 0);
  EXPECT_EQ(info("Title"), "Reports printed to PRINTER.PRN");
  EXPECT_EQ(info("Subject"), "Printer file PRINTER.PRN");
  EXPECT_EQ(info("Creator"), "tvbooks (" + release + ")");
}

// Greenbar paper: white for the first half inch, pale green for the next. Read from the drawn
// page at 10 dots an inch, down its left margin.
TEST_F(PdfReportTest, GreenbarDrawsPaleBandsBehindTheLines) {
  for (const bool greenbar : {false, true}) {
    SCOPED_TRACE(greenbar);
    write_text(dir_ / "pdf.cfg", greenbar ? "pdf_greenbar = yes\n" : "pdf_greenbar = no\n");
    run_both("spread12", std::string(kStartup) + "1\rA\rY\r\r", {"--settings", "pdf.cfg"});
    tool({"pdftoppm", "-r", "10", "-f", "1", "-l", "1", "-singlefile", "report.pdf", "page"});
    const std::string ppm = read_file(dir_ / "page.ppm");
    // "P6\n<width> <height>\n255\n" then RGB rows.
    std::istringstream header(ppm);
    std::string magic;
    int width = 0, height = 0, max = 0;
    header >> magic >> width >> height >> max;
    ASSERT_EQ(magic, "P6");
    const size_t pixels = static_cast<size_t>(header.tellg()) + 1;
    const auto pixel = [&](int x, int y) {
      const size_t at = pixels + 3 * (static_cast<size_t>(y) * width + x);
      return std::vector<int>{static_cast<unsigned char>(ppm[at]),
                              static_cast<unsigned char>(ppm[at + 1]),
                              static_cast<unsigned char>(ppm[at + 2])};
    };
    EXPECT_EQ(pixel(1, 2), std::vector<int>({255, 255, 255}));  // 0.2 inch: white
    const std::vector<int> band = pixel(1, 7);                  // 0.7 inch
    if (greenbar) {
      EXPECT_GT(band[1], band[0]);
      EXPECT_LT(band[0], 255);
    } else {
      EXPECT_EQ(band, std::vector<int>({255, 255, 255}));
    }
  }
}

TEST_F(PdfReportTest, ARunCutShortKeepsTheEarlierPdfAndARunThatPrintsNothingWritesNone) {
  const std::string bin = std::string(TV_BINARY_DIR) + "/bin/";
  // transprt prints its listing, then asks for the next one: the keys end there, a host failure.
  write_text(dir_ / "report.pdf", "earlier");
  EXPECT_EQ(run_in(dir_, {bin + "transprt", "--screen", "none", "--printer", "pdf:report.pdf"},
                   std::string(kStartup) + "1\r7\r1\rY\rN\r\r")
                .status,
            kExitHost);
  EXPECT_EQ(read_file(dir_ / "report.pdf"), "earlier");
  fs::remove(dir_ / "report.pdf");
  // spread12 left at its menu prints nothing.
  EXPECT_EQ(run_in(dir_, {bin + "spread12", "--screen", "none", "--printer", "pdf:report.pdf"},
                   std::string(kStartup) + "E\r")
                .status,
            kExitNormal);
  EXPECT_FALSE(fs::exists(dir_ / "report.pdf"));
  for (const std::string& name : other_files(dir_, {})) {
    EXPECT_NE(name.rfind(".report.pdf", 0), 0u) << "left behind: " << name;
  }
}

}  // namespace
}  // namespace tv
