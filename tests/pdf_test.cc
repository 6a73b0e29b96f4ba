// The "pdf:FILE" printer. The sink's file handling on its own; then whole runs of the programs
// on the demo books, their PDFs read back as a person would with poppler-utils (pdftotext,
// pdfinfo, pdffonts, pdftoppm) against the printer bytes a plain file target receives.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/error.h"
#include "framework/host/pdf_sink.h"
#include "tests/support/scratch_dir.h"
#include "tools/books.h"

extern char** environ;

namespace tv {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// ---- whole runs, read back with poppler-utils -------------------------------------------------

struct Output {
  int status = -1;
  std::string text;
};

// Runs `argv` in `dir` with `input` on standard input; standard output comes back.
Output run_in(const fs::path& dir, std::vector<std::string> argv, const std::string& input) {
  const fs::path in = dir / ".stdin";
  const fs::path out = dir / ".stdout";
  write_text(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  Output result;
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.text = read_file(out);
  fs::remove(in);
  fs::remove(out);
  return result;
}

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

// Start-up answers of the demo books: the two pauses, system AB, year 86, date 12/31/86.
constexpr const char* kStartup = "\r\rAB\r86\r12\r31\r\r";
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

TEST_F(PdfReportTest, PaperSettingsScaleTheFormOntoTheSheet) {
  struct Case {
    const char* settings;
    const char* size;
  } const cases[] = {
      {"pdf_paper = letter\n", "612 x 792 pts (letter)"},
      {"pdf_paper = a4\n", "595.276 x 841.89 pts (A4)"},
      {"pdf_paper = legal\npdf_greenbar = yes\n", "612 x 1008 pts"},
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
