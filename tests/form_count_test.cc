// The count of a report's lines and forms: the plain text's forms found from its line feeds,
// against the forms printer that lays every character out, on every golden report and on
// streams made to find where the two could part.

#include "documents/form_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "documents/forms_printer.h"
#include "tests/support/scratch_dir.h"

namespace tv {
namespace {

// The forms the printer tears off from `bytes`, every character laid out.
int64_t forms_laid_out(const std::string& bytes) {
  struct Stack : FormStack {
    void take_form(const PrintedForm&) override { ++forms; }
    int64_t forms = 0;
  } stack;
  FormsPrinter printer(stack, FormsPrinter::Detail::kEveryCharacter);
  printer.feed(bytes);
  printer.finish();
  return stack.forms;
}

struct Counted {
  int64_t lines = 0;
  int64_t pages = 0;
  bool operator==(const Counted&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counted& c) {
  return os << c.lines << " lines, " << c.pages << " pages";
}

Counted counted(const std::vector<std::string>& pieces) {
  FormCount count;
  for (const std::string& piece : pieces) count.feed(piece);
  const int64_t pages = count.finish();
  return {count.lines(), pages};
}

// What the count must say of `bytes`: the line feeds, and the forms laid out.
Counted expected(const std::string& bytes) {
  return {std::count(bytes.begin(), bytes.end(), '\n'), forms_laid_out(bytes)};
}

// `bytes` cut into pieces of 1 to `longest` bytes.
std::vector<std::string> in_pieces(const std::string& bytes, std::mt19937& random, size_t longest) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1 + random() % longest);
    pieces.push_back(bytes.substr(at, n));
    at += n;
  }
  return pieces;
}

std::vector<std::string> golden_reports() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(TV_SOURCE_DIR) / "tests" / "golden")) {
    if (entry.path().extension() == ".prn") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> reports;
  for (const auto& path : paths) reports.push_back(test::read_file(path));
  return reports;
}

// Every golden report, whole and in pieces, and every one printed after every other on the
// same paper (a report with printer codes after plain ones makes the forms printer take over
// on any form, at any line), counts the forms the printer lays out.
TEST(FormCountTest, EveryGoldenReportCountsTheFormsLaidOut) {
  const std::vector<std::string> reports = golden_reports();
  ASSERT_GE(reports.size(), 20u);
  std::mt19937 random(35);
  for (size_t first = 0; first < reports.size(); ++first) {
    SCOPED_TRACE(first);
    const std::string& report = reports[first];
    EXPECT_EQ(counted({report}), expected(report));
    EXPECT_EQ(counted(in_pieces(report, random, 200)), expected(report));
    for (size_t second = 0; second < reports.size(); ++second) {
      SCOPED_TRACE(second);
      const std::string both = report + reports[second];
      ASSERT_EQ(counted(in_pieces(both, random, 5000)), expected(both));
    }
  }
}

// Where the plain text's count could go wrong: a character the carriage cuts off, text over
// text after a carriage return, bytes that move nothing, a tab or condensed type among plain
// text, a line that ends a form, a head left mid-line or down a form when a code comes, blank
// forms between and after printed ones. Each page count is the forms printer's too.
TEST(FormCountTest, PlainTextCountsTheFormsUpToItsLastPrintedCharacter) {
  const std::string form_of_lines(66, '\n');
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    int64_t pages;
  } cases[] = {
      {"nothing", {}, 0},
      {"line ends only", {"\r\n\r\n"}, 1},
      {"a character on the last line of the first form", {std::string(65, '\n') + "x"}, 1},
      {"a character on the first line of the second form", {form_of_lines + "x\r\n"}, 2},
      {"blank forms after the last character", {"x" + form_of_lines + form_of_lines}, 1},
      {"blank forms between", {"x" + form_of_lines + form_of_lines + "\n\ny"}, 3},
      {"the last character that fits", {form_of_lines + std::string(135, ' ') + "x"}, 2},
      {"cut off by the carriage", {form_of_lines + std::string(136, ' ') + "x"}, 1},
      {"cut off, then over the line after a return",
       {form_of_lines + std::string(140, ' ') + "x\ry"},
       2},
      {"a line across pieces, cut off",
       {form_of_lines, std::string(100, ' '), std::string(30, ' '), "      x"},
       1},
      {"a line across pieces that fits", {form_of_lines, std::string(100, ' '), "x"}, 2},
      {"bytes that move nothing before the last character that fits",
       {form_of_lines + std::string(135, ' ') + "\x1e\x07\x7f" + std::string(1, '\0') + "x"},
       2},
      {"bytes that move nothing, then a head within the carriage when a code comes",
       {form_of_lines + std::string(135, ' ') + "\x1e\x7f",
        "\x1b"
        "Mx"},
       2},
      {"a tab past the carriage", {form_of_lines + std::string(130, ' '), "\tx"}, 1},
      {"a tab past the carriage, within a long piece",
       {form_of_lines + std::string(130, ' ') + "\tx" + std::string(40, ' ')},
       1},
      {"condensed type, within a long piece",
       {form_of_lines + std::string(130, ' ') + "\x0fx" + std::string(40, ' ')},
       2},
      {"a code after plain forms", {"x" + form_of_lines + form_of_lines + "\x1b@"}, 1},
      {"a code, then text on the form the head is on",
       {"x" + form_of_lines + "\n\n  ",
        "\x1b"
        "0y"},
       2},
      {"a code down a form, a feed past its end",
       {std::string(60, '\n') + "x",
        "\x1b"
        "J\xff"
        "y"},
       2},
      {"a head past the carriage when a code comes",
       {form_of_lines + std::string(136, ' '),
        "\x1b"
        "Mx"},
       1},
      {"a head within the carriage when a code comes",
       {form_of_lines + std::string(120, ' '),
        "\x1b"
        "Mx"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (const std::string& piece : c.pieces) bytes += piece;
    EXPECT_EQ(forms_laid_out(bytes), c.pages);
    EXPECT_EQ(counted(c.pieces), expected(bytes));
  }
}

// Random streams of plain text (with bytes that move nothing) and now and then a printer code,
// in random pieces: long plain runs, then the forms printer from any byte on.
TEST(FormCountTest, AnyStreamCountsTheFormsLaidOut) {
  const std::vector<std::string> plain = {"x",
                                          "Account 4020",
                                          std::string(20, ' '),
                                          std::string(150, 'w'),
                                          std::string(130, ' '),
                                          "\r",
                                          "\r\n",
                                          "\n",
                                          std::string(66, '\n'),
                                          "\x1e",
                                          "\x7f",
                                          std::string(1, '\0')};
  const std::vector<std::string> codes = {"\t",
                                          "\f",
                                          "\x0f",
                                          "\x12",
                                          "\x1b"
                                          "0",
                                          "\x1b"
                                          "C\x07",
                                          "\x1b"
                                          "J\x40",
                                          "\x1b"
                                          "M",
                                          "\x1b"
                                          "@",
                                          "\x1b\\\x30" + std::string(1, '\0')};
  std::mt19937 random(3535);
  for (int round = 0; round < 500; ++round) {
    std::string stream;
    const int count = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      stream +=
          random() % 50 == 0 ? codes[random() % codes.size()] : plain[random() % plain.size()];
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(counted(in_pieces(stream, random, 300)), expected(stream));
  }
}

}  // namespace
}  // namespace tv
